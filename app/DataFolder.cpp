/*
 * Claims one folder for one running game and reports whether that game may save there. Open makes
 * the folder, takes a lock on a file in it without waiting, then writes this process's id into
 * that file; a step that fails fills `why` and decides the state. The lock belongs to the
 * descriptor in fd_, so fd_ stays open until the destructor.
 */
#include "app/DataFolder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

DataFolder::~DataFolder() {
  if (fd_ >= 0) ::close(fd_);
}

DataFolder::State DataFolder::Open(const fs::path& dir, std::string& why) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) {
    why = "cannot make " + dir.string() + ": " + ec.message();
    return state_ = State::ReadOnly;
  }
  const fs::path lock = dir / "gullhaven.lock";
  fd_ = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd_ < 0) {
    why = "cannot write in " + dir.string() + ": " + std::strerror(errno);
    return state_ = State::ReadOnly;
  }
  if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    // Copied at once, since pread and close below can overwrite errno.
    const int err = errno;
    char buf[32] = {};
    const ssize_t n = ::pread(fd_, buf, sizeof buf - 1, 0);
    std::string holder = n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
    while (!holder.empty() && (holder.back() == '\n' || holder.back() == ' ')) holder.pop_back();
    ::close(fd_);
    fd_ = -1;
    if (err == EWOULDBLOCK) {
      why = dir.string() + " is in use by another game" + (holder.empty() ? "" : " (process " + holder + ")");
      return state_ = State::InUse;
    }
    why = "cannot lock " + lock.string() + ": " + std::strerror(err);
    return state_ = State::ReadOnly;
  }
  // The owner's process id, for the message of a second game.
  const std::string pid = std::to_string(::getpid()) + "\n";
  // The old id is cut off first: "981" and a newline over "12345" would leave a stray 5. The lock
  // is already held here, so a refused game never erases the holder's id.
  if (::ftruncate(fd_, 0) != 0 || ::pwrite(fd_, pid.data(), pid.size(), 0) != static_cast<ssize_t>(pid.size())) {
    why = "cannot write in " + dir.string() + ": " + std::strerror(errno);
    return state_ = State::ReadOnly;
  }
  return state_ = State::Ours;
}
