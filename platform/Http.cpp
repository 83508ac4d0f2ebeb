/*
 * Runs HTTP POSTs on one worker thread and delivers their callbacks on the thread that calls Pump.
 * Post queues a Transfer in `incoming`; the worker's Run takes it over, Begin hands it to curl,
 * Judge turns curl's result into an outcome, and Finish moves it to `finished`, where Pump
 * collects it. One mutex guards the two queues and the counters and is not held while curl works
 * or callbacks run. NetworkStatus is separate: it remembers whether the last reported contact
 * reached the server.
 */
#include "platform/Http.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/Log.h"

namespace platform {

const char* OutcomeName(HttpResponse::Outcome o) {
  switch (o) {
    case HttpResponse::Outcome::Ok: return "ok";
    case HttpResponse::Outcome::ConnectFailed: return "could not connect";
    case HttpResponse::Outcome::TimedOut: return "timed out";
    case HttpResponse::Outcome::TooLarge: return "answer too large";
    case HttpResponse::Outcome::BadAddress: return "not an http or https address";
    case HttpResponse::Outcome::Failed: return "transport error";
    case HttpResponse::Outcome::Cancelled: return "cancelled";
  }
  return "?";
}

bool IsHttpUrl(const std::string& url) {
  auto starts = [&](const char* p) {
    const size_t n = std::char_traits<char>::length(p);
    if (url.size() <= n) return false;
    for (size_t i = 0; i < n; ++i)
      if (std::tolower(static_cast<unsigned char>(url[i])) != p[i]) return false;
    return true;
  };
  return starts("http://") || starts("https://");
}

namespace {

// Held by unique_ptr throughout, because curl keeps raw pointers to the Transfer and its body; the
// object must not move while a request runs.
struct Transfer {
  uint64_t id = 0;
  HttpRequest request;
  HttpClient::Callback done;
  HttpResponse response;
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  bool tooLarge = false;
};

size_t OnBody(char* data, size_t size, size_t n, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t bytes = size * n;
  // Checked before appending, so the body never passes its bound: with a limit of 10 and 8 bytes
  // held, 2 more fit and 3 stop the transfer.
  if (t->response.body.size() + bytes > t->request.maxResponseBytes) {
    t->tooLarge = true;
    return 0;  // makes curl stop with a write error
  }
  t->response.body.append(data, bytes);
  return bytes;
}

void CurlGlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

// Only the worker drives `multi` while it runs; other threads may just wake it. Starting and
// stopping take no lock, so Post and Shutdown belong on one thread.
struct HttpClient::Impl {
  mutable std::mutex mu;
  std::condition_variable cv;
  std::deque<std::unique_ptr<Transfer>> incoming;   // posted, not yet handed to curl
  std::deque<std::unique_ptr<Transfer>> finished;   // done, waiting for Pump
  size_t pending = 0;                               // posted and not yet delivered
  uint64_t nextId = 1;
  std::thread worker;
  std::atomic<bool> stop{false};
  CURLM* multi = nullptr;

  void StartWorker() {
    if (worker.joinable()) return;
    CurlGlobalInit();
    // `stop` and `multi` must be set before the thread starts, since Run reads both at once.
    stop = false;
    multi = curl_multi_init();
    worker = std::thread([this] { Run(); });
  }

  void StopWorker() {
    if (!worker.joinable()) return;
    stop = true;
    curl_multi_wakeup(multi);
    // Run still uses `multi` to detach its cancelled transfers, so the join has to come before the
    // cleanup.
    worker.join();
    curl_multi_cleanup(multi);
    multi = nullptr;
  }

  // Takes `mu` itself, so it must not be called with the lock held. The handle leaves `multi`
  // before it is freed, and the header list goes last because curl does not copy it.
  void Finish(std::unique_ptr<Transfer> t) {
    if (t->easy) {
      curl_multi_remove_handle(multi, t->easy);
      curl_easy_cleanup(t->easy);
      t->easy = nullptr;
    }
    if (t->headers) {
      curl_slist_free_all(t->headers);
      t->headers = nullptr;
    }
    std::lock_guard<std::mutex> lock(mu);
    finished.push_back(std::move(t));
  }

