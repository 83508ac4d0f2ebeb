// The command line of the executable: numbers, missing values, the settings file beneath it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/Settings.h"

namespace fs = std::filesystem;

namespace {

// Tests how ParseSettings combines the command line with settings.json. Each test works in a
// temporary directory named after the process id, and Parse puts that directory in front of the
// arguments as the data directory. Bad numbers on the command line set an error, while unusable
// values in the file are passed over and leave the default.
class SettingsTest : public ::testing::Test {
 protected:
  fs::path dir = fs::temp_directory_path() / ("gh_settings_" + std::to_string(::getpid()));
  void SetUp() override { fs::create_directories(dir); }
  void TearDown() override { fs::remove_all(dir); }
  ParsedArgs Parse(std::vector<std::string> args) {
    args.insert(args.begin(), {"--data-dir", dir.string()});
    return ParseSettings(args, "/exe");
  }
};

TEST_F(SettingsTest, NumbersOutOfRangeOrMalformedAreRefused) {
  // 4294967297 is 2^32 + 1 and would turn into 1 if cut to 32 bits; a seed of -1 would wrap to the
  // largest unsigned value.
  for (std::vector<std::string> bad : {std::vector<std::string>{"--show-stage", "4294967297"},
                                       {"--map", "99999999999"},
                                       {"--frames", "99999999999999999999"},
                                       {"--seed", "99999999999999999999"},
                                       {"--seed", "-1"},
                                       {"--frames", "12abc"},
                                       {"--frames", ""},
                                       {"--map"}}) {
    ParsedArgs r = Parse(bad);
    EXPECT_FALSE(r.error.empty()) << bad[0] << " " << (bad.size() > 1 ? bad[1] : "(nothing)");
  }
}

TEST_F(SettingsTest, NumbersInRangeAreTaken) {
  // Seed, frames and stage are each the largest value of a 64-bit unsigned, 64-bit signed and
  // 32-bit signed number, so one more would overflow.
  ParsedArgs r = Parse({"--seed", "18446744073709551615", "--frames", "9223372036854775807", "--show-stage",
                        "2147483647", "--map", "2"});
  ASSERT_TRUE(r.error.empty()) << r.error;
  EXPECT_EQ(r.settings.seed, UINT64_MAX);
  EXPECT_EQ(r.settings.frames, INT64_MAX);
  EXPECT_EQ(r.settings.showStage, 2147483647);
  EXPECT_EQ(r.settings.showMap, 2);
}

TEST_F(SettingsTest, FileFillsWhatTheCommandLineLeaves) {
  std::ofstream(dir / "settings.json") << R"({"seed": 7, "headless": true, "now": 3})";
  ParsedArgs r = Parse({});
  ASSERT_TRUE(r.error.empty());
  EXPECT_EQ(r.settings.seed, 7u);
  EXPECT_TRUE(r.settings.headless);
  EXPECT_TRUE(r.settings.now.empty()) << "a value of the wrong kind is ignored";
  // The file still holds seed 7 here, so getting 9 shows that the command line wins.
  EXPECT_EQ(Parse({"--seed", "9"}).settings.seed, 9u);
  for (const char* seed : {"1e30", "-3", "2.5", "\"12\""}) {
    // The temporary stream closes at the end of this statement, so the file is complete before
    // Parse reads it; each pass replaces the previous text.
    std::ofstream(dir / "settings.json") << R"({"seed": )" << seed << "}";
    EXPECT_EQ(Parse({}).settings.seed, 0u) << seed;
  }
}

}  // namespace
