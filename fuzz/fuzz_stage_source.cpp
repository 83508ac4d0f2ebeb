// The authored stage sources in content/stages: a map source file and the stage list, compiled
// as the stage tool does it, and the compiled map written back as asset rows.
#include <string>

#include "board/StageMap.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLogs();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text = fuzz::Text(data, size);
  std::vector<stagemap::SourceError> errors;
  if (auto map = stagemap::CompileMapSource(text, "fuzz.txt", errors)) {
    (void)stagemap::CheckMap(*map);
    (void)stagemap::StageMapAssetRows(*map);
    (void)stagemap::MapRowCells(*map);
  }
  auto stages = stagemap::CompileStageListSource(text, "stages.txt", errors);
  for (const auto& s : stages) (void)stagemap::StageRowCells(s);
  for (const auto& e : errors) (void)e.ToString();
  return 0;
}
