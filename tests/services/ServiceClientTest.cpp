// The game's client of the service server: the daily configuration with its banner and the
// customer-service requests against the real server, and the HTTP client and the requests
// against a loopback fixture that answers with HTTP errors, bad JSON, huge or broken pictures,
// delays and dropped connections.
#include <SDL.h>
#include <SDL_image.h>
#include <httplib.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <atomic>
#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

#include "data/LM.h"
#include "services/GameManagerTool.h"
#include "tests/services/ServiceRun.h"

namespace {

using json = nlohmann::json;
using namespace svtest;

// Paints one opaque colour and sends the surface through a PNG file, giving the encoded bytes as a
// string.
std::string PngBytes(int w, int h) {
  TempDir dir("png");
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 30, 140, 200, 255));
  const auto file = dir.path() / "banner.png";
  IMG_SavePNG(s, file.c_str());
  SDL_FreeSurface(s);
  std::ifstream in(file, std::ios::binary);
  // The bytes are copied before the folder is removed: dir is declared first and so destroyed
  // last.
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Looks the store up at each call, because it belongs to the current LobbyRun, which sets it at
// its start and takes it away at its end.
platform::PrefStore& Plain() { return platform::Prefs(); }

// A loopback server that answers every command the way it is told.
class Fixture {
 public:
  // Called on the server's threads but set by the test, so it may be replaced only while no
  // request is under way. Left empty, the request still gets a reply, without a body.
  std::function<void(const httplib::Request&, httplib::Response&)> answer;
  std::atomic<int> requests{0};
  Fixture() {
    http_.Post(R"(/request/([A-Za-z]+))", [this](const httplib::Request& q, httplib::Response& r) {
      ++requests;
      if (answer) answer(q, r);
    });
    // Binding happens before the thread starts, so the port is known and Base is right as soon as
    // the constructor returns.
    port_ = http_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { http_.listen_after_bind(); });
  }
  ~Fixture() {
    // The client lets go of its kept-alive connections first. stop then makes listen_after_bind
    // return, without which join would wait for ever.
    platform::Http().Shutdown();
    http_.stop();
    thread_.join();
  }
  std::string Base() const { return "http://127.0.0.1:" + std::to_string(port_) + "/request/"; }
  void Json(const json& j, int status = 200) {
    // The document and the status are captured by value, since the handler runs after Json has
    // returned.
    answer = [j, status](const httplib::Request&, httplib::Response& r) {
      r.status = status;
      r.set_content(j.dump(), "application/json");
    };
  }

 private:
  httplib::Server http_;
  std::thread thread_;
  int port_ = 0;
};

class ServiceClientTest : public ::testing::Test {
 protected:
  // Declared before run, so the folder is still there while the game commits its last preferences
  // on the way out.
  TempDir data{"client"};
  std::unique_ptr<LobbyRun> run;
  GameManagerTool* tool = nullptr;

  // The game on `base`, its start-up request answered.
  void Start(const std::string& base) {
    // The address must be set before the lobby loads, because the game sends its first
    // configuration request by itself.
    FreshServices(base, data.path() / "account.json");
    run = std::make_unique<LobbyRun>(data.path());
    run->EnterLobbyAsReturningPlayer(3);
    tool = GameManagerTool::Instance();
    ASSERT_NE(tool, nullptr);
    Settle();
  }
  void TearDown() override {
    // The game goes first, while its services still stand. The network, the games service and the
    // clock are shared by the whole process, so they are put back or the next test would inherit
    // them.
    run.reset();
    FreshServices("", {});
    platform::Clock().ClearOverride();
  }
  void Settle() {
    // Waits for the last answer, then gives the game two more frames to act on it, for example to
    // bring up a message. With no request under way it costs just those two frames.
    ASSERT_TRUE(run->RunUntil([] { return platform::Http().Pending() == 0; }));
    run->Frames(2);
  }
};

