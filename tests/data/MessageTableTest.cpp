// Message tables and LM: the five languages, missing ids, repeated ids and broken tables.
#include <gtest/gtest.h>

#include "DataTestUtil.h"
#include "core/GameManager.h"
#include "data/LM.h"
#include "data/MessageTable.h"
#include "data/TableKey.h"
#include "data/TextRows.h"
#include "engine/Engine.h"
#include "platform/Crypto.h"
#include "platform/PrefStore.h"

namespace {
using textrows::Cells;

// The order is shared with kGreeting and with the country codes in the first test: index 2 is the
// Japanese asset, the Japanese greeting and "Jp". A new language has to go to the same position in
// all of them.
const char* const kAssets[] = {"Table/Message_Kor", "Table/Message_Eng", "Table/Message_Jpn", "Table/Message_Es",
                               "Table/Message_Fre"};
const char* const kGreeting[] = {"안녕하세요", "Hello", "こんにちは", "Hola", "Bonjour"};

// SetUp writes good tables but does not touch GameManager. The manager reads the message tables
// when it is first asked for, so a test can still replace or remove files before its first
// Instance() call.
class MessageTableTest : public ::testing::Test {
 protected:
  datatest::ScratchAssets assets;
  platform::PrefStore store;
  eng::Engine engine{eng::EngineConfig{true, true}};

