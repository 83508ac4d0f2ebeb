// An encrypted text table asset as it ships (DES-CBC under the build's key): decrypted, split into
// rows and read as the message, stage and map tables.
#include <span>

#include "board/StageMap.h"
#include "board/TableText.h"
#include "data/MessageTable.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLogs();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  TextAsset asset{"Table/Fuzz", std::vector<uint8_t>(data, data + size)};
  MessageTable messages;
  messages.LoadFile(asset);
  StageTable stages;
  stages.LoadFile(asset);
  if (auto rows = tabletext::DecryptRows(bytes)) {
    MapTable maps;
    maps.SetRows(*rows, [&](const std::string&) { return std::optional<std::vector<tabletext::Row>>(*rows); });
  }
  return 0;
}
