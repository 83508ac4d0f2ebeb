/*
 * Turns extensionless resource paths into files under one shared root and reads them whole.
 * LoadText goes through LoadBytes and that through Resolve, so path check and extension search sit
 * in one place, while ListFolder makes the same check itself. The root is an unlocked global, so
 * set it before loading starts.
 */
#include "engine/Resources.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "engine/Log.h"

namespace eng {
namespace fs = std::filesystem;
namespace {
fs::path gRoot = "assets";
// Tried in order and the first regular file wins: with a.json and a.png present, "a" gives a.json.
// The empty entry matches a path that already has its extension.
const char* kExts[] = {"", ".bytes", ".json", ".txt", ".png", ".wav", ".ogg", ".ttf", ".otf"};

bool SafeRelative(std::string_view p) {
  if (p.empty() || p.front() == '/' || p.front() == '\\') return false;
  fs::path rel(p);
  // Whole components are compared, so "a..b" passes while "a/../b" is refused.
  for (auto& part : rel)
    if (part == "..") return false;
  return true;
}
}  // namespace

void Resources::SetRoot(fs::path root) { gRoot = std::move(root); }
const fs::path& Resources::Root() { return gRoot; }

std::optional<fs::path> Resources::Resolve(std::string_view path) {
  if (!SafeRelative(path)) {
    LogOnce(LogLevel::Warning, "Refused resource path outside the assets folder: " + std::string(path));
    return std::nullopt;
  }
  std::error_code ec;
  for (const char* ext : kExts) {
    fs::path p = gRoot / (std::string(path) + ext);
    if (fs::is_regular_file(p, ec)) return p;
  }
  return std::nullopt;
}

std::optional<std::vector<uint8_t>> Resources::LoadBytes(std::string_view path) {
  auto file = Resolve(path);
  if (!file) return std::nullopt;
  std::ifstream in(*file, std::ios::binary | std::ios::ate);
  if (!in) return std::nullopt;
  // Read in one go (fonts and sounds are megabytes); a file whose size cannot be told is read to
  // its end.
  const std::streamoff size = in.tellg();
  if (size < 0 || !in.seekg(0)) {
    // A failed stream ignores seeks and reads until its error state is cleared.
    in.clear();
    in.seekg(0);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  }
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  in.read(reinterpret_cast<char*>(bytes.data()), size);
  bytes.resize(static_cast<size_t>(in.gcount()));
  return bytes;
}

std::optional<std::string> Resources::LoadText(std::string_view path) {
  auto bytes = LoadBytes(path);
  if (!bytes) return std::nullopt;
  return std::string(bytes->begin(), bytes->end());
}

std::vector<std::string> Resources::ListFolder(std::string_view folder) {
  std::vector<std::string> out;
  if (!SafeRelative(folder)) return out;
  std::error_code ec;
  fs::path dir = gRoot / std::string(folder);
  if (!fs::is_directory(dir, ec)) return out;
  for (auto& e : fs::directory_iterator(dir, ec)) {
    if (!e.is_regular_file()) continue;
    out.push_back(std::string(folder) + "/" + e.path().stem().string());
  }
  std::sort(out.begin(), out.end());
  // x.json and x.png both give the stem x; sorting has put such duplicates side by side, as unique
  // needs.
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

}  // namespace eng
