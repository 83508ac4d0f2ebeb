#include <gtest/gtest.h>

#include "platform/Crypto.h"
#include "platform/Log.h"

namespace {

std::string Hex(const std::vector<std::uint8_t>& b, size_t n) {
  static const char k[] = "0123456789abcdef";
  std::string s;
  for (size_t i = 0; i < n && i < b.size(); ++i) {
    s += k[b[i] >> 4];
    s += k[b[i] & 15];
  }
  return s;
}

std::string AsBytes(const std::vector<std::uint8_t>& b) { return std::string(b.begin(), b.end()); }

TEST(PlatformCrypto, Md5KnownVectors) {
  const std::pair<const char*, const char*> cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"The quick brown fox jumps over the lazy dog", "9e107d9d372bb6826bd81d3542a419d6"},
      {"\xed\x95\x9c\xea\xb8\x80", "52b8c54ab4ea672ee6cdfdfef0a31db4"},  // UTF-8 bytes
  };
  for (const auto& [text, hex] : cases) EXPECT_EQ(platform::Md5Hex(text), hex) << text;
}

TEST(PlatformCrypto, DesKnownAnswer) {
  // The classic DES example: key 133457799BBCDFF1 enciphers 0123456789ABCDEF to 85E813540F0AB405.
  // With the key as IV, the first CBC block of (P xor key) is that same block.
  const std::string key("\x13\x34\x57\x79\x9b\xbc\xdf\xf1", 8);
  const unsigned char p[8] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef};
  std::string plain(8, '\0');
  for (int i = 0; i < 8; ++i) plain[i] = static_cast<char>(p[i] ^ static_cast<unsigned char>(key[i]));
  const auto c = platform::DesCbcEncrypt(plain, key);
  ASSERT_EQ(c.size(), 16u);  // a whole block of padding follows
  EXPECT_EQ(Hex(c, 8), "85e813540f0ab405");
  EXPECT_EQ(platform::DesCbcDecrypt(c, key), plain);
}

TEST(PlatformCrypto, DesRoundTripsWithPadding) {
  const std::string key = "qvmlrz7k";
  for (size_t n : {0u, 1u, 7u, 8u, 9u, 15u, 16u, 100u}) {
    std::string plain;
    for (size_t i = 0; i < n; ++i) plain += static_cast<char>('A' + i % 26);
    const auto c = platform::DesCbcEncrypt(plain, key);
    EXPECT_EQ(c.size(), (n / 8 + 1) * 8) << n;
    EXPECT_EQ(platform::DesCbcDecrypt(c, key), plain) << n;
    EXPECT_EQ(platform::DesCbcDecrypt(std::string_view(AsBytes(c)), key), plain) << n;
  }
  // Text with tabs, line ends and multi-byte characters, as a table holds.
  const std::string table = "1\tMsg_OK\t\xed\x99\x95\xec\x9d\xb8|\xeb\x8b\xa4\xec\x9d\x8c\r\n2\tx\n";
  EXPECT_EQ(platform::DesCbcDecrypt(platform::DesCbcEncrypt(table, key), key), table);
  // Weak keys are still usable keys.
  const std::string weak("\x01\x01\x01\x01\x01\x01\x01\x01", 8);
  EXPECT_EQ(platform::DesCbcDecrypt(platform::DesCbcEncrypt(table, weak), weak), table);
}

TEST(PlatformCrypto, DesFailsCleanly) {
  platform::LogHookFn saved = platform::LogHook;
  platform::LogHook = nullptr;
  const std::string key = "qvmlrz7k";
  const std::string plain = "Stage\t1\t25\tmap_001\n";
  const auto c = platform::DesCbcEncrypt(plain, key);
  ASSERT_EQ(c.size(), 24u);
  const std::string bytes = AsBytes(c);

  EXPECT_FALSE(platform::DesCbcDecrypt(c, "qvmlrz7x"));             // wrong key: bad padding
  EXPECT_FALSE(platform::DesCbcDecrypt(bytes.substr(0, 23), key));  // torn: not whole blocks
  EXPECT_FALSE(platform::DesCbcDecrypt(bytes.substr(0, 16), key));  // last block lost
  EXPECT_FALSE(platform::DesCbcDecrypt(std::string_view(), key));   // empty
  EXPECT_FALSE(platform::DesCbcDecrypt(c, "short"));
  EXPECT_FALSE(platform::DesCbcDecrypt(c, "ninechars"));
  EXPECT_TRUE(platform::DesCbcEncrypt(plain, "short").empty());
  platform::LogHook = saved;
}

}  // namespace
