#pragma once
// The data folder of one game: made if missing, tried for writing, and locked for the whole run so
// that a second game on the same folder cannot overwrite this one's progress. The lock is an
// advisory lock on "<data>/gullhaven.lock" (it holds the owner's process id); the system drops
// it when the process ends in any way, so a crash never leaves the folder locked.
#include <filesystem>
#include <string>

class DataFolder {
 public:
  enum class State {
    Ours,      // locked by this game: saving goes on as usual
    InUse,     // another game holds the lock: this one must not save
    ReadOnly,  // the folder cannot be made or written
  };

  DataFolder() = default;
  DataFolder(const DataFolder&) = delete;
  DataFolder& operator=(const DataFolder&) = delete;
  ~DataFolder();

  // Makes the folder and takes its lock. `why` says what went wrong for InUse and ReadOnly.
  State Open(const std::filesystem::path& dir, std::string& why);
  State state() const { return state_; }

 private:
  int fd_ = -1;
  State state_ = State::ReadOnly;
};