  void Begin(std::unique_ptr<Transfer> t, std::map<CURL*, std::unique_ptr<Transfer>>& running) {
    if (!IsHttpUrl(t->request.url)) {
      t->response.outcome = HttpResponse::Outcome::BadAddress;
      t->response.error = "not an http or https address";
      Finish(std::move(t));
      return;
    }
    CURL* e = curl_easy_init();
    t->easy = e;
    curl_easy_setopt(e, CURLOPT_URL, t->request.url.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect comes back as an ordinary answer with its 3xx status.
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    // Keeps curl from using signals for timeouts, which does not suit a threaded program.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_POST, 1L);
    // curl does not copy the body; it reads it from the Transfer. The explicit size lets it hold
    // zero bytes.
    curl_easy_setopt(e, CURLOPT_POSTFIELDS, t->request.body.data());
    curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t->request.body.size()));
    // To curl a timeout of 0 means no limit, hence the floor: 0 seconds gives 50 ms. 10 seconds
    // gives 10000 ms in all, with at most 5000 for connecting.
    const long ms = static_cast<long>(std::max(0.05, t->request.timeoutSeconds) * 1000.0);
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, ms);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, std::min(ms, 5000L));
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &OnBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    // Refuses a declared length that is too big; OnBody catches answers that declare none.
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t->request.maxResponseBytes));
    t->headers = curl_slist_append(t->headers, ("Content-Type: " + t->request.contentType).c_str());
    // An empty value removes curl's own Expect header, which could make a larger body wait for a
    // go-ahead.
    t->headers = curl_slist_append(t->headers, "Expect:");
    if (!t->request.bearerToken.empty())
      t->headers = curl_slist_append(t->headers, ("Authorization: Bearer " + t->request.bearerToken).c_str());
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);
    curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
    if (curl_multi_add_handle(multi, e) != CURLM_OK) {
      t->response.outcome = HttpResponse::Outcome::Failed;
      t->response.error = "could not start the request";
      // The handle never joined `multi`, so it is freed here and cleared; Finish then skips the
      // detaching and frees only the headers.
      curl_easy_cleanup(e);
      t->easy = nullptr;
      Finish(std::move(t));
      return;
    }
    running.emplace(e, std::move(t));
  }

  // Needs the easy handle for the status, so it runs before Finish.
  static void Judge(Transfer& t, CURLcode code) {
    HttpResponse& r = t.response;
    if (code == CURLE_OK) {
      long status = 0;
      curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
      r.outcome = HttpResponse::Outcome::Ok;
      r.status = static_cast<int>(status);
      return;
    }
    // Drops a partial body, so a failed request never shows half an answer.
    r.body.clear();
    r.error = curl_easy_strerror(code);
    // Stopping in OnBody looks like a plain write error to curl; the flag tells it apart.
    if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED) r.outcome = HttpResponse::Outcome::TooLarge;
    else if (code == CURLE_COULDNT_CONNECT || code == CURLE_COULDNT_RESOLVE_HOST)
      r.outcome = HttpResponse::Outcome::ConnectFailed;
    else if (code == CURLE_OPERATION_TIMEDOUT) r.outcome = HttpResponse::Outcome::TimedOut;
    else if (code == CURLE_UNSUPPORTED_PROTOCOL || code == CURLE_URL_MALFORMAT)
      r.outcome = HttpResponse::Outcome::BadAddress;
    else r.outcome = HttpResponse::Outcome::Failed;
  }

  void Run() {
    std::map<CURL*, std::unique_ptr<Transfer>> running;
    while (!stop) {
      std::deque<std::unique_ptr<Transfer>> fresh;
      {
        std::lock_guard<std::mutex> lock(mu);
        fresh.swap(incoming);
      }
      for (auto& t : fresh) Begin(std::move(t), running);
      int still = 0;
      curl_multi_perform(multi, &still);
      int left = 0;
      while (CURLMsg* m = curl_multi_info_read(multi, &left)) {
        if (m->msg != CURLMSG_DONE) continue;
        auto it = running.find(m->easy_handle);
        if (it == running.end()) continue;
        std::unique_ptr<Transfer> t = std::move(it->second);
        running.erase(it);
        // `m` is no longer valid once Finish removes the handle, so its result is read first.
        Judge(*t, m->data.result);
        Finish(std::move(t));
      }
      // Sleeps until there is socket activity or a wakeup, 200 ms at most.
      curl_multi_poll(multi, nullptr, 0, 200, nullptr);
    }
    for (auto& [easy, t] : running) {
      t->response.outcome = HttpResponse::Outcome::Cancelled;
      t->response.body.clear();
      Finish(std::move(t));
    }
    std::lock_guard<std::mutex> lock(mu);
    // These never reached curl and own no handles. They are pushed directly because Finish would
    // lock `mu` a second time.
    for (auto& t : incoming) {
      t->response.outcome = HttpResponse::Outcome::Cancelled;
      finished.push_back(std::move(t));
    }
    incoming.clear();
  }
};