TEST_F(ServiceClientTest, DailyConfigurationAndItsCache) {
  Server server;
  std::string error;
  TempDir dir("banner");
  // The sides differ, so a swapped width and height would show in the checks below.
  const std::string png = PngBytes(420, 97);
  std::ofstream(dir.path() / "b.png", std::ios::binary) << png;
  ASSERT_TRUE(ghserver::SetBanner(server.get().Db(), dir.path() / "b.png", "Regatta", "https://example.org/regatta", 100, error));
  // The clock is set before the start, since the start-up request stamps ConfigTime with it. The
  // last day of a year makes the next day's number fall from 365 to 1.
  platform::Clock().SetOverride(*platform::DateTime::Parse("2026-12-31 10:00:00"));
  Start(server.Base());
  EXPECT_NE(tool->ResultString.find("task : Config"), std::string::npos);
  EXPECT_NE(tool->ResultString.find("result : 0  => 성공"), std::string::npos);
  EXPECT_NE(tool->ResultString.find("responseTime : "), std::string::npos);
  EXPECT_TRUE(tool->HasBanner());
  EXPECT_EQ(tool->BannerWidth, 420);
  EXPECT_EQ(tool->BannerHeight, 97);
  EXPECT_EQ(tool->AndroidURL, "https://example.org/regatta");
  EXPECT_EQ(Plain().GetInt("bannerUID", 0), 1);
  EXPECT_EQ(Plain().GetString("ConfigTime"), platform::Clock().Now().TickText());

  struct Case {
    const char* now;
    bool fetched;
  };
  const Case cases[] = {
      {"2026-12-31 23:59:00", false},  // later the same day: the cache
      {"2027-01-01 00:01:00", true},   // the next day, though its day of the year is smaller
      {"2026-12-30 09:00:00", true},   // the clock set back: another date
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.now);
    // Each case starts from the same stamp; otherwise a fetch in one case would leave its own date
    // for the next.
    Plain().SetString("ConfigTime", platform::DateTime::Parse("2026-12-31 10:00:00")->TickText());
    platform::Clock().SetOverride(*platform::DateTime::Parse(c.now));
    // An empty text after Settle means that no request was made. The image is emptied as well, so
    // HasBanner can only hold if the answer or the cache filled it again.
    tool->ResultString.clear();
    tool->BannerImage.clear();
    tool->SendRequestConfig();
    Settle();
    EXPECT_EQ(!tool->ResultString.empty(), c.fetched);
    EXPECT_TRUE(tool->HasBanner()) << "from the answer or from the cache";
  }
  // A configuration without a banner stores its values and makes none.
  ASSERT_TRUE(ghserver::ClearBanner(server.get().Db(), error));
  // The last case left a stamp of 30 December, so this date makes the game ask again.
  platform::Clock().SetOverride(*platform::DateTime::Parse("2027-02-01 08:00:00"));
  tool->BannerImage.clear();
  tool->SendRequestConfig();
  Settle();
  EXPECT_FALSE(tool->HasBanner());
  // The fallback of -1 tells a stored 0 from a key that was never written.
  EXPECT_EQ(Plain().GetInt("bannerUID", -1), 0);
}

TEST_F(ServiceClientTest, CustomerServiceNameAndRewards) {
  Server server;
  Start(server.Base());
  GameManager* gm = run->gm();
  gm->SetiCoin(1000);
  bool afterName = false;
  // The callback writes to a local variable, which is still alive because Settle waits for the
  // answer here.
  tool->SendRequestCSName([&] { afterName = true; });
  Settle();
  EXPECT_TRUE(afterName);
  const std::string name = Plain().GetString("CSName");
  ASSERT_FALSE(name.empty());
  EXPECT_EQ(run->TopMessage(), LM::GetMsg("Complete"));
  // Closes the message, so that the next one checked on top is new.
  run->Answer("BtnOK");

  std::string error;
  ASSERT_TRUE(ghserver::Grant(server.get().Db(), name, "coin", "100", error));
  ASSERT_TRUE(ghserver::Grant(server.get().Db(), name, "coin", "50", error));
  // The server accepts a type that adds no coins in the game; the rewards after it must still be
  // applied.
  ASSERT_TRUE(ghserver::Grant(server.get().Db(), name, "hat", "3", error));
  ASSERT_TRUE(ghserver::Grant(server.get().Db(), name, "noads", "1", error));
  tool->SendRequestCSReward();
  Settle();
  // 1000 + 100 + 50; the hat and the noads reward add no coins.
  EXPECT_EQ(gm->GetiCoin(), 1150);
  EXPECT_EQ(Plain().GetString("NoAds"), "True");
  EXPECT_EQ(run->TopMessage(), LM::GetMsg("CS Complete"));
  run->Answer("BtnOK");
  // A second message would now lie on top in place of the lobby.
  EXPECT_EQ(run->Top(), "LobbyUI") << "one message for the whole list";
  // Nothing more to collect.
  tool->SendRequestCSReward();
  Settle();
  EXPECT_EQ(run->TopMessage(), LM::GetMsg("No Reward"));
  EXPECT_EQ(gm->GetiCoin(), 1150);
}

