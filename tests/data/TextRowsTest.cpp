// The row format of the encrypted text tables: splitting, writing and the cipher round trip.
#include <gtest/gtest.h>

#include "data/TextRows.h"

using textrows::Cells;

namespace {
// Eight characters, the key length that DES takes.
const std::string kKey = "k3yT4bl8";

// A line end closes a row and does not open a new one, so a final line feed adds nothing, while an
// empty line in the middle is a row with one empty cell. A trailing tab does open another cell.
// Empty text has no rows at all, not one empty row.
TEST(TextRows, SplitsRowsAndCells) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<Cells> rows;
  };
  const Case cases[] = {
      {"bom and lf", "\xEF\xBB\xBF" "a\tb\nc\td\n", {{"a", "b"}, {"c", "d"}}},
      {"crlf", "a\tb\r\nc\r\n", {{"a", "b"}, {"c"}}},
      {"lone cr", "a\rb", {{"a"}, {"b"}}},
      {"bar is a line feed", "id\tone|two", {{"id", "one\ntwo"}}},
      {"trailing tab", "id\ttext\t\n", {{"id", "text", ""}}},
      {"empty cells", "\t\tx", {{"", "", "x"}}},
      {"empty line in the middle", "a\n\nb", {{"a"}, {""}, {"b"}}},
      {"no final line end", "a\tb", {{"a", "b"}}},
      {"empty text", "", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(textrows::SplitRows(c.text), c.rows) << c.name;
}

// The rows cover what the format could lose: text outside ASCII, empty cells at the start and end,
// and a line feed inside a cell, which would split the row if it were written raw. The "[n]" mark
// must come back untouched, as it is not resolved at this level.
TEST(TextRows, EncryptedRowsDecryptBackToTheSameRows) {
  const std::vector<Cells> rows = {{"Hello", "안녕하세요"},
                                   {"Two_Lines", "first\nsecond"},
                                   {"Trailing", "text", ""},
                                   {"", "", "empty cells"},
                                   {"Jp", "こんにちは[n]世界"}};
  std::vector<std::uint8_t> bytes = textrows::EncryptRows(rows, kKey);
  ASSERT_FALSE(bytes.empty());
  EXPECT_EQ(bytes.size() % 8, 0u);
  textrows::Decoded d = textrows::DecryptRows(bytes, kKey);
  ASSERT_TRUE(d.ok) << d.error;
  EXPECT_EQ(d.rows, rows);
}

TEST(TextRows, WrongKeyAndDamagedFilesFailCleanly) {
  std::vector<std::uint8_t> bytes = textrows::EncryptRows({{"Id", "some text long enough for blocks"}}, kKey);
  ASSERT_GE(bytes.size(), 16u);
  // The wrong key has a usable length, so this fails on the decrypted content, while "short" below
  // fails for its length.
  EXPECT_FALSE(textrows::DecryptRows(bytes, "wrongkey").ok);
  // Three bytes less leaves a length that is not a multiple of 8. Empty input has no broken block
  // but is refused as well.
  std::vector<std::uint8_t> cut(bytes.begin(), bytes.end() - 3);
  textrows::Decoded d = textrows::DecryptRows(cut, kKey);
  EXPECT_FALSE(d.ok);
  EXPECT_FALSE(d.error.empty());
  EXPECT_FALSE(textrows::DecryptRows({}, kKey).ok);
  EXPECT_FALSE(textrows::DecryptRows(bytes, "short").ok);
  std::vector<std::uint8_t> damaged = bytes;
  // In CBC mode a changed byte in a cipher block garbles the whole plain block it decrypts to, so
  // the padding no longer fits.
  damaged.back() ^= 0x5a;  // the last block holds the padding
  EXPECT_FALSE(textrows::DecryptRows(damaged, kKey).ok);
}

TEST(TextRows, CellsThatCannotBeWrittenAreRefused) {
  std::string error;
  // A tab inside a cell would read back as two cells, so the writer refuses the row and names it,
  // counting from 1.
  EXPECT_FALSE(textrows::JoinRows({{"ok"}, {"a\tb"}}, &error));
  EXPECT_NE(error.find("row 2"), std::string::npos);
  // A carriage return would read back as a line end. EncryptRows has no error text to fill and
  // answers with an empty vector.
  EXPECT_TRUE(textrows::EncryptRows({{"a\rb"}}, kKey).empty());
}

TEST(TextRows, IntegersAreDecimal32Bit) {
  EXPECT_EQ(textrows::ParseInt("42"), 42);
  EXPECT_EQ(textrows::ParseInt("-7"), -7);
  EXPECT_EQ(textrows::ParseInt("+7"), 7);
  // The smallest value is accepted although its positive counterpart does not fit in 32 bits;
  // 2147483648 in the list below is one too many.
  EXPECT_EQ(textrows::ParseInt("-2147483648"), INT32_MIN);
  // The whole text has to be a number: spaces at either end, letters after digits, a lone or
  // doubled sign and a hex prefix are all refused.
  for (const char* bad : {"", " 1", "1 ", "12a", "2147483648", "+", "+-1", "0x10"})
    EXPECT_FALSE(textrows::ParseInt(bad).has_value()) << bad;
}

}  // namespace
