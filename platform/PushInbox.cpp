/*
 * Gathers messages from an inbox file, the command line and direct calls into one queue, which
 * Pump() drains into the subscribed handler. The file path reads the text, tries to remove the
 * file, then parses and queues what it held. The gold check runs as a message leaves the queue, so
 * messages from every source pass through it. Marks of delivered messages live in the preference
 * store, not in the object, and matter only while the file cannot be removed. Nothing here takes a
 * lock, so the calls belong on one thread.
 */
#include "platform/PushInbox.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <set>
#include <fstream>
#include <random>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/Log.h"
#include "platform/PrefStore.h"

namespace platform {

void PushMessaging::SetInboxFile(std::filesystem::path file) {
  inboxFile_ = std::move(file);
  // Zero makes the next Pump look at the new file at once instead of waiting out the old
  // countdown.
  pollCountdown_ = 0;
}

// One bad pair rejects the whole text, because the message is queued only after the loop. A pair
// is cut at its first '=', so "a=b=c" gives a the value "b=c" and "a=" gives an empty value; a
// repeated key keeps its last value, and no value can hold a comma.
bool PushMessaging::QueueCommandLine(const std::string& text) {
  PushMessage m;
  m.from = "command line";
  std::stringstream ss(text);
  std::string pair;
  while (std::getline(ss, pair, ',')) {
    const size_t eq = pair.find('=');
    if (eq == std::string::npos || eq == 0) return false;
    m.data[pair.substr(0, eq)] = pair.substr(eq + 1);
  }
  if (m.data.empty()) return false;
  Queue(std::move(m));
  return true;
}

void PushMessaging::Queue(PushMessage message) { pending_.push_back({std::move(message), {}}); }

void PushMessaging::CheckAndFixDependenciesAsync(std::function<void(PushDependencyStatus)> done) {
  if (done) dependencyAnswers_.push_back(std::move(done));
}

void PushMessaging::Subscribe(TokenHandler onToken, MessageHandler onMessage) {
  onToken_ = std::move(onToken);
  onMessage_ = std::move(onMessage);
  // The token is made once: a second Subscribe hands the same one to the new handler.
  if (token_.empty()) {
    std::random_device rd;
    std::ostringstream t;
    t << "local-" << std::hex << rd() << rd();
    token_ = t.str();
  }
  tokenDue_ = true;
}

std::optional<int> PushMessaging::ParseGold(const std::string& text) {
  int v = 0;
  const char* first = text.data();
  const char* last = first + text.size();
  // Six characters are enough for 100000 and keep the value well inside an int. Leading zeros
  // count towards the length: "000300" gives 300, "0000300" is refused.
  if (text.empty() || text.size() > 6) return std::nullopt;
  // from_chars alone would accept a minus sign.
  for (char c : text)
    if (c < '0' || c > '9') return std::nullopt;
  auto [end, ec] = std::from_chars(first, last, v);
  if (ec != std::errc() || end != last || v > kMaxGold) return std::nullopt;
  return v;
}

PushMessage PushMessaging::Checked(PushMessage m) {
  auto it = m.data.find("gold");
  if (it != m.data.end() && !ParseGold(it->second)) {
    Log(kLogWarning, "Push message from \"" + m.from + "\": gold \"" + it->second +
                         "\" is not a whole number from 0 to 100000; ignored");
    m.data.erase(it);
  }
  return m;
}

namespace {

// FNV-1a, 64 bits, as 16 hex digits: the mark of one message of the inbox.
std::string Fingerprint(const std::string& text) {
  uint64_t h = 1469598103934665603ULL;
  // Unsigned bytes keep the mark the same whether or not plain char is signed.
  for (unsigned char c : text) {
    h ^= c;
    h *= 1099511628211ULL;
  }
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
  return buf;
}

std::set<std::string> Marks(const std::string& list) {
  std::set<std::string> out;
  std::istringstream in(list);
  for (std::string m; in >> m;) out.insert(m);
  return out;
}

}  // namespace

std::vector<InboxEntry> PushMessaging::ParseInbox(const std::string& text, const std::string& fileName) {
  std::vector<InboxEntry> out;
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded()) {
    Log(kLogWarning, "Push inbox " + fileName + " is not JSON; ignored");
    return out;
  }
  if (j.is_object()) j = nlohmann::json::array({j});
  if (!j.is_array()) {
    Log(kLogWarning, "Push inbox " + fileName + " holds neither a message nor a list; ignored");
    return out;
  }
  std::map<std::string, int> seen;  // equal messages of one file, told apart by their order
  for (const auto& item : j) {
    if (!item.is_object() || !item.contains("data") || !item["data"].is_object()) {
      Log(kLogWarning, "Push inbox: an entry without a \"data\" object; ignored");
      continue;
    }
    PushMessage m;
    m.from = item.contains("from") && item["from"].is_string() ? item["from"].get<std::string>() : "inbox";
    for (auto it = item["data"].begin(); it != item["data"].end(); ++it) {
      // A whole number is stored as its text, so 300 and "300" both arrive as "300".
      if (it->is_string()) m.data[it.key()] = it->get<std::string>();
      else if (it->is_number_integer()) m.data[it.key()] = it->dump();
      else Log(kLogWarning, "Push inbox: data \"" + it.key() + "\" is not a text or a whole number; ignored");
    }
    // The mark comes from the parsed entry, so spacing and key order in the file do not change it.
    // Two equal entries hash with "#0" and "#1" at the end and get different marks.
    const std::string body = item.dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
    out.push_back({std::move(m), Fingerprint(body + "#" + std::to_string(seen[body]++))});
  }
  return out;
}