TEST_F(ServiceClientTest, MisbehavingServerChangesNothing) {
  Fixture f;
  // No answer is set yet, so the start-up request gets a reply without a body, and the game has to
  // get through that too.
  Start(f.Base());
  const std::string png = PngBytes(64, 32);
  std::string broken = png;
  // A PNG's signature and header chunk take 8 + 25 = 33 bytes, so 40 bytes still look like a PNG
  // with a size but hold no picture data.
  broken.resize(40);
  // stored and banner are separate because a sound answer with a bad picture is still stamped, and
  // only the picture is dropped.
  struct Case {
    const char* what;
    std::function<void(const httplib::Request&, httplib::Response&)> answer;
    bool stored;      // the configuration is stamped (a good answer, perhaps with a refused part)
    bool banner;      // a banner is made and kept
    const char* url;  // the banner's link kept
  };
  auto config = [](const std::string& image, const std::string& url) {
    return json{{"result", 0}, {"percent", 5}, {"bannerUID", 9}, {"bannerName", "n"}, {"androidUrl", url},
                {"iosUrl", url}, {"bannerImage", image}};
  };
  auto reply = [](int status, std::string body) {
    return [status, body](const httplib::Request&, httplib::Response& r) {
      r.status = status;
      r.set_content(body, "application/json");
    };
  };
  const std::string good = ghserver::Base64Encode(png);
  // The first four answers are no usable configuration and leave nothing behind. The others are
  // stamped even when a part is refused: a bad picture leaves the banner out, and in the last case
  // a bad link is kept as empty while its picture stays.
  const Case cases[] = {
      {"an HTTP error with a page", reply(500, "<html>oops</html>"), false, false, ""},
      {"a body that is not JSON", reply(200, "result=0"), false, false, ""},
      {"JSON without a result", reply(200, "{\"percent\": 1}"), false, false, ""},
      {"an answer past its bound", reply(200, std::string(1200 * 1024, ' ')), false, false, ""},
      {"a good configuration", reply(200, config(good, "https://ok.example").dump()), true, true, "https://ok.example"},
      {"a banner that is not Base64", reply(200, config("!!!!", "https://ok.example").dump()), true, false,
       "https://ok.example"},
      {"a banner that is not a picture", reply(200, config(ghserver::Base64Encode("GIF89a...."), "").dump()), true, false, ""},
      {"a broken picture", reply(200, config(ghserver::Base64Encode(broken), "").dump()), true, false, ""},
      {"a picture past its bound", reply(200, config(std::string(600 * 1024, 'A'), "").dump()), true, false, ""},
      {"a link that is not http", reply(200, config(good, "javascript:alert(1)").dump()), true, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without a stamp the game asks the server instead of using the day's cache. The stored
    // picture and link go too, so what the good configuration left cannot pass for the result of a
    // later case.
    Plain().DeleteKey("ConfigTime");
    Plain().DeleteKey("bannerImage");
    Plain().DeleteKey("androidUrl");
    tool->BannerImage.clear();
    tool->AndroidURL.clear();
    f.answer = c.answer;
    tool->SendRequestConfig();
    Settle();
    EXPECT_EQ(Plain().HasKey("ConfigTime"), c.stored);
    EXPECT_EQ(tool->HasBanner(), c.banner);
    EXPECT_EQ(!Plain().GetString("bannerImage").empty(), c.banner) << "only a checked picture is stored";
    EXPECT_EQ(tool->AndroidURL, c.url);
    EXPECT_EQ(Plain().GetString("androidUrl"), c.url);
  }
  // Rewards that would take coins below zero or past their bound are refused; the rest land.
  Plain().SetString("CSName", "CS1");
  run->gm()->SetiCoin(500);
  f.Json({{"result", 0},
          {"rewards", json::array({json{{"type", "coin"}, {"value", -300}}, json{{"type", "coin"}, {"value", 9000000000000LL}},
                                   json{{"type", "coin"}, {"value", 1.5}}, json{{"type", "coin"}, {"value", 25}}})}});
  tool->SendRequestCSReward();
  Settle();
  // 500 + 25: the negative value, the huge one and the fraction each add nothing.
  EXPECT_EQ(run->gm()->GetiCoin(), 525);
}

TEST_F(ServiceClientTest, SlowDroppedAndAbsentServersNeverHoldAFrame) {
  Fixture f;
  // 800 ms lies between the 0.3 s and the 3.0 s of the first two cases, so the same answer is late
  // for one and in time for the other.
  f.answer = [](const httplib::Request&, httplib::Response& r) {
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    r.set_content("{\"result\":0}", "application/json");
  };
  // A listener that hangs up on every connection.
  int dropper = ::socket(AF_INET, SOCK_STREAM, 0);
  // The port stays 0, so the system picks a free one at bind; getsockname then writes it back into
  // this address.
  sockaddr_in a{};
  a.sin_family = AF_INET;
  ::inet_pton(AF_INET, "127.0.0.1", &a.sin_addr);
  ASSERT_EQ(::bind(dropper, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  socklen_t len = sizeof a;
  ::getsockname(dropper, reinterpret_cast<sockaddr*>(&a), &len);
  ::listen(dropper, 4);
  // Takes a single connection and hangs up, so one case at most can use this address, and the join
  // below needs that case to have connected.
  std::thread hangUp([dropper] {
    int c = ::accept(dropper, nullptr, nullptr);
    if (c >= 0) ::close(c);
  });
  // sin_port is in network byte order, hence ntohs.
  const std::string dropped = "http://127.0.0.1:" + std::to_string(ntohs(a.sin_port)) + "/request/";
  // A port nobody listens on: the one the dropper had, once it is closed.
  struct Case {
    const char* what;
    std::string url;
    double timeout;
    platform::HttpResponse::Outcome outcome;
  };
  const Case cases[] = {
      {"slower than its time", f.Base() + "config", 0.3, platform::HttpResponse::Outcome::TimedOut},
      {"in time", f.Base() + "config", 3.0, platform::HttpResponse::Outcome::Ok},
      {"hung up", dropped + "config", 3.0, platform::HttpResponse::Outcome::Failed},
      {"not an http address", "file:///etc/passwd", 3.0, platform::HttpResponse::Outcome::BadAddress},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    platform::HttpRequest req;
    req.url = c.url;
    req.body = "{}";
    req.timeoutSeconds = c.timeout;
    std::optional<platform::HttpResponse> got;
    const auto before = std::chrono::steady_clock::now();
    platform::Http().Post(req, [&](const platform::HttpResponse& r) { got = r; });
    // 50 ms is far below the 800 ms of the slow answer, so Post must hand the work over and
    // return.
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(50)) << "Post never waits";
    // Five seconds outlast the longest timeout of 3.0. The callback writes to got, so it has to be
    // done before the pass ends.
    ASSERT_TRUE(platform::Http().WaitAll(5));
    ASSERT_TRUE(got);
    EXPECT_EQ(got->outcome, c.outcome) << got->error;
  }
  // The thread still uses the listening socket, so it ends before the socket is closed. After that
  // nobody listens on the port, and Start gets its refused connection.
  hangUp.join();
  ::close(dropper);

  // The game on an address nobody answers: the start-up request fails, the network counts as
  // gone, and the cloud save buttons say so.
  Start(dropped);
  EXPECT_FALSE(platform::Network().Reachable());
  // This wording sets a refused connection apart from a timeout or an HTTP error.
  EXPECT_NE(tool->ResultString.find("www error : could not connect"), std::string::npos);
  TestOptions* options = run->OpenOptions();
  services::AskCloudSave(*options);
  run->Frames(2);
  EXPECT_EQ(run->TopMessage(), LM::GetMsg("Msg_BadNetwork_Center"));
  // The wait overlay must not be left showing beside the message.
  EXPECT_FALSE(options->waitShown);
}

}  // namespace
