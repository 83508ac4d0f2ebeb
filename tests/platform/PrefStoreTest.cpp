#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "platform/Log.h"
#include "platform/PrefStore.h"

namespace fs = std::filesystem;
using platform::PrefStore;

namespace {

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteFile(const fs::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << text;
}

std::vector<fs::path> DamagedCopies(const fs::path& dir) {
  std::vector<fs::path> found;
  for (const auto& e : fs::directory_iterator(dir)) {
    if (e.path().filename().string().rfind("prefs.json.damaged-", 0) == 0) found.push_back(e.path());
  }
  return found;
}

class PlatformPrefStore : public testing::Test {
 protected:
  void SetUp() override {
    static int n = 0;
    dir_ = fs::temp_directory_path() / ("gh_prefstore_" + std::to_string(::getpid()) + "_" + std::to_string(n++));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    file_ = dir_ / "prefs.json";
    savedHook_ = platform::LogHook;
    platform::LogHook = [this](int level, const std::string& text) { log_.push_back({level, text}); };
  }
  void TearDown() override {
    PrefStore::SetCommitFaultForTest(nullptr);
    platform::LogHook = savedHook_;
    fs::remove_all(dir_);
  }
  bool Logged(int level, const std::string& part) const {
    for (const auto& [l, t] : log_) {
      if (l == level && t.find(part) != std::string::npos) return true;
    }
    return false;
  }

