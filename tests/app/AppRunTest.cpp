// The real game, headless, as a player or a script meets it: what bad input says, what a damaged
// save or a busy data folder tells the player, and a seeded run whose clock crosses midnight.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/EncryptedPlayerPrefs.h"
#include "platform/Clock.h"
#include "platform/PrefStore.h"

namespace fs = std::filesystem;
using Prefs = EncryptedPlayerPrefs;

namespace {

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class AppRun : public ::testing::Test {
 protected:
  fs::path dir;  // the test's own folder; the game's data folder is dir/data
  fs::path data;
  std::string out;  // what the last run printed (stdout and stderr)

  void SetUp() override {
    std::random_device rd;
    dir = fs::temp_directory_path() / ("gh_app_" + std::to_string(rd()));
    data = dir / "data";
    fs::create_directories(data);
  }
  void TearDown() override {
    platform::SetPrefs(nullptr);
    fs::remove_all(dir);
  }
  // Runs the game with `args` (a --data-dir of its own unless `args` names one); the exit code.
  int Run(const std::string& args) {
    const fs::path log = dir / "run.log";
    std::string cmd = std::string("'") + GH_GULLHAVEN_BIN + "' --headless --fixed-step --seed 1 " + args;
    if (args.find("--data-dir") == std::string::npos) cmd += " --data-dir '" + data.string() + "'";
    cmd += " > '" + log.string() + "' 2>&1 < /dev/null";
    const int status = std::system(cmd.c_str());
    out = ReadAll(log);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  fs::path Script(const std::string& text) {
    const fs::path p = dir / "run.script";
    std::ofstream(p) << text;
    return p;
  }
  bool Printed(const std::string& part) const { return out.find(part) != std::string::npos; }
};

TEST_F(AppRun, BadInputStopsWithAClearMessage) {
  struct Case {
    const char* args;
    const char* says;
  };
  const Case cases[] = {
      {"--frames 0", "--frames needs a whole number from 1"},
      {"--show-stage 0 --screenshot shot.png", "--show-stage needs a whole number from 1"},
      {"--stage 0", "--stage needs a whole number from 1"},
      {"--stage 99999", "--stage 99999: there is no such stage; the stages are 1 to "},
      {"--show-stage 99999", "--show-stage 99999: there is no such stage; the stages are 1 to "},
      {"--now tomorrow", "--now needs \"YYYY-MM-DD HH:MM:SS\", not \"tomorrow\""},
      {"--assets /nonexistent/assets", "the game's assets are not in /nonexistent/assets"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.args), 2) << c.args << "\n" << out;
    EXPECT_TRUE(Printed(c.says)) << c.args << "\n" << out;
  }
  // A missing assets folder is one message, not one per table.
  Run("--assets /nonexistent/assets");
  EXPECT_LE(std::count(out.begin(), out.end(), '\n'), 2) << out;
  // A bad date in the settings file is blamed on the file.
  std::ofstream(data / "settings.json") << R"({"now": "22/12/2026"})";
  EXPECT_EQ(Run(""), 2);
  EXPECT_TRUE(Printed("settings.json (\"now\") needs")) << out;
  EXPECT_FALSE(Printed("--now")) << out;
}

TEST_F(AppRun, APushOfBadGoldIsSaidAndIgnored) {
  EXPECT_EQ(Run("--scene Title --frames 30 --push gold=abc"), 0) << out;
  EXPECT_TRUE(Printed("--push gold=abc: gold must be a whole number from 0 to 100000; the message is ignored")) << out;
}

// The clock given by --now runs on with the game's time (1/60 s a frame): one run started 15 s
// before midnight makes the daily clock's new-day reset at its pass 30 s later.
TEST_F(AppRun, OneSeededRunCrossesMidnight) {
  const platform::DateTime start = *platform::DateTime::Parse("2026-12-22 23:59:45");
  {
    platform::PrefStore store(data / "prefs.json");
    platform::SetPrefs(&store);
    Prefs::SetString("SpinDateTime", start.TickText());
    Prefs::SetInt("SpinCount", 0);
    Prefs::SetInt("LobbyBtn_AD", 0);
    ASSERT_TRUE(store.Commit());
    platform::SetPrefs(nullptr);
  }
  ASSERT_EQ(Run("--scene Title --frames 2000 --now '2026-12-22 23:59:45'"), 0) << out;
  EXPECT_TRUE(Printed("New day 2026-12-23 00:00:15")) << out;
  platform::PrefStore store(data / "prefs.json");
  ASSERT_EQ(store.Load(), platform::PrefStore::LoadResult::Loaded);
  platform::SetPrefs(&store);
  EXPECT_EQ(Prefs::GetInt("SpinCount"), 1);
  EXPECT_EQ(Prefs::GetInt("LobbyBtn_AD"), 1);
  auto reset = platform::DateTime::FromTickText(Prefs::GetString("SpinDateTime"));
  ASSERT_TRUE(reset);
  EXPECT_EQ(reset->Day(), 23);
  // The quit time is the start plus the run's 2000 frames.
  auto quit = platform::DateTime::FromTickText(Prefs::GetString("EndGameDate"));
  ASSERT_TRUE(quit);
  EXPECT_NEAR(quit->SecondsSince(start), 2000.0 / 60, 0.1);
}

// A save cut short by 32 bytes costs at most the last write: the last good save is read in its
// place and the player is told on the title screen. With no good save left the player is told
// that progress was lost.
TEST_F(AppRun, ADamagedSaveIsRestoredAndThePlayerIsTold) {
  {
    platform::PrefStore store(data / "prefs.json");
    platform::SetPrefs(&store);
    Prefs::SetInt("iCoin", 1234);
    ASSERT_TRUE(store.Commit());
    Prefs::SetInt("iClearLevel", 7);
    ASSERT_TRUE(store.Commit());  // the first file stays as the last good save
    platform::SetPrefs(nullptr);
  }
  fs::resize_file(data / "prefs.json", fs::file_size(data / "prefs.json") - 32);
  const fs::path script = Script("wait 1\nexpect scene Title\nexpect top MsgPopup\n");
  EXPECT_EQ(Run("--scene Title --script '" + script.string() + "'"), 0) << out;
  EXPECT_TRUE(Printed("Save notice shown: Msg_Save_Restored")) << out;
  platform::PrefStore store(data / "prefs.json");
  ASSERT_EQ(store.Load(), platform::PrefStore::LoadResult::Loaded);
  platform::SetPrefs(&store);
  EXPECT_EQ(Prefs::GetInt("iCoin"), 1234);
  platform::SetPrefs(nullptr);

  // Both the save and the last good one damaged.
  std::ofstream(data / "prefs.json", std::ios::trunc) << "{\"int\": {";
  std::ofstream(data / "prefs.json.last", std::ios::trunc) << "{";
  EXPECT_EQ(Run("--scene Title --script '" + script.string() + "'"), 0) << out;
  EXPECT_TRUE(Printed("Save notice shown: Msg_Save_Lost")) << out;
}

// A second game on a data folder that a first one holds says so in the game, writes nothing, and
// exits non-zero because its progress did not land.
TEST_F(AppRun, ASecondGameOnTheDataFolderRunsWithoutSaving) {
  const int fd = ::open((data / "gullhaven.lock").c_str(), O_RDWR | O_CREAT, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);  // the first game
  std::ofstream(data / "push_inbox.json") << R"({"data": {"gold": "300"}})";
  const fs::path script = Script("wait 1\nexpect top MsgPopup\n");
  EXPECT_EQ(Run("--scene Title --script '" + script.string() + "'"), 3) << out;
  EXPECT_TRUE(Printed("Save notice shown: Msg_Save_InUse")) << out;
  EXPECT_TRUE(Printed("in use by another game")) << out;
  EXPECT_FALSE(fs::exists(data / "prefs.json"));
  EXPECT_TRUE(fs::exists(data / "push_inbox.json")) << "the inbox is left to the first game";
  ::close(fd);
  // The first game gone, the folder is free again.
  EXPECT_EQ(Run("--scene Title --frames 30"), 0) << out;
  EXPECT_TRUE(fs::exists(data / "prefs.json"));
}

// A data folder that cannot be written: the player is told once that progress cannot be saved,
// saving is tried on, and the run exits non-zero since its last save did not land.
TEST_F(AppRun, AFolderThatCannotBeWrittenIsToldAndTheExitSaysSo) {
  std::ofstream(dir / "plain-file") << "x";  // a folder under a plain file cannot be made by anyone
  const fs::path script = Script("wait 1\nexpect top MsgPopup\nwait 1\n");
  EXPECT_EQ(Run("--scene Title --data-dir '" + (dir / "plain-file" / "data").string() + "' --script '" +
                script.string() + "'"),
            3)
      << out;
  EXPECT_TRUE(Printed("Save notice shown: Msg_Save_Failed")) << out;
  size_t shown = 0;
  for (size_t at = out.find("Save notice shown"); at != std::string::npos; at = out.find("Save notice shown", at + 1))
    ++shown;
  EXPECT_EQ(shown, 1u) << out;
  EXPECT_TRUE(Printed("the last changes to the progress were not saved")) << out;
}

}  // namespace
