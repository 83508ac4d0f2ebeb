// The push inbox and the games-service stand-in: what reaches the game, when, and what is refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "app/Settings.h"
#include "platform/GamesService.h"
#include "platform/Log.h"
#include "platform/PrefStore.h"
#include "platform/PushInbox.h"

namespace {

// Keeps one inbox and what it produces: delivered events as plain strings, and log texts caught
// through the global hook. A test writes the inbox file, pumps, and compares the strings.
class Push : public ::testing::Test {
 protected:
  platform::PushMessaging push;
  std::vector<std::string> events;
  std::vector<std::string> logs;
  // The hook is global, so the previous one is kept here and put back in TearDown. The replacement
  // captures this fixture and must not outlive it.
  platform::LogHookFn saved;
  std::filesystem::path dir;

  void SetUp() override {
    saved = platform::LogHook;
    platform::LogHook = [this](int, const std::string& t) { logs.push_back(t); };
    std::random_device rd;
    // The random number gives each test its own directory, so an inbox file left by another run is
    // not picked up.
    dir = std::filesystem::temp_directory_path() / ("gh_push_" + std::to_string(rd()));
    std::filesystem::create_directories(dir);
    push.SetInboxFile(dir / "push_inbox.json");
  }
  void TearDown() override {
    platform::LogHook = saved;
    std::filesystem::remove_all(dir);
  }
  // Turns both callbacks into one ordered list, so a test can check the order of token and
  // messages too. The token is cut to six characters, enough for "local-".
  void Listen() {
    push.Subscribe([this](const std::string& t) { events.push_back("token " + t.substr(0, 6)); },
                   [this](const platform::PushMessage& m) {
                     std::string e = "from " + m.from;
                     for (auto& [k, v] : m.data) e += " " + k + "=" + v;
                     events.push_back(e);
                   });
  }
  // The stream is a temporary: it closes at the end of the statement, so the text is on disk
  // before the next Pump. An earlier file is replaced, not appended to.
  void Inbox(const std::string& json) { std::ofstream(dir / "push_inbox.json") << json; }
};

TEST_F(Push, GoldMustBeAWholeNumberFromZeroToOneHundredThousand) {
  struct Case { const char* text; int want; };  // -1: refused
  // Both ends of the range are accepted and 100001 is refused. The twenty-digit text checks that a
  // number too large for an int is refused and does not wrap into the range.
  for (Case c : {Case{"0", 0}, Case{"300", 300}, Case{"100000", 100000}, Case{"100001", -1}, Case{"-5", -1},
                 Case{"12.5", -1}, Case{"1e3", -1}, Case{"", -1}, Case{" 30", -1}, Case{"abc", -1},
                 Case{"99999999999999999999", -1}}) {
    auto got = platform::PushMessaging::ParseGold(c.text);
    // Zero is the smallest accepted amount, so -1 can stand for a refusal without hiding a real
    // result.
    EXPECT_EQ(got ? *got : -1, c.want) << c.text;
  }
}

TEST_F(Push, EventsArriveOnlyFromThePumpTokenFirst) {
  bool answered = false;
  push.CheckAndFixDependenciesAsync([&](platform::PushDependencyStatus s) {
    answered = s == platform::PushDependencyStatus::Available;
  });
  // The answer must not come from inside the call that asks for it; the first Pump below brings
  // it.
  EXPECT_FALSE(answered);
  ASSERT_TRUE(push.QueueCommandLine("gold=300"));
  EXPECT_FALSE(push.QueueCommandLine("gold"));
  EXPECT_FALSE(push.QueueCommandLine("=5"));
  push.Pump();
  EXPECT_TRUE(answered);
  EXPECT_TRUE(events.empty());  // nobody listens yet: the message waits
  Listen();
  // Subscribing alone delivers nothing, although a message is already waiting.
  EXPECT_TRUE(events.empty());
  push.Pump();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0], "token local-");
  EXPECT_EQ(events[1], "from command line gold=300");
}

TEST_F(Push, TheInboxFileIsReadOnceAndBadGoldIsDroppedWithALogLine) {
  Listen();
  push.Pump();
  events.clear();
  Inbox(R"([{"from": "harbour", "data": {"gold": "250"}},
            {"from": "storm", "data": {"gold": "1000000", "note": "hi"}},
            {"from": "nodata"}])");
  // One pump more than the poll interval, so at least one poll falls inside the loop wherever the
  // earlier pump left the counter.
  for (int i = 0; i <= platform::PushMessaging::kInboxPollEvery; ++i) push.Pump();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0], "from harbour gold=250");
  // Only the bad gold entry is dropped; the rest of the message still arrives. The third message
  // carries no data and makes no event.
  EXPECT_EQ(events[1], "from storm note=hi");
  EXPECT_FALSE(std::filesystem::exists(dir / "push_inbox.json"));
  bool logged = false;
  for (auto& l : logs) logged |= l.find("1000000") != std::string::npos;
  EXPECT_TRUE(logged);
  Inbox("not json");
  for (int i = 0; i <= platform::PushMessaging::kInboxPollEvery; ++i) push.Pump();
  // A file that is not JSON adds no event and does not stop the pump.
  EXPECT_EQ(events.size(), 2u);
}

