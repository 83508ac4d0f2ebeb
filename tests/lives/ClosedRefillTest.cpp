// The real game, headless: progress stored when the game was closed, the wall clock moved on
// with --now, and what the title's start credits (lives) and the daily clock resets.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "core/EncryptedPlayerPrefs.h"
#include "platform/Clock.h"
#include "platform/PrefStore.h"

using Prefs = EncryptedPlayerPrefs;

namespace {

class ClosedGame : public ::testing::Test {
 protected:
  std::filesystem::path dir;
  void SetUp() override {
    std::random_device rd;
    dir = std::filesystem::temp_directory_path() / ("gh_closed_" + std::to_string(rd()));
    std::filesystem::create_directories(dir);
  }
  void TearDown() override {
    platform::SetPrefs(nullptr);
    std::filesystem::remove_all(dir);
  }
  // Runs the game from the title for a few frames at the given wall-clock time.
  int RunAt(const std::string& now) {
    const std::string cmd = std::string("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '") + GH_GULLHAVEN_BIN +
                            "' --headless --fixed-step --seed 1 --scene Title --frames 30 --data-dir '" +
                            dir.string() + "' --now '" + now + "' > '" + (dir / "run.log").string() + "' 2>&1";
    return std::system(cmd.c_str());
  }
};

TEST_F(ClosedGame, FiftyMinutesLaterTwoLivesAreBackAndANewDayResetsTheCounters) {
  {
    platform::PrefStore store(dir / "prefs.json");
    platform::SetPrefs(&store);
    const platform::DateTime closed = *platform::DateTime::Parse("2026-12-22 23:40:00");
    Prefs::SetInt("Admission", 2);
    Prefs::SetInt("Time_Admission", 1200);
    Prefs::SetString("EndGameDate", closed.TickText());
    Prefs::SetString("SpinDateTime", closed.TickText());
    Prefs::SetInt("SpinCount", 0);
    Prefs::SetInt("NoMoveAD", 0);
    ASSERT_TRUE(store.Commit());
    platform::SetPrefs(nullptr);
  }
  ASSERT_EQ(RunAt("2026-12-23 00:30:00"), 0);
  platform::PrefStore store(dir / "prefs.json");
  store.Load();
  platform::SetPrefs(&store);
  EXPECT_EQ(Prefs::GetInt("Admission"), 4);
  EXPECT_EQ(Prefs::GetInt("Time_Admission"), 600);
  EXPECT_EQ(Prefs::GetInt("SpinCount"), 1);
  EXPECT_EQ(Prefs::GetInt("NoMoveAD"), 2);
  // The quit stored the new end date: the --now clock ran on for the run's 30 frames.
  auto end = platform::DateTime::FromTickText(Prefs::GetString("EndGameDate"));
  ASSERT_TRUE(end);
  EXPECT_NEAR(end->SecondsSince(*platform::DateTime::Parse("2026-12-23 00:30:00")), 0.5, 0.02);
}

}  // namespace
