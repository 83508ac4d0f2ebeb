#pragma once
// The game's way of keeping a value across runs. Every value is written in plain under
// "GULLHAVEN_" + key in the platform preference store, beside two check entries:
// <stored key>_encryption_check (an MD5 digest over the type word, the private key, one entry of
// the key list and the value text) and <stored key>_used_key (the index of that entry). A read
// whose check fails gives the caller's default.
//
// A value and its two check entries are written in one call with no commit in between, so they
// always land in the same commit of the store.
#include <string>
#include <string_view>

class EncryptedPlayerPrefs {
 public:
  static constexpr int kKeyListSize = 143;

  static void SetInt(const std::string& key, int value);
  static void SetFloat(const std::string& key, float value);
  static void SetString(const std::string& key, const std::string& value);

  static int GetInt(const std::string& key, int defaultValue);
  static float GetFloat(const std::string& key, float defaultValue);
  static std::string GetString(const std::string& key, const std::string& defaultValue);
  static int GetInt(const std::string& key) { return GetInt(key, 0); }
  static float GetFloat(const std::string& key) { return GetFloat(key, 0.0f); }
  static std::string GetString(const std::string& key) { return GetString(key, std::string()); }

  // True when the stored value exists; the check entries are not consulted.
  static bool HasKey(const std::string& key);
  // Removes the value and both check entries.
  static void DeleteKey(const std::string& key);
  // Clears the whole platform store, including entries written there directly.
  static void DeleteAll();

  // MD5 as 32 lower-case hex digits.
  static std::string Md5(std::string_view strToEncrypt);
  // `key` is the stored (prefixed) key; `type` is "int", "float" or "string".
  static void SaveEncryption(const std::string& key, const std::string& type, const std::string& value);
  static bool CheckEncryption(const std::string& key, const std::string& type, const std::string& value);

  // "GULLHAVEN_" + key.
  static std::string StoredKey(const std::string& key);
  // The text of a float that enters the digest: floor(value × 1000) in general format.
  static std::string FloatValueText(float value);
};
