#pragma once
// Tiny WAV files written into a temporary assets folder for the sound tests.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "engine/Resources.h"

namespace audiotest {

inline void Put16(std::vector<uint8_t>& b, uint16_t v) {
  b.push_back(v & 0xff);
  b.push_back(v >> 8);
}
inline void Put32(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back((v >> (8 * i)) & 0xff);
}

// A 16-bit PCM WAV of `seconds` of a quiet square wave.
inline std::vector<uint8_t> MakeWav(double seconds, int rate = 8000, int channels = 1) {
  const uint32_t frames = static_cast<uint32_t>(seconds * rate + 0.5);
  const uint32_t dataBytes = frames * channels * 2;
  std::vector<uint8_t> b;
  b.insert(b.end(), {'R', 'I', 'F', 'F'});
  Put32(b, 36 + dataBytes);
  b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  Put32(b, 16);
  Put16(b, 1);
  Put16(b, static_cast<uint16_t>(channels));
  Put32(b, rate);
  Put32(b, rate * channels * 2);
  Put16(b, static_cast<uint16_t>(channels * 2));
  Put16(b, 16);
  b.insert(b.end(), {'d', 'a', 't', 'a'});
  Put32(b, dataBytes);
  for (uint32_t i = 0; i < frames * channels; ++i) Put16(b, static_cast<uint16_t>((i / 20) % 2 ? 1000 : -1000));
  return b;
}

// A temporary assets root for one test; the previous root comes back afterwards.
class TempAssets {
 public:
  TempAssets() : old_(eng::Resources::Root()) {
    std::random_device rd;
    root_ = std::filesystem::temp_directory_path() / ("gh_audio_" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(root_);
    eng::Resources::SetRoot(root_);
  }
  ~TempAssets() {
    eng::Resources::SetRoot(old_);
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  // Writes a file under a resource path (extension included).
  void Write(const std::string& relPath, const std::vector<uint8_t>& bytes) const {
    auto p = root_ / relPath;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }
  void Clip(const std::string& resourcePath, double seconds, int rate = 8000, int channels = 1) const {
    Write(resourcePath + ".wav", MakeWav(seconds, rate, channels));
  }

 private:
  std::filesystem::path old_, root_;
};

}  // namespace audiotest
