/*
 * Turns 16-bit mono samples into the bytes of a RIFF/WAVE file and reads such bytes back. The put
 * helpers append little-endian values to a byte vector; encodeWav uses them to build a 44-byte
 * header followed by the samples, and writeWav sends the result to disk. decodeWav walks the
 * chunks of a byte buffer and checks sizes before it reads. Failures come back as false with an
 * optional message.
 */
#include "Wav.h"

#include <cstring>
#include <fstream>

namespace gh::sfx {
namespace {

// Low byte first whatever the machine: 0x1234 is stored as 34 12.
void put16(std::vector<uint8_t>& b, uint32_t v) {
    b.push_back(static_cast<uint8_t>(v & 0xff));
    b.push_back(static_cast<uint8_t>((v >> 8) & 0xff));
}
void put32(std::vector<uint8_t>& b, uint32_t v) {
    put16(b, v & 0xffff);
    put16(b, v >> 16);
}
void putTag(std::vector<uint8_t>& b, const char* tag) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(tag[i]));
}

uint32_t get16(const uint8_t* p) { return uint32_t(p[0]) | (uint32_t(p[1]) << 8); }
uint32_t get32(const uint8_t* p) { return get16(p) | (get16(p + 2) << 16); }

// Returns false so that callers can report and leave in one statement; a null errorText just drops
// the message.
bool fail(std::string* errorText, const char* why) {
    if (errorText) *errorText = why;
    return false;
}

}  // namespace

std::vector<uint8_t> encodeWav(const std::vector<int16_t>& samples, int sampleRate) {
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::vector<uint8_t> b;
    b.reserve(44 + dataBytes);
    putTag(b, "RIFF");
    // The RIFF size leaves out its own tag and size field, hence 44 - 8 = 36 plus the data.
    put32(b, 36 + dataBytes);
    putTag(b, "WAVE");
    putTag(b, "fmt ");
    put32(b, 16);                                  // fmt chunk size
    put16(b, 1);                                   // PCM
    put16(b, 1);                                   // mono
    put32(b, static_cast<uint32_t>(sampleRate));
    put32(b, static_cast<uint32_t>(sampleRate) * 2);  // byte rate
    put16(b, 2);                                   // block align
    put16(b, 16);                                  // bits per sample
    putTag(b, "data");
    put32(b, dataBytes);
    for (int16_t s : samples) put16(b, static_cast<uint16_t>(s));
    return b;
}

bool writeWav(const std::filesystem::path& path, const std::vector<int16_t>& samples, int sampleRate,
              std::string* errorText) {
    const std::vector<uint8_t> bytes = encodeWav(samples, sampleRate);
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (!f) return fail(errorText, "cannot open for writing");
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!f) return fail(errorText, "write failed");
    return true;
}

// Fills out while it reads, so after a failure it may hold partial values and should not be used.
bool decodeWav(const std::vector<uint8_t>& bytes, WavData& out, std::string* errorText) {
    const size_t n = bytes.size();
    if (n < 12) return fail(errorText, "shorter than a RIFF header");
    const uint8_t* p = bytes.data();
    if (std::memcmp(p, "RIFF", 4) != 0 || std::memcmp(p + 8, "WAVE", 4) != 0)
        return fail(errorText, "not a RIFF/WAVE file");
    if (get32(p + 4) + 8 != n) return fail(errorText, "RIFF size does not match the file size");

    bool haveFmt = false, haveData = false;
    size_t pos = 12;
    while (pos + 8 <= n) {
        const uint32_t size = get32(p + pos + 4);
        const size_t body = pos + 8;
        // The loop condition ensures body <= n, so the subtraction cannot wrap around.
        if (size > n - body) return fail(errorText, "chunk overruns the file");
        if (std::memcmp(p + pos, "fmt ", 4) == 0) {
            if (size < 16) return fail(errorText, "fmt chunk too small");
            if (get16(p + body) != 1) return fail(errorText, "not PCM");
            out.channels = static_cast<int>(get16(p + body + 2));
            out.sampleRate = static_cast<int>(get32(p + body + 4));
            const uint32_t byteRate = get32(p + body + 8);
            const uint32_t align = get16(p + body + 12);
            out.bitsPerSample = static_cast<int>(get16(p + body + 14));
            if (out.channels < 1 || out.bitsPerSample != 16) return fail(errorText, "not 16-bit PCM");
            // Two bytes per sample and channel: stereo at 44100 Hz needs align 4 and byte rate
            // 176400.
            if (align != uint32_t(out.channels) * 2 || byteRate != uint32_t(out.sampleRate) * align)
                return fail(errorText, "inconsistent block align or byte rate");
            haveFmt = true;
        } else if (std::memcmp(p + pos, "data", 4) == 0) {
            if (!haveFmt) return fail(errorText, "data chunk before fmt chunk");
            if (size % 2 != 0) return fail(errorText, "odd data size");
            // Counts samples over all channels, still interleaved. A second data chunk would
            // replace the first.
            out.samples.resize(size / 2);
            for (size_t i = 0; i < out.samples.size(); ++i)
                out.samples[i] = static_cast<int16_t>(get16(p + body + 2 * i));
            haveData = true;
        }
        // Chunks start at even offsets, so an odd size is followed by a pad byte: size 3 advances
        // by 4. Unknown chunks are skipped the same way.
        pos = body + size + (size & 1);
    }
    if (!haveFmt) return fail(errorText, "no fmt chunk");
    if (!haveData) return fail(errorText, "no data chunk");
    return true;
}

}  // namespace gh::sfx
