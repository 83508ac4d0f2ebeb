// A script of scripted input (--script FILE): parsed as the game parses it.
#include <string>

#include "engine/ScriptInput.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLogs();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  (void)eng::ScriptInput::Parse(fuzz::Text(data, size), error);
  return 0;
}
