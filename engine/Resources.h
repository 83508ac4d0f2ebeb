#pragma once
// Resources by path from the built assets folder. A resource path has no extension
// ("Table/Message_Kor"); the file may carry one of the known extensions.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class Resources {
 public:
  static void SetRoot(std::filesystem::path root);
  static const std::filesystem::path& Root();
  // The file behind a resource path, or nothing. Paths that leave the assets folder
  // (absolute, "..") are refused.
  static std::optional<std::filesystem::path> Resolve(std::string_view path);
  static std::optional<std::vector<uint8_t>> LoadBytes(std::string_view path);
  static std::optional<std::string> LoadText(std::string_view path);
  static bool Exists(std::string_view path) { return Resolve(path).has_value(); }
  // Resource paths (without extension) of every file directly in a folder, sorted.
  static std::vector<std::string> ListFolder(std::string_view folder);
};

}  // namespace eng