void PushMessaging::ReadInboxFile() {
  std::error_code ec;
  if (inboxFile_.empty() || !std::filesystem::exists(inboxFile_, ec)) {
    // The file is gone: nothing is left to deliver twice.
    if (inboxStuck_ || Prefs().HasKey(kDeliveredKey)) Prefs().DeleteKey(kDeliveredKey);
    inboxStuck_ = false;
    return;
  }
  std::string text;
  {
    std::ifstream in(inboxFile_, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    text = all.str();
  }
  if (remover_) remover_(inboxFile_, ec);
  else std::filesystem::remove(inboxFile_, ec);
  const bool stuck = static_cast<bool>(ec);
  // Logged only when removal starts to fail, not at each poll that finds the file still there.
  if (stuck && !inboxStuck_)
    Log(kLogWarning, "Push inbox " + inboxFile_.string() + " could not be removed: " + ec.message() +
                         "; its messages are delivered once and then skipped");
  inboxStuck_ = stuck;
  const std::set<std::string> delivered = Marks(Prefs().GetString(kDeliveredKey));
  for (InboxEntry& e : ParseInbox(text, inboxFile_.string())) {
    if (delivered.count(e.mark)) continue;
    if (!stuck) e.mark.clear();  // the file is gone: the message cannot come again
    pending_.push_back(std::move(e));
  }
  if (!stuck && Prefs().HasKey(kDeliveredKey)) Prefs().DeleteKey(kDeliveredKey);
}

void PushMessaging::MarkDelivered(const std::string& mark) {
  if (mark.empty()) return;
  std::string list = Prefs().GetString(kDeliveredKey);
  // Leaving early avoids a second copy of the mark and an unneeded change to the store.
  if (Marks(list).count(mark)) return;
  Prefs().SetString(kDeliveredKey, list.empty() ? mark : list + " " + mark);
}

void PushMessaging::Pump() {
  if (!dependencyAnswers_.empty()) {
    // The list is moved out first, so an answer that asks for another check adds to the emptied
    // member and is served by the next Pump, without disturbing this loop.
    auto answers = std::move(dependencyAnswers_);
    dependencyAnswers_.clear();
    for (auto& a : answers) a(status_);
  }
  // After a look the count is 30, so the next 30 pumps only count down and the 31st reads again.
  if (pollCountdown_-- <= 0) {
    pollCountdown_ = kInboxPollEvery;
    ReadInboxFile();
  }
  if (tokenDue_ && onToken_) {
    // Cleared before the call, so a handler that subscribes again gets its token at the next Pump.
    tokenDue_ = false;
    auto handler = onToken_;
    handler(token_);
  }
  // Messages wait until someone listens.
  while (onMessage_ && !pending_.empty()) {
    // The entry leaves the queue before its handler runs, so the handler may queue more; those
    // messages go out in this same loop.
    InboxEntry e = std::move(pending_.front());
    pending_.pop_front();
    PushMessage m = Checked(std::move(e.message));
    // Marked in the same frame as the reward it brings, so both land in one save.
    MarkDelivered(e.mark);
    // A copy is called because the handler may call Subscribe or Reset, which would replace the
    // function while it runs.
    auto handler = onMessage_;
    handler(m);
  }
}

// Drops the handlers, token, queue, inbox path and remover; marks already in the preference store
// stay.
void PushMessaging::Reset() { *this = PushMessaging(); }

PushMessaging& Push() {
  static PushMessaging push;
  return push;
}

}  // namespace platform
