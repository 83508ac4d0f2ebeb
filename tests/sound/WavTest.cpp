/*
 * Checks the encoder's bytes field by field, reads them back through the decoder, then damages a
 * good file in one place at a time and expects each copy to be refused with a reason. The fixed
 * offsets assume a 44-byte header with the samples right behind it.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Wav.h"

using gh::sfx::decodeWav;
using gh::sfx::encodeWav;
using gh::sfx::WavData;

namespace {

// Reads little-endian whatever the host's byte order. Bytes are widened before shifting, as a high
// byte shifted by 24 could overflow int. The caller must make sure that at + 3 is inside the
// buffer.
uint32_t u32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}
uint16_t u16(const std::vector<uint8_t>& b, size_t at) { return uint16_t(b[at] | b[at + 1] << 8); }

}  // namespace

TEST(Wav, HeaderFieldsAreThoseOfMono16BitPcm) {
    const std::vector<int16_t> s{0, 1, -1, 32767, -32767};
    const std::vector<uint8_t> b = encodeWav(s, 22050);
    // Stops the test on a wrong size, so the fixed offsets below cannot read past the end.
    ASSERT_EQ(b.size(), 44u + 10u);
    EXPECT_EQ(std::memcmp(b.data(), "RIFF", 4), 0);
    // The RIFF size leaves out its own 8-byte chunk header: 54 - 8 = 46.
    EXPECT_EQ(u32(b, 4), b.size() - 8);
    EXPECT_EQ(std::memcmp(b.data() + 8, "WAVEfmt ", 8), 0);
    EXPECT_EQ(u32(b, 16), 16u);     // fmt chunk size
    EXPECT_EQ(u16(b, 20), 1u);      // PCM
    EXPECT_EQ(u16(b, 22), 1u);      // mono
    EXPECT_EQ(u32(b, 24), 22050u);  // sample rate
    EXPECT_EQ(u32(b, 28), 44100u);  // byte rate
    EXPECT_EQ(u16(b, 32), 2u);      // block align
    EXPECT_EQ(u16(b, 34), 16u);     // bits
    EXPECT_EQ(std::memcmp(b.data() + 36, "data", 4), 0);
    EXPECT_EQ(u32(b, 40), 10u);
    EXPECT_EQ(u16(b, 44 + 4), 0xffffu);  // -1, little-endian two's complement
    EXPECT_EQ(u16(b, 44 + 6), 0x7fffu);

    WavData d;
    std::string why;
    ASSERT_TRUE(decodeWav(b, d, &why)) << why;
    EXPECT_EQ(d.sampleRate, 22050);
    EXPECT_EQ(d.channels, 1);
    EXPECT_EQ(d.samples, s);
}

TEST(Wav, DecoderRejectsDamagedFiles) {
    const std::vector<uint8_t> good = encodeWav(std::vector<int16_t>(8, 100), 44100);
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    // Every edit starts from a fresh copy of the good file, so no case inherits another's damage.
    auto damaged = [&](const char* name, auto edit) {
        std::vector<uint8_t> b = good;
        edit(b);
        cases.push_back({name, b});
    };
    damaged("truncated", [](auto& b) { b.resize(30); });
    damaged("bad magic", [](auto& b) { b[0] = 'X'; });
    // The 60-byte file states 52; adding 2 claims two bytes that are not there.
    damaged("riff size", [](auto& b) { b[4] += 2; });
    // The data size goes from 16 to 255 with only 16 bytes left.
    damaged("data overruns", [](auto& b) { b[40] = 0xff; });
    damaged("not pcm", [](auto& b) { b[20] = 3; });
    damaged("8-bit", [](auto& b) { b[34] = 8; });
    damaged("no data chunk", [](auto& b) { b[36] = 'x'; });
    for (const Case& c : cases) {
        WavData d;
        std::string why;
        EXPECT_FALSE(decodeWav(c.bytes, d, &why)) << c.name;
        EXPECT_FALSE(why.empty()) << c.name;
    }
}
