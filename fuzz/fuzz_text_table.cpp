// The decrypted form of the text tables: rows of tab-separated cells read into the message, stage
// and map tables (the map table reading each map's stage map asset from the same input, after a
// line holding only "---").
#include <cstdlib>
#include <string>

#include "board/StageMap.h"
#include "data/MessageTable.h"
#include "data/TextRows.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLogs();
  if (fuzz::SeedOut()) {
    const auto table = fuzz::Assets() / "Table";
    for (const char* t : {"Message_Eng", "Message_Kor", "StageData_Kor"})
      if (auto rows = fuzz::DecryptedAsset(table / (std::string(t) + ".bytes"))) fuzz::WriteSeed(t, *rows);
    auto maps = fuzz::DecryptedAsset(table / "MapData_Kor.bytes");
    auto map = fuzz::DecryptedAsset(table / "M1_01_Kor.bytes");
    if (maps && map) fuzz::WriteSeed("MapData_Kor", *maps + "\n---\n" + *map);
    std::exit(0);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text = fuzz::Text(data, size);
  MessageTable messages;
  messages.ParseString(text);
  messages.SetData();
  messages.SetLanguageData("Eng");

  const size_t cut = text.find("\n---\n");
  const std::string table = text.substr(0, cut);
  const std::string asset = cut == std::string::npos ? std::string() : text.substr(cut + 5);
  const auto rows = textrows::SplitRows(table);
  StageTable stages;
  stages.SetRows(rows);
  MapTable maps;
  const auto assetRows = textrows::SplitRows(asset);
  maps.SetRows(rows, [&](const std::string&) { return std::optional<std::vector<tabletext::Row>>(assetRows); });
  for (const auto& [name, map] : maps.GetDic()) (void)stagemap::CheckMap(map);
  (void)stagemap::CheckStages(std::vector<StageData>(), maps.GetDic());
  return 0;
}
