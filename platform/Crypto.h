#pragma once
// Digest and cipher helpers shared by the game and the asset tools (one implementation each).
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// MD5 of the bytes of `text` as 32 lower-case hex digits.
std::string Md5Hex(std::string_view text);

// DES in CBC mode with PKCS7 padding; the 8-byte key is also the IV. The result is always a
// whole number of 8-byte blocks (at least one). A key that is not exactly 8 bytes is refused:
// the result is empty and the refusal is logged.
std::vector<std::uint8_t> DesCbcEncrypt(std::string_view plain, std::string_view key8);

// The reverse of DesCbcEncrypt. nullopt when the key is not 8 bytes, the input is empty or not a
// whole number of blocks, or the padding is wrong (which is what a wrong key gives, almost always).
std::optional<std::string> DesCbcDecrypt(std::span<const std::uint8_t> cipher, std::string_view key8);
std::optional<std::string> DesCbcDecrypt(std::string_view cipher, std::string_view key8);

}  // namespace platform
