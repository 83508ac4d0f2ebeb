#pragma once
// The board's access to the encrypted text tables (stage list, map table, stage maps). The row
// format and the cipher are the shared ones of data/TextRows.h; this adds the build's key.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/TextRows.h"

namespace tabletext {

using Row = textrows::Cells;

// The build's table key.
std::string_view TableKey();

// Decrypts and splits a table asset under the build's key; nothing when it does not decrypt.
std::optional<std::vector<Row>> DecryptRows(std::span<const std::uint8_t> cipher);
// Writes and encrypts rows under the build's key; empty when a cell cannot be written.
std::vector<std::uint8_t> EncryptRows(const std::vector<Row>& rows);

}  // namespace tabletext
