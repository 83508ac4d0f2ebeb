// Builds the stage sources under content/stages/ into the encrypted stage map assets, the map
// table and the stage table. Any fault the stage-map check finds stops the build.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "board/StageMap.h"

// Returns 2 for missing arguments and 1 for stages that do not compile or a file that cannot be
// written. Compile errors are all printed before it stops, and nothing has been written by then.
int main(int argc, char** argv) {
  std::string src, out, stamp;
  // Arguments are read in pairs of name and value; a pair with an unknown name is passed over.
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i];
    if (a == "--src") src = argv[i + 1];
    else if (a == "--out") out = argv[i + 1];
    else if (a == "--stamp") stamp = argv[i + 1];
  }
  if (src.empty() || out.empty()) {
    std::cerr << "usage: gh_stagegen --src DIR --out ASSETS_DIR [--stamp FILE]\n";
    return 2;
  }
  const auto content = stagemap::CompileStageFolder(src);
  if (!content.errors.empty()) {
    for (const auto& e : content.errors) std::cerr << src << "/" << e << "\n";
    return 1;
  }
  namespace fs = std::filesystem;
  for (const auto& [path, bytes] : stagemap::StageContentAssets(content)) {
    const fs::path file = fs::path(out) / (path + ".bytes");
    fs::create_directories(file.parent_path());
    std::ofstream o(file, std::ios::binary | std::ios::trunc);
    o.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Also true when the file could not be opened, since writing to such a stream leaves it
    // failed.
    if (!o) {
      std::cerr << "cannot write " << file << "\n";
      return 1;
    }
  }
  // Comes after the last asset, so a build that failed leaves the stamp as it was.
  if (!stamp.empty()) std::ofstream(stamp) << content.maps.size() << " maps, " << content.stages.size() << " stages\n";
  std::cout << "stage maps: " << content.maps.size() << " maps, " << content.stages.size() << " stages\n";
  return 0;
}
