/*
 * Converts between encrypted table bytes and rows of cells, in both directions. Reading checks the
 * key and cipher lengths, decrypts, then cuts the text into lines and cells; writing joins the
 * cells first and encrypts last. Failures come back as an error text or an empty result, and
 * nothing is logged here.
 */
#include "data/TextRows.h"

#include <charconv>

#include "platform/Crypto.h"

namespace textrows {

Cells SplitRow(std::string_view line) {
  Cells cells;
  std::string cell;
  for (char c : line) {
    if (c == '\t') {
      cells.push_back(std::move(cell));
      cell.clear();
    } else {
      cell.push_back(c == '|' ? '\n' : c);
    }
  }
  cells.push_back(std::move(cell));
  return cells;
}

std::vector<Cells> SplitRows(std::string_view text) {
  // Left in place, the mark would become part of the first cell, and ParseInt would refuse a
  // number there.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  std::vector<Cells> rows;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      rows.push_back(SplitRow(text.substr(start)));
      break;
    }
    rows.push_back(SplitRow(text.substr(start, end - start)));
    start = end + 1;
    // CR LF counts as one line end, while two separate line ends keep the empty row between them:
    // "a\r\n\nb" gives "a", an empty row and "b".
    if (text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
  }
  return rows;
}

std::optional<std::string> JoinRows(const std::vector<Cells>& rows, std::string* error) {
  std::string out;
  for (size_t r = 0; r < rows.size(); ++r) {
    for (size_t c = 0; c < rows[r].size(); ++c) {
      if (c) out.push_back('\t');
      for (char ch : rows[r][c]) {
        // Written out, either character would be read back as a cell or row boundary, so the whole
        // join is given up.
        if (ch == '\t' || ch == '\r') {
          if (error)
            *error = "row " + std::to_string(r + 1) + ", cell " + std::to_string(c + 1) +
                     ": a tab or carriage return cannot be written";
          return std::nullopt;
        }
        out.push_back(ch == '\n' ? '|' : ch);
      }
    }
    out.push_back('\n');
  }
  return out;
}

Decoded DecryptRows(std::span<const std::uint8_t> cipher, std::string_view key8) {
  Decoded d;
  if (key8.size() != 8) {
    d.error = "the table key is not 8 characters";
    return d;
  }
  // DES works on blocks of 8 bytes and PKCS7 adds at least one byte, so even an empty text
  // encrypts to 8 bytes; an empty cipher is never a valid table.
  if (cipher.empty() || cipher.size() % 8 != 0) {
    d.error = "not a whole number of cipher blocks (" + std::to_string(cipher.size()) + " bytes)";
    return d;
  }
  std::optional<std::string> plain = platform::DesCbcDecrypt(cipher, key8);
  if (!plain) {
    d.error = "does not decrypt (wrong key or damaged data)";
    return d;
  }
  d.rows = SplitRows(*plain);
  d.ok = true;
  return d;
}

std::vector<std::uint8_t> EncryptRows(const std::vector<Cells>& rows, std::string_view key8, std::string* error) {
  if (key8.size() != 8) {
    if (error) *error = "the table key is not 8 characters";
    return {};
  }
  std::optional<std::string> text = JoinRows(rows, error);
  if (!text) return {};
  return platform::DesCbcEncrypt(*text, key8);
}

std::optional<std::int32_t> ParseInt(std::string_view cell) {
  if (cell.empty()) return std::nullopt;
  const char* first = cell.data();
  const char* last = cell.data() + cell.size();
  if (*first == '+') {
    // from_chars takes a minus but no plus, so the plus is skipped by hand. Without the next check
    // "+-5" would then pass as -5.
    ++first;
    if (first == last || *first == '-') return std::nullopt;
  }
  std::int32_t v = 0;
  auto [p, ec] = std::from_chars(first, last, v);
  // The end check refuses "12a", where parsing stops after 2 characters; ec covers a lone sign and
  // values such as 2147483648.
  if (ec != std::errc() || p != last) return std::nullopt;
  return v;
}

}  // namespace textrows
