#include "board/TableText.h"

#include "engine/Log.h"
#include "engine/Resources.h"
#include "platform/Crypto.h"

#ifndef GH_TABLE_KEY
#error "GH_TABLE_KEY must be defined by the build (cmake/Settings.cmake)"
#endif

namespace tabletext {

std::string_view TableKey() { return GH_TABLE_KEY; }

std::vector<Row> SplitRows(std::string_view plain) {
  if (plain.size() >= 3 && plain.substr(0, 3) == "\xEF\xBB\xBF") plain.remove_prefix(3);
  std::vector<Row> rows;
  auto addLine = [&](std::string_view line) {
    Row row;
    std::string cell;
    for (char c : line) {
      if (c == '\t') {
        row.push_back(std::move(cell));
        cell.clear();
      } else {
        cell.push_back(c == '|' ? '\n' : c);
      }
    }
    row.push_back(std::move(cell));
    rows.push_back(std::move(row));
  };
  size_t start = 0;
  size_t i = 0;
  while (i < plain.size()) {
    const char c = plain[i];
    if (c == '\n' || c == '\r') {
      addLine(plain.substr(start, i - start));
      if (c == '\r' && i + 1 < plain.size() && plain[i + 1] == '\n') ++i;
      start = i + 1;
    }
    ++i;
  }
  if (start < plain.size()) addLine(plain.substr(start));
  return rows;
}

std::string JoinRows(const std::vector<Row>& rows) {
  std::string out;
  for (const Row& row : rows) {
    for (size_t c = 0; c < row.size(); ++c) {
      if (c) out.push_back('\t');
      for (char ch : row[c]) out.push_back(ch == '\n' ? '|' : ch);
    }
    out.push_back('\n');
  }
  return out;
}

std::optional<std::vector<Row>> DecryptRows(std::span<const std::uint8_t> cipher) {
  auto plain = platform::DesCbcDecrypt(cipher, TableKey());
  if (!plain) return std::nullopt;
  return SplitRows(*plain);
}

std::vector<std::uint8_t> EncryptRows(const std::vector<Row>& rows) {
  return platform::DesCbcEncrypt(JoinRows(rows), TableKey());
}

std::optional<std::vector<Row>> LoadRows(std::string_view resourcePath) {
  auto bytes = eng::Resources::LoadBytes(resourcePath);
  if (!bytes) {
    eng::LogError("Table asset missing: ", resourcePath);
    return std::nullopt;
  }
  auto rows = DecryptRows(*bytes);
  if (!rows) eng::LogError("Table asset does not decrypt: ", resourcePath);
  return rows;
}

}  // namespace tabletext
