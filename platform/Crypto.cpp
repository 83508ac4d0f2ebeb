/*
 * Makes MD5 digests as hex text and encrypts or decrypts bytes with DES in CBC mode, using Nettle.
 * Both directions set the key through SetKey and start the chain from the same eight key bytes, so
 * data can be read back only if key, starting block and padding agree on both sides. Refused input
 * gives an empty vector or nullopt.
 */
#include "platform/Crypto.h"

#include <nettle/cbc.h>
#include <nettle/des.h>
#include <nettle/md5.h>

#include <cstring>

#include "platform/Log.h"

namespace platform {

std::string Md5Hex(std::string_view text) {
  md5_ctx ctx;
  md5_init(&ctx);
  md5_update(&ctx, text.size(), reinterpret_cast<const uint8_t*>(text.data()));
  uint8_t digest[MD5_DIGEST_SIZE];
  md5_digest(&ctx, MD5_DIGEST_SIZE, digest);
  static const char kHex[] = "0123456789abcdef";
  std::string out(2 * MD5_DIGEST_SIZE, '0');
  for (size_t i = 0; i < MD5_DIGEST_SIZE; ++i) {
    // The high half of the byte comes first, so 0x3f becomes "3f".
    out[2 * i] = kHex[digest[i] >> 4];
    out[2 * i + 1] = kHex[digest[i] & 0x0f];
  }
  return out;
}

namespace {

// DES ignores the low bit of every key byte (the parity bit), so any 8 bytes make a usable key.
// des_set_key reports the handful of weak keys by returning 0 but sets the schedule all the same;
// they still encrypt and decrypt consistently, so they are accepted.
bool SetKey(des_ctx& ctx, std::string_view key8) {
  if (key8.size() != DES_KEY_SIZE) return false;
  (void)des_set_key(&ctx, reinterpret_cast<const uint8_t*>(key8.data()));
  return true;
}

// Nettle's CBC functions call the cipher with an untyped context; this wrapper and the next
// restore its type.
void DesEncrypt(const void* ctx, size_t length, uint8_t* dst, const uint8_t* src) {
  des_encrypt(static_cast<const des_ctx*>(ctx), length, dst, src);
}

void DesDecrypt(const void* ctx, size_t length, uint8_t* dst, const uint8_t* src) {
  des_decrypt(static_cast<const des_ctx*>(ctx), length, dst, src);
}

}  // namespace

std::vector<std::uint8_t> DesCbcEncrypt(std::string_view plain, std::string_view key8) {
  des_ctx ctx;
  if (!SetKey(ctx, key8)) {
    Log(kLogError, "DES encrypt refused: the key must be 8 bytes, got " + std::to_string(key8.size()));
    return {};
  }
  // Padding is 1 to 8 bytes, each holding the padding length: 5 bytes of text get three bytes of
  // 3, and 8 bytes get a whole extra block of 8s. Even empty text thus yields one block.
  const size_t pad = DES_BLOCK_SIZE - plain.size() % DES_BLOCK_SIZE;
  std::vector<std::uint8_t> buf(plain.size() + pad, static_cast<std::uint8_t>(pad));
  if (!plain.empty()) std::memcpy(buf.data(), plain.data(), plain.size());
  uint8_t iv[DES_BLOCK_SIZE];
  // A copy is needed because cbc_encrypt overwrites the vector as it goes.
  std::memcpy(iv, key8.data(), DES_BLOCK_SIZE);
  std::vector<std::uint8_t> out(buf.size());
  cbc_encrypt(&ctx, &DesEncrypt, DES_BLOCK_SIZE, iv, buf.size(),
              out.data(), buf.data());
  return out;
}

std::optional<std::string> DesCbcDecrypt(std::span<const std::uint8_t> cipher, std::string_view key8) {
  des_ctx ctx;
  if (!SetKey(ctx, key8)) return std::nullopt;
  // Encryption yields at least one whole block, so other lengths are refused; this also guarantees
  // that out.back() below exists.
  if (cipher.empty() || cipher.size() % DES_BLOCK_SIZE != 0) return std::nullopt;
  uint8_t iv[DES_BLOCK_SIZE];
  std::memcpy(iv, key8.data(), DES_BLOCK_SIZE);
  std::string out(cipher.size(), '\0');
  cbc_decrypt(&ctx, &DesDecrypt, DES_BLOCK_SIZE, iv, cipher.size(),
              reinterpret_cast<uint8_t*>(out.data()), cipher.data());
  // Read as unsigned so that bytes above 127 do not turn negative. A last byte of 3 means the last
  // three bytes must all be 3.
  const unsigned pad = static_cast<unsigned char>(out.back());
  if (pad < 1 || pad > DES_BLOCK_SIZE) return std::nullopt;
  for (size_t i = out.size() - pad; i < out.size(); ++i) {
    if (static_cast<unsigned char>(out[i]) != pad) return std::nullopt;
  }
  out.resize(out.size() - pad);
  return out;
}

// Views the same bytes as unsigned without copying them, for callers that hold the cipher data as
// text.
std::optional<std::string> DesCbcDecrypt(std::string_view cipher, std::string_view key8) {
  return DesCbcDecrypt(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(cipher.data()),
                                                     cipher.size()),
                       key8);
}

}  // namespace platform
