#pragma once
// Rows of the encrypted text tables: the plain text is one row per line, cells separated by
// TABs, "|" in a cell standing for a line break; the bytes are DES-CBC with PKCS7 padding under
// the table key (also the IV).
//
// The board's tables (stage list, map table, stage maps) read and write their rows only through
// this small interface, so that the shared table reader can take its place in one spot.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tabletext {

using Row = std::vector<std::string>;

// The build's table key.
std::string_view TableKey();

// Cuts plain text into rows: lines end at LF, CR or CR LF (a last line without an end still
// counts, an empty text has no rows), a leading byte-order mark is skipped, cells split at every
// TAB and each "|" becomes a line feed.
std::vector<Row> SplitRows(std::string_view plain);
// The reverse: cells joined by TABs (line feeds written as "|"), one line per row.
std::string JoinRows(const std::vector<Row>& rows);

// Decrypts and splits a table asset; nothing when it does not decrypt.
std::optional<std::vector<Row>> DecryptRows(std::span<const std::uint8_t> cipher);
std::vector<std::uint8_t> EncryptRows(const std::vector<Row>& rows);

// Loads a table asset by resource path ("Table/MapData_Kor"); nothing, with a log line, when it
// is missing or does not decrypt.
std::optional<std::vector<Row>> LoadRows(std::string_view resourcePath);

}  // namespace tabletext
