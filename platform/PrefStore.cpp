#include "platform/PrefStore.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

#include "platform/Log.h"

namespace platform {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

PrefStore::FaultHook& CommitFault() {
  static PrefStore::FaultHook hook;
  return hook;
}

std::string ErrnoText() { return std::strerror(errno); }

// Writes all of `data` to `fd`; false on any error.
bool WriteAll(int fd, const std::string& data) {
  const char* p = data.data();
  size_t left = data.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

bool SyncFolder(const fs::path& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

// `text` with every byte that does not start or continue a well-formed UTF-8 sequence replaced
// by U+FFFD; `replaced` counts them.
std::string ValidUtf8(const std::string& text, int& replaced) {
  std::string out;
  out.reserve(text.size());
  replaced = 0;
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  for (size_t i = 0; i < n;) {
    const unsigned c = p[i];
    size_t len = 0;
    unsigned lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    if (c < 0x80) len = 1;
    else if (c >= 0xC2 && c <= 0xDF) len = 2;
    else if (c >= 0xE0 && c <= 0xEF) len = 3, lo = c == 0xE0 ? 0xA0 : 0x80, hi = c == 0xED ? 0x9F : 0xBF;
    else if (c >= 0xF0 && c <= 0xF4) len = 4, lo = c == 0xF0 ? 0x90 : 0x80, hi = c == 0xF4 ? 0x8F : 0xBF;
    bool ok = len > 0 && i + len <= n;
    for (size_t k = 1; ok && k < len; ++k) {
      const unsigned b = p[i + k];
      ok = k == 1 ? (b >= lo && b <= hi) : (b >= 0x80 && b <= 0xBF);
    }
    if (ok) {
      out.append(text, i, len);
      i += len;
    } else {
      out += "\xEF\xBF\xBD";
      ++replaced;
      ++i;
    }
  }
  return out;
}

json FloatToJson(float v) {
  if (std::isnan(v)) return "nan";
  if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
  return static_cast<double>(v);
}

}  // namespace

PrefStore::PrefStore() = default;

PrefStore::PrefStore(fs::path file) : file_(std::move(file)) {}

fs::path PrefStore::TempFile() const {
  if (file_.empty()) return {};
  fs::path t = file_;
  t += ".tmp";
  return t;
}

fs::path PrefStore::LastGoodFile() const {
  if (file_.empty()) return {};
  fs::path t = file_;
  t += ".last";
  return t;
}

void PrefStore::SetCommitFaultForTest(FaultHook hook) { CommitFault() = std::move(hook); }

// ---- reads and writes -------------------------------------------------------------------------

int PrefStore::GetInt(const std::string& key, int def) const {
  auto it = entries_.find(key);
  if (it == entries_.end()) return def;
  if (const int* v = std::get_if<int>(&it->second)) return *v;
  return def;
}

float PrefStore::GetFloat(const std::string& key, float def) const {
  auto it = entries_.find(key);
  if (it == entries_.end()) return def;
  if (const float* v = std::get_if<float>(&it->second)) return *v;
  return def;
}

std::string PrefStore::GetString(const std::string& key, const std::string& def) const {
  auto it = entries_.find(key);
  if (it == entries_.end()) return def;
  if (const std::string* v = std::get_if<std::string>(&it->second)) return *v;
  return def;
}

void PrefStore::SetInt(const std::string& key, int value) {
  entries_[key] = value;
  Touch();
}

void PrefStore::SetFloat(const std::string& key, float value) {
  entries_[key] = value;
  Touch();
}

void PrefStore::SetString(const std::string& key, const std::string& value) {
  entries_[key] = value;
  Touch();
}

bool PrefStore::HasKey(const std::string& key) const { return entries_.count(key) != 0; }

void PrefStore::DeleteKey(const std::string& key) {
  if (entries_.erase(key) != 0) Touch();
}

void PrefStore::DeleteAll() {
  if (!entries_.empty()) Touch();
  entries_.clear();
}

// ---- file form ----------------------------------------------------------------------------------
// {"int": {key: n}, "float": {key: x}, "string": {key: "text"}}; a float that is not finite is
// written as "nan", "inf" or "-inf" so that the file stays valid JSON.

std::string PrefStore::Serialize() const {
  json ints = json::object(), floats = json::object(), strings = json::object();
  for (const auto& [key, value] : entries_) {
    if (const int* i = std::get_if<int>(&value)) {
      ints[key] = *i;
    } else if (const float* f = std::get_if<float>(&value)) {
      floats[key] = FloatToJson(*f);
    } else {
      strings[key] = std::get<std::string>(value);
    }
  }
  json doc = json::object();
  doc["int"] = std::move(ints);
  doc["float"] = std::move(floats);
  doc["string"] = std::move(strings);
  // A string that is not valid UTF-8 gets U+FFFD for its bad bytes rather than failing the commit.
  return doc.dump(1, '\t', false, json::error_handler_t::replace) + "\n";
}

bool PrefStore::Parse(const std::string& text, std::string& why) {
  json doc = json::parse(text, nullptr, false);
  int badBytes = 0;
  if (doc.is_discarded()) {
    // A byte that is not UTF-8 (a flipped bit in a text) costs that text only: it reads with
    // U+FFFD in place and so fails its check entry.
    const std::string repaired = ValidUtf8(text, badBytes);
    if (badBytes > 0) doc = json::parse(repaired, nullptr, false);
  }
  if (doc.is_discarded()) {
    why = "not valid JSON";
    return false;
  }
  if (!doc.is_object()) {
    why = "not a JSON object";
    return false;
  }
  for (auto& [name, section] : doc.items()) {
    if (name != "int" && name != "float" && name != "string") {
      why = "unknown section \"" + name + "\"";
      return false;
    }
    if (!section.is_object()) {
      why = "section \"" + name + "\" is not an object";
      return false;
    }
  }
  std::map<std::string, Value> read;
  int dropped = 0;
  auto drop = [&](const std::string& key, const char* what) {
    ++dropped;
    Log(kLogWarning, "Preference entry \"" + key + "\" in " + file_.string() + " dropped: " + what);
  };
  auto add = [&](const std::string& key, Value v) {
    if (!read.emplace(key, std::move(v)).second) drop(key, "key appears twice");
  };
  if (auto it = doc.find("int"); it != doc.end()) {
    for (auto& [key, v] : it->items()) {
      if (v.is_number_integer()) {
        auto n = v.get<long long>();
        if (v.is_number_unsigned() && v.get<unsigned long long>() >
                                          static_cast<unsigned long long>(std::numeric_limits<int>::max())) {
          drop(key, "integer out of range");
        } else if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) {
          drop(key, "integer out of range");
        } else {
          add(key, static_cast<int>(n));
        }
      } else {
        drop(key, "not an integer");
      }
    }
  }
  if (auto it = doc.find("float"); it != doc.end()) {
    for (auto& [key, v] : it->items()) {
      if (v.is_number()) {
        const double d = v.get<double>();
        if (std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) drop(key, "number out of range");
        else add(key, static_cast<float>(d));
      } else if (v.is_string() && v.get<std::string>() == "nan") {
        add(key, std::numeric_limits<float>::quiet_NaN());
      } else if (v.is_string() && v.get<std::string>() == "inf") {
        add(key, std::numeric_limits<float>::infinity());
      } else if (v.is_string() && v.get<std::string>() == "-inf") {
        add(key, -std::numeric_limits<float>::infinity());
      } else {
        drop(key, "not a number");
      }
    }
  }
  if (auto it = doc.find("string"); it != doc.end()) {
    for (auto& [key, v] : it->items()) {
      if (v.is_string()) {
        add(key, v.get<std::string>());
      } else {
        drop(key, "not a string");
      }
    }
  }
  entries_ = std::move(read);
  if (dropped > 0) why = std::to_string(dropped) + " entries of a wrong type";
  if (badBytes > 0)
    why += (why.empty() ? "" : " and ") + std::to_string(badBytes) + " bytes that are not UTF-8 (read as U+FFFD)";
  return true;
}

namespace {

// <file>.damaged-<unix time>, with a counter added when that name is taken.
fs::path AsideName(const fs::path& file) {
  const auto unixTime = std::chrono::duration_cast<std::chrono::seconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
  fs::path aside = file;
  aside += ".damaged-" + std::to_string(unixTime);
  std::error_code ec;
  for (int n = 1; fs::exists(aside, ec) && n < 1000; ++n) {
    aside = file;
    aside += ".damaged-" + std::to_string(unixTime) + "-" + std::to_string(n);
  }
  return aside;
}

}  // namespace

void PrefStore::KeepAside(const std::string& why) {
  const fs::path aside = AsideName(file_);
  std::error_code ec;
  fs::rename(file_, aside, ec);
  if (ec) {
    ec.clear();
    fs::copy_file(file_, aside, ec);
  }
  if (ec) {
    Log(kLogError, "Preference file " + file_.string() + " is damaged (" + why +
                       ") and could not be kept aside: " + ec.message());
  } else {
    Log(kLogError, "Preference file " + file_.string() + " is damaged (" + why + "); kept as " + aside.string());
  }
}

bool PrefStore::LoadText(const std::string& text) {
  std::string why;
  dirty_ = false;
  if (Parse(text, why)) return true;
  entries_.clear();
  return false;
}

bool PrefStore::ReadFileInto(const fs::path& path, std::string& why) {
  entries_.clear();
  std::ifstream in(path, std::ios::binary);
  std::ostringstream buf;
  if (in) buf << in.rdbuf();
  if (!in || in.bad()) {
    why = "could not be read";
    return false;
  }
  if (!Parse(buf.str(), why)) {
    entries_.clear();
    return false;
  }
  return true;
}

// The current file is damaged or gone: the last good save (the file the last commit replaced)
// takes its place. Entries of a wrong type inside it are dropped as in any load.
bool PrefStore::RestoreLastGood(const std::string& whyCurrent) {
  const fs::path last = LastGoodFile();
  std::error_code ec;
  if (!fs::exists(last, ec)) return false;
  std::string why;
  if (!ReadFileInto(last, why)) {
    Log(kLogError, "Last good save " + last.string() + " is damaged too (" + why + ")");
    return false;
  }
  Log(kLogError, "Preference file " + file_.string() + " " + whyCurrent + "; progress restored from " +
                     last.string() + (why.empty() ? std::string() : " (it has " + why + ")"));
  dirty_ = true;  // the next commit writes the restored progress back as the current file
  return true;
}

PrefStore::LoadResult PrefStore::Load() {
  if (file_.empty()) return LoadResult::NoFile;
  entries_.clear();
  dirty_ = false;
  currentDamaged_ = false;
  std::error_code ec;
  if (!fs::exists(file_, ec)) {
    if (ec) Log(kLogWarning, "Preference file " + file_.string() + ": " + ec.message());
    // A commit stopped between setting the old file aside and putting the new one in place.
    if (RestoreLastGood("is missing")) return LoadResult::Restored;
    return LoadResult::Missing;
  }
  std::string why;
  if (!ReadFileInto(file_, why)) {
    KeepAside(why);
    currentDamaged_ = true;
    if (RestoreLastGood("is damaged (" + why + ")")) return LoadResult::Restored;
    return LoadResult::Damaged;
  }
  if (!why.empty()) {
    // The readable entries are kept; a copy of the file as it was stays beside it.
    const fs::path aside = AsideName(file_);
    fs::copy_file(file_, aside, ec);
    Log(kLogError, "Preference file " + file_.string() + " has " + why + "; those entries read as defaults" +
                       (ec ? std::string() : ", original kept as " + aside.string()));
  }
  return LoadResult::Loaded;
}

// One log line for a run of failed commits (the app retries every frame), then a reminder a
// minute at most.
bool PrefStore::CommitFailed(const std::string& what) {
  constexpr auto kReminder = std::chrono::seconds(60);
  const auto now = std::chrono::steady_clock::now();
  ++failedCommits_;
  if (failedCommits_ == 1) {
    Log(kLogError, "Preferences not saved: " + what + "; the changes are kept and saving is retried");
    lastFailureLog_ = now;
  } else if (now - lastFailureLog_ >= kReminder) {
    Log(kLogError, "Preferences still not saved after " + std::to_string(failedCommits_) + " tries: " + what);
    lastFailureLog_ = now;
  }
  return false;
}

bool PrefStore::Commit() {
  if (!dirty_) return true;
  if (file_.empty()) {
    dirty_ = false;
    return true;
  }
  if (readOnly_) return false;
  const std::string text = Serialize();
  fs::path dir = file_.parent_path();
  if (dir.empty()) dir = ".";
  std::error_code ec;
  fs::create_directories(dir, ec);
  const fs::path temp = TempFile();

  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    return CommitFailed("cannot create " + temp.string() + ": " + ErrnoText());
  }
  bool ok = WriteAll(fd, text) && ::fsync(fd) == 0;
  std::string err = ok ? std::string() : ErrnoText();
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = ErrnoText();
  }
  if (!ok) {
    ::unlink(temp.c_str());
    return CommitFailed("writing " + temp.string() + " failed: " + err);
  }
  if (CommitFault() && CommitFault()()) return false;  // simulated kill: the temporary file stays
  // The file being replaced becomes the last good save. A kill between the two renames leaves
  // no current file and the last good save, which the next load restores.
  // A current file known to be damaged never replaces the last good save.
  const fs::path last = LastGoodFile();
  const bool keptLast = !currentDamaged_ && ::rename(file_.c_str(), last.c_str()) == 0;
  if (!keptLast && !currentDamaged_ && errno != ENOENT)
    Log(kLogWarning, "Last good save " + last.string() + " not kept: " + ErrnoText());
  if (::rename(temp.c_str(), file_.c_str()) != 0) {
    const std::string err = ErrnoText();
    ::unlink(temp.c_str());
    if (keptLast) ::rename(last.c_str(), file_.c_str());
    return CommitFailed("cannot replace " + file_.string() + ": " + err);
  }
  if (!SyncFolder(dir)) {
    // The new file is in place; only its durability across a power loss is in doubt.
    Log(kLogWarning, "Preferences saved but folder " + dir.string() + " could not be synced: " + ErrnoText());
  }
  currentDamaged_ = false;
  if (failedCommits_ > 0) {
    Log(kLogInfo, "Preferences saved again after " + std::to_string(failedCommits_) + " failed tries");
    failedCommits_ = 0;
  }
  dirty_ = false;
  return true;
}

// ---- the current store --------------------------------------------------------------------------

namespace {
PrefStore*& Current() {
  static PrefStore* current = nullptr;
  return current;
}
}  // namespace

PrefStore& Prefs() {
  static PrefStore memoryStore;
  PrefStore* s = Current();
  return s ? *s : memoryStore;
}

void SetPrefs(PrefStore* store) { Current() = store; }

}  // namespace platform
