/*
 * Keeps ints, floats and strings in the platform store in a form that a later read can verify. A
 * setter writes the plain value under the prefixed key, then passes the value's text to
 * SaveEncryption, which records a digest and the index used for it. A getter reads the value,
 * turns it into text the same way and lets CheckEncryption rebuild the digest. Setter and getter
 * of a type must therefore agree on the type word and the text form, or the read falls back to the
 * default.
 */
#include "core/EncryptedPlayerPrefs.h"

#include <cmath>
#include <cstdio>
#include <random>

#include "core/Constant.h"
#include "core/PrefsSettings.h"
#include "platform/Crypto.h"
#include "platform/PrefStore.h"

// DrawKeyIndex and CheckEncryption take their limits from kKeyListSize, while DigestInput indexes
// the list itself without a check, so the two sizes have to match.
static_assert(gh::kPrefsKeyList.size() == EncryptedPlayerPrefs::kKeyListSize);

namespace {

const char* const kCheckSuffix = "_encryption_check";
const char* const kIndexSuffix = "_used_key";

// The key-list index of each write comes from its own stream: it is not gameplay and must not
// move the gameplay random stream.
int DrawKeyIndex() {
  static std::mt19937 stream{std::random_device{}()};
  std::uniform_int_distribution<int> dist(0, EncryptedPlayerPrefs::kKeyListSize - 1);
  return dist(stream);
}

// For type "int", index 5 and value 42 the result is int_, the private key, _, list entry 5, then
// _42. The index must already be in range. Changing the order or the separators makes every value
// stored earlier fail its check.
std::string DigestInput(const std::string& type, int index, const std::string& value) {
  std::string s;
  s.reserve(type.size() + value.size() + 64);
  s += type;
  s += '_';
  s += gh::kPrefsPrivateKey;
  s += '_';
  s += gh::kPrefsKeyList[static_cast<size_t>(index)];
  s += '_';
  s += value;
  return s;
}

}  // namespace

std::string EncryptedPlayerPrefs::StoredKey(const std::string& key) {
  return std::string(Constant::REGISTRY_PLUSNAME) + key;
}

std::string EncryptedPlayerPrefs::FloatValueText(float value) {
  // The product is taken in float, as the value is kept.
  const float scaled = value * 1000.0f;
  // Rounds down, so 1.5 gives "1500", 0.0004 gives "0" and -0.0004 gives "-1".
  const float f = std::floor(scaled);
  if (std::isnan(f)) return "NaN";
  // A large finite value also ends here when the multiplication by 1000 overflows float.
  if (std::isinf(f)) return f > 0 ? "Infinity" : "-Infinity";
  // Catches negative zero too, which the format below would print as "-0".
  if (f == 0.0f) return "0";
  char buf[48];
  if (std::fabs(f) < 1e15f) {
    std::snprintf(buf, sizeof buf, "%.0f", static_cast<double>(f));
  } else {
    // Nine significant digits are enough to tell any two floats apart.
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(f));
  }
  return buf;
}

std::string EncryptedPlayerPrefs::Md5(std::string_view strToEncrypt) { return platform::Md5Hex(strToEncrypt); }

void EncryptedPlayerPrefs::SaveEncryption(const std::string& key, const std::string& type,
                                          const std::string& value) {
  const int index = DrawKeyIndex();
  platform::PrefStore& store = platform::Prefs();
  // The digest and the index saved next must come from the same draw, since the check rebuilds the
  // digest from the saved index.
  store.SetString(key + kCheckSuffix, Md5(DigestInput(type, index, value)));
  store.SetInt(key + kIndexSuffix, index);
}

bool EncryptedPlayerPrefs::CheckEncryption(const std::string& key, const std::string& type,
                                           const std::string& value) {
  const platform::PrefStore& store = platform::Prefs();
  const int index = store.GetInt(key + kIndexSuffix, 0);
  // A missing index reads as 0 and passes this test, so the lookup of the digest entry below is
  // what rejects a key without check entries.
  if (index < 0 || index >= kKeyListSize) return false;
  const std::string checkKey = key + kCheckSuffix;
  if (!store.HasKey(checkKey)) return false;
  // A check entry of another type reads as "" and so fails.
  return store.GetString(checkKey, std::string()) == Md5(DigestInput(type, index, value));
}

void EncryptedPlayerPrefs::SetInt(const std::string& key, int value) {
  const std::string stored = StoredKey(key);
  platform::Prefs().SetInt(stored, value);
  SaveEncryption(stored, "int", std::to_string(value));
}

void EncryptedPlayerPrefs::SetFloat(const std::string& key, float value) {
  const std::string stored = StoredKey(key);
  platform::Prefs().SetFloat(stored, value);
  SaveEncryption(stored, "float", FloatValueText(value));
}

void EncryptedPlayerPrefs::SetString(const std::string& key, const std::string& value) {
  const std::string stored = StoredKey(key);
  platform::Prefs().SetString(stored, value);
  SaveEncryption(stored, "string", value);
}

int EncryptedPlayerPrefs::GetInt(const std::string& key, int defaultValue) {
  const std::string stored = StoredKey(key);
  // With nothing stored this yields the default, and the failed check then returns that same
  // default. A value written by SetFloat fails here as well, because its digest holds another type
  // word.
  const int value = platform::Prefs().GetInt(stored, defaultValue);
  return CheckEncryption(stored, "int", std::to_string(value)) ? value : defaultValue;
}

float EncryptedPlayerPrefs::GetFloat(const std::string& key, float defaultValue) {
  const std::string stored = StoredKey(key);
  const float value = platform::Prefs().GetFloat(stored, defaultValue);
  return CheckEncryption(stored, "float", FloatValueText(value)) ? value : defaultValue;
}

std::string EncryptedPlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
  const std::string stored = StoredKey(key);
  std::string value = platform::Prefs().GetString(stored, defaultValue);
  return CheckEncryption(stored, "string", value) ? value : defaultValue;
}

// True does not promise that a getter returns the stored value, as its check can still fail.
bool EncryptedPlayerPrefs::HasKey(const std::string& key) { return platform::Prefs().HasKey(StoredKey(key)); }

void EncryptedPlayerPrefs::DeleteKey(const std::string& key) {
  const std::string stored = StoredKey(key);
  platform::PrefStore& store = platform::Prefs();
  store.DeleteKey(stored);
  store.DeleteKey(stored + kCheckSuffix);
  store.DeleteKey(stored + kIndexSuffix);
}

void EncryptedPlayerPrefs::DeleteAll() { platform::Prefs().DeleteAll(); }