  fs::path dir_, file_;
  platform::LogHookFn savedHook_;
  std::vector<std::pair<int, std::string>> log_;
};

TEST_F(PlatformPrefStore, ValuesKeepTheirTypesThroughTheFile) {
  PrefStore a(file_);
  EXPECT_EQ(a.Load(), PrefStore::LoadResult::Missing);
  a.SetInt("int", -42);
  a.SetInt("intMax", 2147483647);
  a.SetFloat("whole", 2.0f);
  a.SetFloat("frac", 0.1234f);
  a.SetFloat("inf", INFINITY);
  a.SetString("text", "Gull \"haven\"\n\xea\xb0\x88\xeb\xa7\xa4\xea\xb8\xb0");
  a.SetString("digits", "12");
  ASSERT_TRUE(a.Commit());
  EXPECT_FALSE(a.Dirty());

  PrefStore b(file_);
  ASSERT_EQ(b.Load(), PrefStore::LoadResult::Loaded);
  EXPECT_EQ(b.Size(), 7u);
  EXPECT_EQ(b.GetInt("int"), -42);
  EXPECT_EQ(b.GetInt("intMax"), 2147483647);
  EXPECT_EQ(b.GetFloat("whole", -1), 2.0f);
  EXPECT_EQ(b.GetFloat("frac"), 0.1234f);
  EXPECT_TRUE(std::isinf(b.GetFloat("inf")));
  EXPECT_EQ(b.GetString("text"), "Gull \"haven\"\n\xea\xb0\x88\xeb\xa7\xa4\xea\xb8\xb0");
  // A whole float stays a float, a digit string stays a string.
  EXPECT_EQ(b.GetInt("whole", -1), -1);
  EXPECT_EQ(b.GetInt("digits", -1), -1);
  EXPECT_EQ(b.GetString("int", "d"), "d");
  EXPECT_EQ(b.GetFloat("int", -1.0f), -1.0f);
}

TEST_F(PlatformPrefStore, KeysAndDirtyFlag) {
  PrefStore s;  // in memory
  EXPECT_FALSE(s.Dirty());
  EXPECT_EQ(s.GetInt("a", 7), 7);
  s.SetInt("a", 1);
  EXPECT_TRUE(s.HasKey("a"));
  EXPECT_TRUE(s.Dirty());
  EXPECT_TRUE(s.Commit());
  EXPECT_FALSE(s.Dirty());
  s.SetString("a", "now text");  // a set replaces whatever type was there
  EXPECT_EQ(s.GetInt("a", 7), 7);
  s.DeleteKey("a");
  EXPECT_FALSE(s.HasKey("a"));
  s.SetInt("b", 2);
  s.DeleteAll();
  EXPECT_EQ(s.Size(), 0u);
  EXPECT_EQ(s.Load(), PrefStore::LoadResult::NoFile);
}

TEST_F(PlatformPrefStore, CurrentStoreDefaultsToMemory) {
  platform::Prefs().SetInt("PlatformPrefStore.probe", 3);
  EXPECT_EQ(platform::Prefs().GetInt("PlatformPrefStore.probe"), 3);
  PrefStore mine;
  platform::SetPrefs(&mine);
  EXPECT_FALSE(platform::Prefs().HasKey("PlatformPrefStore.probe"));
  platform::SetPrefs(nullptr);
  EXPECT_EQ(platform::Prefs().GetInt("PlatformPrefStore.probe"), 3);
  platform::Prefs().DeleteKey("PlatformPrefStore.probe");
}

TEST_F(PlatformPrefStore, CrashInsideCommitLeavesTheOldFile) {
  PrefStore a(file_);
  a.SetInt("iCoin", 100);
  a.SetString("name", "old");
  ASSERT_TRUE(a.Commit());
  const std::string before = ReadFile(file_);

  a.SetInt("iCoin", 200);
  a.SetString("name", "new");
  bool reached = false;
  PrefStore::SetCommitFaultForTest([&] {
    reached = true;
    return true;  // killed after the temporary file is written, before the rename
  });
  EXPECT_FALSE(a.Commit());
  EXPECT_TRUE(reached);
  EXPECT_TRUE(a.Dirty());
  EXPECT_EQ(ReadFile(file_), before);
  EXPECT_TRUE(fs::exists(a.TempFile()));

  PrefStore b(file_);
  ASSERT_EQ(b.Load(), PrefStore::LoadResult::Loaded);
  EXPECT_EQ(b.GetInt("iCoin"), 100);
  EXPECT_EQ(b.GetString("name"), "old");
  EXPECT_TRUE(DamagedCopies(dir_).empty());

  // The next commit after the "restart" goes through and replaces the leftover temporary file.
  PrefStore::SetCommitFaultForTest(nullptr);
  b.SetInt("iCoin", 300);
  ASSERT_TRUE(b.Commit());
  EXPECT_FALSE(fs::exists(b.TempFile()));
  PrefStore c(file_);
  c.Load();
  EXPECT_EQ(c.GetInt("iCoin"), 300);
}

TEST_F(PlatformPrefStore, LeftoverTempFileWithoutMainFileIsIgnored) {
  WriteFile(dir_ / "prefs.json.tmp", R"({"int": {"iCoin": 999}})");
  PrefStore s(file_);
  EXPECT_EQ(s.Load(), PrefStore::LoadResult::Missing);
  EXPECT_FALSE(s.HasKey("iCoin"));
}

TEST_F(PlatformPrefStore, DamagedFileIsKeptAsideAndDefaultsUsed) {
  const std::string cases[] = {
      "",                                   // empty (killed before anything was written, on a bad disk)
      "{\"int\": {\"iCoin\": 12",           // torn
      "not json at all",                    //
      "[1, 2, 3]",                          // valid JSON, wrong shape
      "{\"int\": 5}",                       // section of the wrong shape
      "{\"string\": [\"a\"]}",              //
      "{\"settings\": {\"volume\": 1}}",      // some other JSON document
  };
  for (const std::string& text : cases) {
    SCOPED_TRACE(text);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    log_.clear();
    WriteFile(file_, text);
    PrefStore s(file_);
    EXPECT_EQ(s.Load(), PrefStore::LoadResult::Damaged);
    EXPECT_EQ(s.Size(), 0u);
    EXPECT_EQ(s.GetInt("iCoin", 1200), 1200);
    EXPECT_FALSE(fs::exists(file_));
    auto copies = DamagedCopies(dir_);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(ReadFile(copies[0]), text);
    EXPECT_TRUE(Logged(platform::kLogError, "damaged"));
    // The store works on: the next commit writes a fresh file and the damaged copy stays.
    s.SetInt("iCoin", 5);
    ASSERT_TRUE(s.Commit());
    PrefStore again(file_);
    EXPECT_EQ(again.Load(), PrefStore::LoadResult::Loaded);
    EXPECT_EQ(again.GetInt("iCoin"), 5);
    EXPECT_EQ(DamagedCopies(dir_).size(), 1u);
  }
}

// Damage to the current file costs at most the last write: the file that the last commit replaced
// stays beside it and is read in its place. Cases: cut short by 32 bytes, emptied, gone (a kill
// between setting the old file aside and putting the new one in place).
TEST_F(PlatformPrefStore, DamagedOrMissingFileIsRestoredFromTheLastGoodSave) {
  const std::function<void(const fs::path&)> damages[] = {
      [](const fs::path& f) { fs::resize_file(f, fs::file_size(f) - 32); },
      [](const fs::path& f) { WriteFile(f, ""); },
      [](const fs::path& f) { fs::remove(f); },
  };
  for (size_t i = 0; i < std::size(damages); ++i) {
    SCOPED_TRACE(i);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    {
      PrefStore s(file_);
      s.SetInt("iCoin", 100);
      s.SetString("GULLHAVEN_name", std::string(40, 'a'));
      ASSERT_TRUE(s.Commit());
      s.SetInt("iCoin", 200);
      ASSERT_TRUE(s.Commit());
    }
    damages[i](file_);
    PrefStore s(file_);
    EXPECT_EQ(s.Load(), PrefStore::LoadResult::Restored);
    EXPECT_EQ(s.GetInt("iCoin"), 100);
    EXPECT_EQ(s.GetString("GULLHAVEN_name"), std::string(40, 'a'));
    EXPECT_TRUE(s.Dirty());
    // The restored progress is written back; the last good save is not replaced by the damage.
    s.SetInt("iCoin", 150);
    ASSERT_TRUE(s.Commit());
    PrefStore again(file_);
    EXPECT_EQ(again.Load(), PrefStore::LoadResult::Loaded);
    EXPECT_EQ(again.GetInt("iCoin"), 150);
    PrefStore last(s.LastGoodFile());
    EXPECT_EQ(last.Load(), PrefStore::LoadResult::Loaded);
    EXPECT_EQ(last.GetInt("iCoin"), 100);
  }
  // Both damaged: the store starts empty and says so.
  WriteFile(file_, "{\"int\": {");
  WriteFile(dir_ / "prefs.json.last", "{\"int\"");
  PrefStore s(file_);
  EXPECT_EQ(s.Load(), PrefStore::LoadResult::Damaged);
  EXPECT_EQ(s.Size(), 0u);
  EXPECT_TRUE(Logged(platform::kLogError, "damaged too"));
}

TEST_F(PlatformPrefStore, ReadOnlyStoreWritesNothing) {
  PrefStore s(file_);
  s.SetReadOnly(true);
  s.SetInt("iCoin", 5);
  EXPECT_FALSE(s.Commit());
  EXPECT_TRUE(s.Dirty());
  EXPECT_FALSE(fs::exists(file_));
  EXPECT_FALSE(fs::exists(s.TempFile()));
}

TEST_F(PlatformPrefStore, EntryOfWrongTypeIsDroppedOthersKept) {
  WriteFile(file_, R"({"int": {"a": 1, "b": "x", "c": 1.5, "big": 99999999999},
                      "float": {"f": 0.5, "g": true}, "string": {"s": "ok", "t": 3, "a": "again"}})");
  PrefStore s(file_);
  EXPECT_EQ(s.Load(), PrefStore::LoadResult::Loaded);
  EXPECT_EQ(s.GetInt("a"), 1);
  EXPECT_EQ(s.GetFloat("f"), 0.5f);
  EXPECT_EQ(s.GetString("s"), "ok");
  for (const char* gone : {"b", "c", "big", "g", "t"}) EXPECT_FALSE(s.HasKey(gone)) << gone;
  EXPECT_EQ(s.Size(), 3u);
  EXPECT_EQ(DamagedCopies(dir_).size(), 1u);  // the file as it was is kept beside
  EXPECT_TRUE(fs::exists(file_));
  EXPECT_TRUE(Logged(platform::kLogWarning, "\"b\""));
}

