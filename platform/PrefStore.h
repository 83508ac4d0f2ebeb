#pragma once
// The preference store: int, float and string values by key, kept in one JSON file in the data
// folder. Changes stay in memory until Commit(), which replaces the file atomically (temporary
// file in the same folder, fsync, rename, fsync of the folder), so a process killed at any moment
// leaves either the old or the new file. The file it replaces stays beside it as the last good
// save (<file>.last); a current file that is damaged or gone is restored from it, so damage costs
// at most the last write. The app commits at the end of every frame that changed the store and on
// pause and quit.
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <variant>

namespace platform {

class PrefStore {
 public:
  enum class LoadResult {
    Loaded,   // the file was read (entries of a wrong type inside it were dropped and logged)
    Missing,  // no file yet: the store is empty
    Damaged,  // unreadable or not a preference file, and no last good save: kept aside, the store is empty
    Restored, // the current file was damaged (kept aside) or gone: the last good save was read
    NoFile,   // an in-memory store: nothing to read
  };

  // An in-memory store: Load and Commit touch no file.
  PrefStore();
  // A store kept in `file` (for example <data>/prefs.json). Call Load() to read it.
  explicit PrefStore(std::filesystem::path file);

  // Replaces the contents with the file's. A leftover temporary file from an interrupted commit
  // is ignored. A damaged file is renamed to <file>.damaged-<unix time> and the last good save
  // is read in its place (the store is then dirty, so the next commit writes it back).
  LoadResult Load();

  // Replaces the contents with what `text` (the file form) holds; false, and the store empty, when
  // it is not a preference file. Touches no file. SaveText gives the file form of the contents.
  bool LoadText(const std::string& text);
  std::string SaveText() const { return Serialize(); }

  // A read of an absent key or of an entry of another type gives the default.
  int GetInt(const std::string& key, int def = 0) const;
  float GetFloat(const std::string& key, float def = 0.0f) const;
  std::string GetString(const std::string& key, const std::string& def = std::string()) const;

  // A set replaces the entry whatever its type was.
  void SetInt(const std::string& key, int value);
  void SetFloat(const std::string& key, float value);
  void SetString(const std::string& key, const std::string& value);

  bool HasKey(const std::string& key) const;
  void DeleteKey(const std::string& key);
  void DeleteAll();

  // True when something changed since the last Load or successful Commit.
  bool Dirty() const { return dirty_; }
  // Writes the file if dirty. Returns false (and logs) when the file could not be replaced; the
  // store then stays dirty so the next Commit tries again. A run of failures logs its first one
  // and then at most one reminder a minute; the commit that works again says so.
  bool Commit();

  // A read-only store (another game holds the data folder): Commit writes nothing and returns
  // false, the changes staying in memory.
  void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }
  bool ReadOnly() const { return readOnly_; }

  const std::filesystem::path& File() const { return file_; }
  std::filesystem::path TempFile() const;
  std::filesystem::path LastGoodFile() const;
  size_t Size() const { return entries_.size(); }

  // Test hook: runs inside Commit after the temporary file is written and synced and before the
  // rename. Returning true makes Commit stop there as if the process had been killed (the
  // temporary file stays, the old file is untouched, Commit returns false). Empty: no fault.
  using FaultHook = std::function<bool()>;
  static void SetCommitFaultForTest(FaultHook hook);

 private:
  using Value = std::variant<int, float, std::string>;

  std::string Serialize() const;
  bool Parse(const std::string& text, std::string& why);
  // Reads `path` into the store; false (and the store empty) when it is missing or damaged.
  bool ReadFileInto(const std::filesystem::path& path, std::string& why);
  bool RestoreLastGood(const std::string& whyCurrent);
  void KeepAside(const std::string& why);
  void Touch() { dirty_ = true; }
  bool CommitFailed(const std::string& what);

  std::chrono::steady_clock::time_point lastFailureLog_{};
  long long failedCommits_ = 0;  // in a row, since the last commit that worked

  std::filesystem::path file_;
  std::map<std::string, Value> entries_;
  bool dirty_ = false;
  bool readOnly_ = false;
  bool currentDamaged_ = false;  // the file on disk failed to load: it never becomes the last good save
};

// The store the game reads and writes. Until SetPrefs is called (or after SetPrefs(nullptr)) a
// process-wide in-memory store is used, so unit tests need no set-up.
PrefStore& Prefs();
// Makes `store` the current store; the caller keeps it alive. nullptr returns to the in-memory one.
void SetPrefs(PrefStore* store);

}  // namespace platform
