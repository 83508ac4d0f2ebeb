// The analytics stand-in writes one JSON line per event in the data folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/Analytics.h"

namespace {

TEST(Analytics, EventsAreAppendedAsJsonLines) {
  const auto dir = std::filesystem::path(::testing::TempDir()) / "gh_analytics";
  // The events file is appended to, so lines left by an earlier run would break the count of two
  // below.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  platform::Analytics::SetFolder(dir);
  platform::Analytics::Clear();
  platform::Analytics::LogEvent("StagePlay", "StageID", "StageID : 12_True_False_True");
  // The quote and the line break have to be escaped in the file. A raw line break would split this
  // event over two getline calls, and parsing either half would throw.
  platform::Analytics::LogEvent("StageNoRetry", "StageID", "quote \" and line\nbreak");
  std::ifstream in(dir / "analytics.jsonl");
  std::string line;
  std::vector<nlohmann::json> lines;
  while (std::getline(in, line)) lines.push_back(nlohmann::json::parse(line));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["event"], "StagePlay");
  EXPECT_EQ(lines[0]["params"]["StageID"], "StageID : 12_True_False_True");
  EXPECT_EQ(lines[1]["params"]["StageID"], "quote \" and line\nbreak");
  EXPECT_TRUE(lines[0]["time"].is_string());
  EXPECT_EQ(platform::Analytics::Events().size(), 2u);

  // A folder that cannot be written keeps the events in memory.
  platform::Analytics::SetFolder(dir / "missing" / "deeper");
  platform::Analytics::LogEvent("StageFail", "StageID", "English_3");
  // Three is the two events logged before plus this one: changing the folder does not empty the
  // list in memory.
  EXPECT_EQ(platform::Analytics::Events().size(), 3u);
  platform::Analytics::SetFolder({});
}

}  // namespace
