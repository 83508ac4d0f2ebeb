// 16-bit PCM mono WAV files: the only format the sound generator writes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace gh::sfx {

struct WavData {
    int sampleRate = 0;
    int channels = 0;
    int bitsPerSample = 0;
    std::vector<int16_t> samples;  // interleaved when channels > 1
};

// The complete file image (44-byte RIFF header followed by the samples, little-endian).
std::vector<uint8_t> encodeWav(const std::vector<int16_t>& samples, int sampleRate);

// Writes the file; returns false (and leaves errorText set) when it cannot be written.
bool writeWav(const std::filesystem::path& path, const std::vector<int16_t>& samples, int sampleRate,
              std::string* errorText = nullptr);

// Parses a PCM WAV image. Returns false with a reason for anything that is not a well-formed
// uncompressed 16-bit file (bad magic, missing chunks, sizes that overrun the image).
bool decodeWav(const std::vector<uint8_t>& bytes, WavData& out, std::string* errorText = nullptr);

}  // namespace gh::sfx
