/*
 * Puts the build's key between board code and the shared row cipher, so callers handle only bytes
 * and rows.
 */
#include "board/TableText.h"

#include "data/TableKey.h"
#include "engine/Log.h"

namespace tabletext {

std::string_view TableKey() { return gh::kTableKey; }

std::optional<std::vector<Row>> DecryptRows(std::span<const std::uint8_t> cipher) {
  auto decoded = textrows::DecryptRows(cipher, TableKey());
  if (!decoded.ok) return std::nullopt;
  return std::move(decoded.rows);
}

std::vector<std::uint8_t> EncryptRows(const std::vector<Row>& rows) {
  std::string error;
  auto bytes = textrows::EncryptRows(rows, TableKey(), &error);
  // Empty bytes are the sign of failure, so the reason is logged here and callers test for
  // emptiness.
  if (bytes.empty()) eng::LogError("Table rows cannot be written: ", error);
  return bytes;
}

}  // namespace tabletext
