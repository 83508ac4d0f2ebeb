#pragma once
// Shared by the fuzz targets: silent logs (a reader's complaints about hostile input are its
// normal answer, not a finding) and the input as text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "board/TableText.h"

#include "engine/Log.h"
#include "platform/Log.h"

namespace fuzz {

inline void QuietLogs() {
  eng::SetLogSink([](eng::LogLevel, const std::string&) {});
  platform::LogHook = [](int, const std::string&) {};
}

inline std::string Text(const uint8_t* data, size_t size) { return std::string(reinterpret_cast<const char*>(data), size); }

// Seeds that only the game's own reader can make (the decrypted forms of the shipped tables):
// with GH_FUZZ_SEED_OUT set, a target writes them there from the assets folder GH_FUZZ_ASSETS
// and exits (scripts/fuzz does this once before the run).
inline const char* SeedOut() { return std::getenv("GH_FUZZ_SEED_OUT"); }
inline std::filesystem::path Assets() {
  const char* a = std::getenv("GH_FUZZ_ASSETS");
  return a ? std::filesystem::path(a) : std::filesystem::path();
}

// The rows of an encrypted table asset as plain text (tab-separated cells, one row a line).
inline std::optional<std::string> DecryptedAsset(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  auto rows = tabletext::DecryptRows(bytes);
  if (!rows) return std::nullopt;
  return textrows::JoinRows(*rows);
}

inline void WriteSeed(const std::string& name, const std::string& bytes) {
  std::ofstream(std::filesystem::path(SeedOut()) / name, std::ios::binary) << bytes;
}

}  // namespace fuzz
