// settings.json in the data folder, read under an empty command line and under one that sets
// every key the file may hold.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/Settings.h"
#include "fuzz/FuzzSupport.h"

namespace {
std::filesystem::path gDir;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLogs();
  const std::filesystem::path shm = std::filesystem::exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
  gDir = shm / ("gh_fuzz_settings_" + std::to_string(::getpid()));
  std::filesystem::create_directories(gDir);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  {
    std::ofstream out(gDir / "settings.json", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  (void)ParseSettings({"--data-dir", gDir.string()}, "/exe");
  (void)ParseSettings({"--data-dir", gDir.string(), "--headless", "--fixed-step", "--seed", "3", "--now",
                       "2026-01-01 00:00:00", "--assets", "/a"},
                      "/exe");
  return 0;
}
