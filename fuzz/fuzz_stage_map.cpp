// One stage map asset (after decryption: its rows of cells) read into a map and checked, as the
// board build gets it.
#include <string>

#include "board/StageMap.h"
#include "data/TextRows.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLogs();
  if (fuzz::SeedOut()) {
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(fuzz::Assets() / "Table", ec)) {
      const std::string name = e.path().filename().string();
      if (name.size() > 10 && name[0] == 'M' && name.ends_with("_Kor.bytes") && name.rfind("MapData", 0) != 0)
        if (auto rows = fuzz::DecryptedAsset(e.path())) fuzz::WriteSeed(name, *rows);
    }
    std::exit(0);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto rows = textrows::SplitRows(fuzz::Text(data, size));
  MapTable maps;
  MapData map;
  map.mName = "M1_01";
  if (maps.GetMapCellData(map, [&](const std::string&) { return std::optional<std::vector<tabletext::Row>>(rows); })) {
    (void)stagemap::CheckMap(map);
    for (int i = 0; i < 81; ++i) (void)stagemap::GoldBarParentIndex(map, i);
  }
  return 0;
}
