#pragma once
// The row format of the encrypted text tables, shared by the game's readers and the table tool.
//
// A table is UTF-8 text (a leading byte-order mark is skipped) cut into lines at LF, CR or CR LF;
// each line is one row, split at every TAB into cells. Empty cells stay: two TABs in a row give an
// empty cell, a trailing TAB an empty last cell, an empty line one empty cell. In every cell "|"
// stands for a line feed. The text is encrypted with DES-CBC and PKCS7 padding, the 8-character
// table key serving as key and IV.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace textrows {

using Cells = std::vector<std::string>;

// One line into its cells ("|" already turned into line feeds).
Cells SplitRow(std::string_view line);
// Plain table text into rows, in file order. A final line ending does not start another row.
std::vector<Cells> SplitRows(std::string_view text);

// The writer's side: rows as table text that SplitRows reads back to the same rows. A line feed
// in a cell is written as "|"; rows end with LF. A cell holding a TAB or CR cannot be written:
// the result is empty and `error` names the row and cell (rows counted from 1).
std::optional<std::string> JoinRows(const std::vector<Cells>& rows, std::string* error = nullptr);

struct Decoded {
  bool ok = false;
  std::vector<Cells> rows;
  std::string error;  // why it failed
};

// Decrypts a table asset and splits it into rows.
Decoded DecryptRows(std::span<const std::uint8_t> cipher, std::string_view key8);
// Writes rows and encrypts them; empty when a cell cannot be written or the key is not 8 bytes.
std::vector<std::uint8_t> EncryptRows(const std::vector<Cells>& rows, std::string_view key8,
                                      std::string* error = nullptr);

// A cell read as a decimal 32-bit signed integer with an optional sign; nothing for anything
// else (blank, spaces, trailing text, out of range).
std::optional<std::int32_t> ParseInt(std::string_view cell);

}  // namespace textrows