// An inbox file that cannot be removed is read again and again; each of its messages is delivered
// once, in this run and in the next one (the marks are in the saved progress), and two equal
// messages of one file are two messages.
TEST_F(Push, AMessageIsDeliveredOnceWhenItsFileCannotBeRemoved) {
  platform::PrefStore store;
  platform::SetPrefs(&store);
  // Reports a failure through the error code and leaves the file alone, as a read-only directory
  // would.
  auto refuse = [](const std::filesystem::path&, std::error_code& ec) {
    ec = std::make_error_code(std::errc::permission_denied);
  };
  push.SetRemoverForTest(refuse);
  Listen();
  Inbox(R"([{"from": "harbour", "data": {"gold": "250"}}, {"from": "harbour", "data": {"gold": "250"}}])");
  // Long enough for many polls of the same file, yet the count below stays at 2: one for each of
  // the two equal messages.
  for (int i = 0; i < 25 * platform::PushMessaging::kInboxPollEvery; ++i) push.Pump();
  EXPECT_EQ(std::count(events.begin(), events.end(), "from harbour gold=250"), 2);

  // A new object has no memory of the first one. What it knows about delivered messages comes from
  // the store they share through SetPrefs.
  platform::PushMessaging nextRun;  // the next start, with the file still there
  nextRun.SetInboxFile(dir / "push_inbox.json");
  nextRun.SetRemoverForTest(refuse);
  int delivered = 0;
  nextRun.Subscribe([](const std::string&) {}, [&](const platform::PushMessage&) { ++delivered; });
  for (int i = 0; i < 3 * platform::PushMessaging::kInboxPollEvery; ++i) nextRun.Pump();
  EXPECT_EQ(delivered, 0);
  // A message added to the file is new; the file removed at last, the marks go with it.
  Inbox(R"([{"from": "harbour", "data": {"gold": "250"}}, {"from": "harbour", "data": {"gold": "250"}},
            {"from": "storm", "data": {"gold": "5"}}])");
  nextRun.SetRemoverForTest(nullptr);
  for (int i = 0; i <= platform::PushMessaging::kInboxPollEvery; ++i) nextRun.Pump();
  // Three messages are in the file, but the two from harbour were delivered by the first object,
  // so only the one from storm counts.
  EXPECT_EQ(delivered, 1);
  EXPECT_FALSE(std::filesystem::exists(dir / "push_inbox.json"));
  EXPECT_FALSE(store.HasKey(platform::PushMessaging::kDeliveredKey));
  // The store is a local variable, so the global pointer must be cleared before the test returns.
  platform::SetPrefs(nullptr);
}

TEST(GamesService, ConfiguresAndActivatesWithoutSigningIn) {
  platform::GamesServiceClient client;
  client.Configure({true, false});
  client.Activate();
  EXPECT_TRUE(client.IsActivated());
  EXPECT_TRUE(client.Config().enableSavedGames);
  EXPECT_FALSE(client.IsAuthenticated());
  EXPECT_EQ(client.PlayerId(), "");
}

TEST(PushSetting, CommandLineCollectsPushMessages) {
  ParsedArgs ok = ParseSettings({"--push", "gold=300", "--push", "gold=5,from=me", "--data-dir", "/nonexistent"}, "/exe");
  EXPECT_EQ(ok.error, "");
  EXPECT_EQ(ok.settings.push, (std::vector<std::string>{"gold=300", "gold=5,from=me"}));
  // A value without an equals sign is an error for the whole command line, unlike a bad gold
  // amount, which costs only its own message and a warning.
  EXPECT_NE(ParseSettings({"--push", "300"}, "/exe").error, "");
  EXPECT_NE(ParseSettings({"--push"}, "/exe").error, "");
  // A gold reward that is not a whole number from 0 to 100000: said, and the message ignored.
  ParsedArgs bad = ParseSettings({"--push", "gold=abc", "--push", "gold=7", "--data-dir", "/nonexistent"}, "/exe");
  EXPECT_EQ(bad.error, "");
  EXPECT_EQ(bad.settings.push, std::vector<std::string>{"gold=7"});
  ASSERT_EQ(bad.settings.warnings.size(), 1u);
  EXPECT_NE(bad.settings.warnings[0].find("gold=abc"), std::string::npos);
}

}  // namespace
