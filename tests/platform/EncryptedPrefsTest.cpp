/*
 * Checks that a value written through EPP reads back only while its check entries match it. A set
 * puts three entries in the current PrefStore: the value under a prefixed key, an index into
 * gh::kPrefsKeyList, and an MD5 digest over type, keys and value text. When they disagree, a get
 * returns the caller's default, which the tests provoke by editing the store directly. EPP works
 * on whichever store platform::SetPrefs last named, so the tests switch stores there.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "core/EncryptedPlayerPrefs.h"
#include "core/PrefsSettings.h"
#include "platform/Crypto.h"
#include "platform/Log.h"
#include "platform/PrefStore.h"

namespace fs = std::filesystem;
using EPP = EncryptedPlayerPrefs;

namespace {

// Gives each test its own empty in-memory store and makes it the current one. TearDown must unset
// it before the fixture object is destroyed, or the global pointer would outlive store_.
class PrefsEncrypted : public testing::Test {
 protected:
  void SetUp() override { platform::SetPrefs(&store_); }
  void TearDown() override { platform::SetPrefs(nullptr); }
  platform::PrefStore store_;
};

const std::string kCoin = "GULLHAVEN_iCoin";

TEST_F(PrefsEncrypted, ValuesRoundTripWithTheirCheckEntries) {
  EPP::SetInt("iCoin", 1500);
  EXPECT_EQ(EPP::GetInt("iCoin"), 1500);
  EXPECT_TRUE(EPP::HasKey("iCoin"));
  EXPECT_EQ(store_.GetInt(kCoin), 1500);
  EXPECT_EQ(store_.GetString(kCoin + "_encryption_check").size(), 32u);
  // The default -1 makes a missing index fail the next check; valid indexes run from 0 to 142.
  const int index = store_.GetInt(kCoin + "_used_key", -1);
  EXPECT_GE(index, 0);
  EXPECT_LT(index, 143);

  EPP::SetInt("neg", -3);
  EXPECT_EQ(EPP::GetInt("neg", 9), -3);
  EPP::SetString("name", "Gull\thaven");
  EXPECT_EQ(EPP::GetString("name"), "Gull\thaven");
  EPP::SetString("empty", "");
  EXPECT_EQ(EPP::GetString("empty", "d"), "");
  EPP::SetFloat("volume", 0.5f);
  EXPECT_EQ(EPP::GetFloat("volume"), 0.5f);

  // The same value written again may get another index and digest; it still reads back.
  for (int i = 0; i < 20; ++i) {
    EPP::SetInt("iCoin", 1500);
    ASSERT_EQ(EPP::GetInt("iCoin", 7), 1500);
  }

  // Never written: the default, and HasKey is false.
  EXPECT_EQ(EPP::GetString("X", "d"), "d");
  EXPECT_EQ(EPP::GetInt("X"), 0);
  EXPECT_FALSE(EPP::HasKey("X"));
}

TEST_F(PrefsEncrypted, DigestInputForm) {
  EPP::SetInt("iCoin", 1500);
  const int i = store_.GetInt(kCoin + "_used_key");
  // Pins the exact layout of the digested text: another order, separator or type tag would make
  // entries already saved fail their check.
  const std::string input = "int_" + std::string(gh::kPrefsPrivateKey) + "_" +
                            std::string(gh::kPrefsKeyList[static_cast<size_t>(i)]) + "_1500";
  EXPECT_EQ(store_.GetString(kCoin + "_encryption_check"), platform::Md5Hex(input));
  EXPECT_EQ(EPP::Md5("abc"), "900150983cd24fb0d6963f7d28e17f72");
}

TEST_F(PrefsEncrypted, TamperedEntriesReadAsTheDefault) {
  using Tamper = std::function<void(platform::PrefStore&)>;
  const std::pair<const char*, Tamper> cases[] = {
      {"value changed", [](platform::PrefStore& s) { s.SetInt(kCoin, 999999); }},
      {"value retyped", [](platform::PrefStore& s) { s.SetString(kCoin, "1500"); }},
      {"digest changed",
       [](platform::PrefStore& s) {
         std::string d = s.GetString(kCoin + "_encryption_check");
         // Swaps the first digit for one that surely differs, whatever it was, and keeps the
         // length at 32.
         d[0] = d[0] == '0' ? '1' : '0';
         s.SetString(kCoin + "_encryption_check", d);
       }},
      {"digest removed", [](platform::PrefStore& s) { s.DeleteKey(kCoin + "_encryption_check"); }},
      {"index moved",
       [](platform::PrefStore& s) {
         // Wraps 142 to 0, so the index stays in range and only the digest can reveal the change.
         s.SetInt(kCoin + "_used_key", (s.GetInt(kCoin + "_used_key") + 1) % 143);
       }},
      {"index 143", [](platform::PrefStore& s) { s.SetInt(kCoin + "_used_key", 143); }},
      {"index -1", [](platform::PrefStore& s) { s.SetInt(kCoin + "_used_key", -1); }},
  };
  for (const auto& [what, tamper] : cases) {
    SCOPED_TRACE(what);
    store_.DeleteAll();
    EPP::SetInt("iCoin", 1500);
    tamper(store_);
    EXPECT_EQ(EPP::GetInt("iCoin", 7), 7);
    EXPECT_EQ(EPP::GetInt("iCoin"), 0);
    // HasKey does not depend on the check, so it stays true even when the value is refused.
    EXPECT_TRUE(EPP::HasKey("iCoin"));
  }
}

TEST_F(PrefsEncrypted, FloatValueTextIsTheFloorOfThousandths) {
  // Floor, not truncation: -0.0001 * 1000 = -0.1 becomes -1. 0.7f is slightly under 0.7, so the
  // expected 700 needs the product rounded to float before the floor; an exact one would give 699.
  const std::pair<float, const char*> texts[] = {
      {0.1234f, "123"}, {0.1239f, "123"}, {0.1241f, "124"}, {0.5f, "500"},  {0.7f, "700"},
      {1.0f, "1000"},   {0.0f, "0"},      {-0.0f, "0"},      {-0.0001f, "-1"}, {-2.5f, "-2500"},
  };
  for (const auto& [v, text] : texts) EXPECT_EQ(EPP::FloatValueText(v), text) << v;

  EPP::SetFloat("vol", 0.1234f);
  store_.SetFloat("GULLHAVEN_vol", 0.1239f);  // same thousandths: the check still passes
  EXPECT_EQ(EPP::GetFloat("vol", -1.0f), 0.1239f);
  store_.SetFloat("GULLHAVEN_vol", 0.1241f);
  EXPECT_EQ(EPP::GetFloat("vol", -1.0f), -1.0f);
}

TEST_F(PrefsEncrypted, DeleteKeyRemovesAllThreeEntries) {
  EPP::SetString("k", "v");
  EXPECT_EQ(store_.Size(), 3u);
  EPP::DeleteKey("k");
  EXPECT_FALSE(EPP::HasKey("k"));
  EXPECT_EQ(store_.Size(), 0u);
  store_.SetString("CSName", "direct");
  EPP::SetInt("a", 1);
  // Clears the whole store, including CSName, which was written directly and without the prefix.
  EPP::DeleteAll();
  EXPECT_EQ(store_.Size(), 0u);
}

// A value and its check entries are one write: whatever commit a crash interrupts, the file read
// on the next start holds a value that passes its check.
TEST_F(PrefsEncrypted, CrashBetweenCommitsNeverLeavesAFailingCheck) {
  const fs::path dir = fs::temp_directory_path() / ("gh_eppcrash_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  platform::PrefStore file(dir / "prefs.json");
  platform::SetPrefs(&file);
  EPP::SetInt("iCoin", 100);
  EPP::SetString("SpinDateTime", "639339264000000000");
  ASSERT_TRUE(file.Commit());

  for (int frame = 0; frame < 10; ++frame) {
    EPP::SetInt("iCoin", 200 + frame);
    EPP::SetString("SpinDateTime", std::to_string(639339264000000000 + frame));
    // Crashes fall on frames 2, 5 and 8, never two in a row, so the frame before a crash was
    // saved. At frame 2 the file still holds 201, from frame 1.
    const bool crash = frame % 3 == 2;
    platform::PrefStore::SetCommitFaultForTest([crash] { return crash; });
    EXPECT_EQ(file.Commit(), !crash);
    platform::PrefStore::SetCommitFaultForTest(nullptr);

    platform::PrefStore restarted(dir / "prefs.json");
    restarted.Load();
    // Reads must go through the restarted store, because file still holds the pending values in
    // memory. file becomes current again before restarted goes out of scope.
    platform::SetPrefs(&restarted);
    const int coins = EPP::GetInt("iCoin", -1);
    const std::string date = EPP::GetString("SpinDateTime", "bad");
    platform::SetPrefs(&file);
    // A crashed commit leaves the last good frame; a good one the new values.
    const int lastGood = crash ? 200 + frame - 1 : 200 + frame;
    EXPECT_EQ(coins, lastGood) << frame;
    EXPECT_EQ(date, std::to_string(639339264000000000 + (lastGood - 200))) << frame;
  }
  // file is destroyed when the test returns, so the current store goes back to the fixture's
  // first.
  platform::SetPrefs(&store_);
  fs::remove_all(dir);
}

}  // namespace