TEST_F(PlatformPrefStore, CommitIntoMissingFolderAndUnwritablePlace) {
  PrefStore s(dir_ / "nested" / "deeper" / "prefs.json");
  s.SetInt("x", 1);
  EXPECT_TRUE(s.Commit());
  EXPECT_TRUE(fs::exists(dir_ / "nested" / "deeper" / "prefs.json"));

  // The folder is a plain file, so nothing can be written there (whoever runs the test).
  WriteFile(dir_ / "blocker", "x");
  PrefStore blocked(dir_ / "blocker" / "prefs.json");
  blocked.SetInt("x", 1);
  EXPECT_FALSE(blocked.Commit());
  EXPECT_TRUE(blocked.Dirty());
  EXPECT_TRUE(Logged(platform::kLogError, "not saved"));
}

// A byte that is not UTF-8 (a flipped bit in a text) costs that text, not the whole store.
TEST_F(PlatformPrefStore, BytesThatAreNotUtf8CostOnlyTheirText) {
  WriteFile(file_, "{\"int\": {\"iCoin\": 5}, \"string\": {\"name\": \"ab\xff\xc0\xaf\", \"ok\": \"fine\"}}");
  PrefStore s(file_);
  EXPECT_EQ(s.Load(), PrefStore::LoadResult::Loaded);
  EXPECT_EQ(s.GetInt("iCoin"), 5);
  EXPECT_EQ(s.GetString("ok"), "fine");
  EXPECT_EQ(s.GetString("name"), "ab\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd");
  EXPECT_EQ(DamagedCopies(dir_).size(), 1u);  // the file as it was is kept beside
  EXPECT_TRUE(Logged(platform::kLogError, "UTF-8"));
}