HttpClient::HttpClient() : impl_(std::make_unique<Impl>()) {}

// Transfers cancelled here are destroyed with impl_, and their callbacks do not run.
HttpClient::~HttpClient() { impl_->StopWorker(); }

uint64_t HttpClient::Post(HttpRequest request, Callback done) {
  auto t = std::make_unique<Transfer>();
  t->request = std::move(request);
  t->done = std::move(done);
  uint64_t id;
  {
    std::lock_guard<std::mutex> lock(impl_->mu);
    id = t->id = impl_->nextId++;
    ++impl_->pending;
    impl_->incoming.push_back(std::move(t));
  }
  // Creates `multi` on first use, so it has to precede the wakeup.
  impl_->StartWorker();
  curl_multi_wakeup(impl_->multi);
  return id;
}

void HttpClient::Pump() {
  std::deque<std::unique_ptr<Transfer>> ready;
  {
    std::lock_guard<std::mutex> lock(impl_->mu);
    ready.swap(impl_->finished);
    // Lowered before the callbacks run, so a callback no longer counts its own request. With the
    // lock released it may also call Post.
    impl_->pending -= ready.size();
  }
  for (auto& t : ready)
    if (t->done) t->done(t->response);
}

size_t HttpClient::Pending() const {
  std::lock_guard<std::mutex> lock(impl_->mu);
  return impl_->pending;
}

bool HttpClient::WaitAll(double seconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    // Pumping comes first, so even 0 seconds delivers what is ready. Requests posted by callbacks
    // are waited for too.
    Pump();
    if (Pending() == 0) return true;
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

void HttpClient::Shutdown() { impl_->StopWorker(); }

HttpClient& Http() {
  static HttpClient client;
  return client;
}

bool NetworkStatus::Reachable() const {
  if (!enabled_ || base_.empty()) return false;
  if (!down_) return true;
  // down_ stays set after the wait: a failure at second 100 blocks until 115, then requests may
  // try again until one reports.
  return std::chrono::steady_clock::now() - downSince_ >= kRetryAfter;
}

void NetworkStatus::ReportContact(bool reached) {
  if (reached) {
    if (down_) Log(kLogInfo, "The service server answers again");
    down_ = false;
    return;
  }
  if (!down_) Log(kLogWarning, "The service server cannot be reached; the game counts the network as gone");
  down_ = true;
  // Each failure restarts the wait, but only the first one is logged.
  downSince_ = std::chrono::steady_clock::now();
}

NetworkStatus& Network() {
  static NetworkStatus status;
  return status;
}

}  // namespace platform