  void SetUp() override {
    platform::SetPrefs(&store);
    for (int l = 0; l < 5; ++l)
      WriteTable(kAssets[l], {{"Greeting", kGreeting[l]}, {"Two_Lines", std::string(kGreeting[l]) + "[n]2"}});
    engine.RegisterScene("Empty", [](eng::Scene&) {});
    engine.LoadSceneNow("Empty");
  }
  // The manager is asked for only if the test made one, because Instance() would otherwise create
  // it here. It quits while the preference store is still set; the pointer is cleared afterwards
  // because the store dies with the fixture.
  void TearDown() override {
    if (GameManager::Exists()) GameManager::Instance()->OnApplicationQuit();
    platform::SetPrefs(nullptr);
  }
  void WriteTable(const std::string& asset, const std::vector<Cells>& rows, const std::string& key = gh::kTableKey) {
    assets.Write(asset, textrows::EncryptRows(rows, key));
  }
  // A table written as raw plain text (to hold rows the writer would not make).
  TextAsset PlainAsset(const std::string& name, const std::string& text) {
    // The text is encrypted as it stands, without going through EncryptRows, so a byte order mark,
    // mixed line ends and short rows reach the parser unchanged.
    return TextAsset{name, platform::DesCbcEncrypt(text, gh::kTableKey)};
  }
};

// One manager serves all five passes: GetMsg looks at mCountryStr on each call, so changing the
// code is enough to change the table and nothing is loaded again. The second id also shows that
// the "[n]" mark in a stored text comes out as a line feed.
TEST_F(MessageTableTest, GetMsgReadsTheTableOfTheCountryCode) {
  GameManager* gm = GameManager::Instance();
  EXPECT_TRUE(gm->CompliteLoad);
  const char* countries[] = {"Kr", "En", "Jp", "Es", "Fre"};
  for (int l = 0; l < 5; ++l) {
    gm->mCountryStr = countries[l];
    EXPECT_EQ(LM::GetMsg("Greeting"), kGreeting[l]) << countries[l];
    EXPECT_EQ(LM::GetMsg("Two_Lines"), std::string(kGreeting[l]) + "\n2") << countries[l];
  }
}

TEST_F(MessageTableTest, MissingIdLogsAndGivesEmptyText) {
  GameManager* gm = GameManager::Instance();
  gm->mCountryStr = "Fre";
  datatest::LogCapture log;
  EXPECT_EQ(LM::GetMsg("No_Such_Id"), "");
  EXPECT_TRUE(log.Has("Missing Message String : No_Such_Id"));
  // With no country code no table is chosen, so even an id that exists gives empty text. Unlike
  // the missing id above, this case logs nothing.
  gm->mCountryStr = "";
  log.lines.clear();
  EXPECT_EQ(LM::GetMsg("Greeting"), "");
  EXPECT_TRUE(log.lines.empty());
}

TEST_F(MessageTableTest, CountryCodesOfTheLanguages) {
  EXPECT_EQ(LM::GetLanguageTypeStr(LanguageType::Korean), "Kr");
  EXPECT_EQ(LM::GetLanguageTypeStr(LanguageType::French), "Fre");
  // 7 matches none of the five languages and gives an empty code.
  EXPECT_EQ(LM::GetLanguageTypeStr(static_cast<LanguageType>(7)), "");
}

TEST_F(MessageTableTest, RowsOfATable) {
  MessageTable table;
  datatest::LogCapture log;
  // Seven rows go in and four stay. Row 2 repeats the id A, so the first text is kept; rows 5 and
  // 6 have no second cell and are dropped. Row 7 has a tab with nothing after it, which counts as
  // an empty message and not as a short row. Cells after the second are ignored, as in rows 3 and
  // 4.
  ASSERT_TRUE(table.LoadFile(PlainAsset("Table/Fixture",
                                        "\xEF\xBB\xBF" "A\tfirst\r\n"
                                        "A\tsecond\r\n"
                                        "B\tone|two\textra cell\n"
                                        "C\ttrailing\t\n"
                                        "Short\n"
                                        "\n"
                                        "D\t\n")));
  EXPECT_EQ(table.miCount, 4);
  EXPECT_EQ(table.Get("A")->mMessage, "first");
  EXPECT_EQ(table.Get("B")->mMessage, "one\ntwo");
  EXPECT_EQ(table.Get("C")->mMessage, "trailing");
  EXPECT_EQ(table.Get("D")->mMessage, "");
  EXPECT_EQ(table.Get("Short"), nullptr);
  EXPECT_TRUE(log.Has("Table/Fixture row 5: short row"));
  EXPECT_TRUE(log.Has("Table/Fixture row 6: short row"));
  EXPECT_TRUE(log.Has("Table/Fixture row 2: repeated message id \"A\""));
}

// A table with number cells, the way the stage tables read theirs.
struct NumberTable : TextParse {
  std::vector<std::pair<std::string, int>> rows;
  void SetData() override {
    for (size_t i = 0; i < mStringArrayList.size(); ++i) {
      // Row numbers in the log count from 1, hence i + 1.
      RowReader r(mStringArrayList[i], mAssetName, i + 1);
      std::pair<std::string, int> row;
      // The && stops at the first cell that cannot be read, so a row is stored only when both
      // cells are good, and a failed row does not end the loop.
      if (r.Text(row.first) && r.Int(row.second)) rows.push_back(row);
    }
  }
};

TEST_F(MessageTableTest, RowsWithABadNumberAreLoggedAndSkipped) {
  NumberTable table;
  datatest::LogCapture log;
  // Row 2 fails on its number and row 3 has no second cell. The space before d is kept as part of
  // the text, a plus sign is accepted, and the extra cell of row 5 does no harm.
  table.LoadFile(PlainAsset("Table/Numbers", "a\t1\nb\tx2\nc\n d\t-4\ne\t+5\textra\n"));
  EXPECT_EQ(table.rows, (std::vector<std::pair<std::string, int>>{{"a", 1}, {" d", -4}, {"e", 5}}));
  EXPECT_TRUE(log.Has("Table Table/Numbers row 2: cell 2 is not a number (\"x2\")"));
  EXPECT_TRUE(log.Has("Table Table/Numbers row 3: short row (cell 2 is missing)"));
}

TEST_F(MessageTableTest, ABrokenTableIsSkippedAndTheOthersStillLoad) {
  assets.Remove("Table/Message_Jpn");
  // This key has eight characters like a usable one, so the load fails at decryption and not at a
  // check of the key length.
  WriteTable("Table/Message_Es", {{"Greeting", "Hola"}}, "otherkey");
  std::vector<std::uint8_t> fre = textrows::EncryptRows({{"Greeting", "Bonjour"}, {"X", "long enough"}}, gh::kTableKey);
  // Whole cipher blocks are 8 bytes, so taking 5 bytes off leaves a remainder of 3 and the length
  // check fails before any decryption.
  fre.resize(fre.size() - 5);
  assets.Write("Table/Message_Fre", fre);
  datatest::LogCapture log;
  // The first Instance() call does the loading, so the damaged files and the log capture have to
  // be in place before it. CompliteLoad still becomes true: it tells that loading has ended, not
  // that every table was good.
  GameManager* gm = GameManager::Instance();
  EXPECT_TRUE(gm->CompliteLoad);
  EXPECT_TRUE(log.Has("Missing table asset: Table/Message_Jpn"));
  EXPECT_TRUE(log.Has("Table Table/Message_Es: does not decrypt"));
  EXPECT_TRUE(log.Has("Table Table/Message_Fre: not a whole number of cipher blocks"));
  EXPECT_EQ(gm->mMessageTable_Jpn.miCount, 0);
  EXPECT_EQ(gm->mMessageTable_ES.miCount, 0);
  EXPECT_EQ(gm->mMessageTable_FR.miCount, 0);
  EXPECT_EQ(gm->mMessageTable_Kor.miCount, 2);
  EXPECT_EQ(gm->mMessageTable_Eng.miCount, 2);
  // A table that failed to load behaves like an empty one, so its language gives empty text while
  // Korean still answers.
  gm->mCountryStr = "Jp";
  EXPECT_EQ(LM::GetMsg("Greeting"), "");
  gm->mCountryStr = "Kr";
  EXPECT_EQ(LM::GetMsg("Greeting"), "안녕하세요");
}

}  // namespace