TEST_F(PlatformPrefStore, FloatBeyondFloatRangeIsDropped) {
  WriteFile(file_, R"({"float": {"huge": 1e300, "tiny": -1e300, "ok": 2.5}})");
  PrefStore s(file_);
  EXPECT_EQ(s.Load(), PrefStore::LoadResult::Loaded);
  EXPECT_EQ(s.GetFloat("huge", 7.f), 7.f);
  EXPECT_EQ(s.GetFloat("tiny", 7.f), 7.f);
  EXPECT_EQ(s.GetFloat("ok"), 2.5f);
  EXPECT_TRUE(Logged(platform::kLogWarning, "\"huge\""));
}

// A commit that keeps failing (every frame, from the end-of-frame hook) logs once, not once per
// try; the changes stay pending and the first commit that works writes them all.
TEST_F(PlatformPrefStore, FailingCommitLogsOnceAndKeepsThePendingValues) {
  fs::create_directories(dir_ / "prefs.json.tmp");  // the temporary file cannot be made
  PrefStore s(file_);
  for (int frame = 0; frame < 600; ++frame) {
    s.SetInt("iCoin", frame);
    EXPECT_FALSE(s.Commit());
    EXPECT_TRUE(s.Dirty());
  }
  int errors = 0;
  for (const auto& [level, text] : log_) errors += level == platform::kLogError;
  EXPECT_EQ(errors, 1);
  EXPECT_TRUE(Logged(platform::kLogError, "not saved"));

  fs::remove_all(dir_ / "prefs.json.tmp");
  EXPECT_TRUE(s.Commit());
  EXPECT_FALSE(s.Dirty());
  EXPECT_TRUE(Logged(platform::kLogInfo, "saved again"));
  PrefStore back(file_);
  ASSERT_EQ(back.Load(), PrefStore::LoadResult::Loaded);
  EXPECT_EQ(back.GetInt("iCoin"), 599);
}

}  // namespace
