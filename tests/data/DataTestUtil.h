/*
 * Gives the data tests two scope guards over global state of the engine: where resources are read
 * from, and where log lines go. Each one swaps in its own target in the constructor, keeps the
 * earlier one, and puts it back in the destructor, so guards of one kind must end in the reverse
 * order of their start. Asset bytes written through the first reach the code under test only as
 * files under the swapped root, so a test writes them before the load it wants to watch.
 */
#pragma once
// Helpers of the data tests: a scratch assets folder and a log capture.
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Resources.h"

namespace datatest {

// A fresh assets folder that the resources read from while it lives.
class ScratchAssets {
 public:
  ScratchAssets() {
    std::random_device rd;
    root_ = std::filesystem::temp_directory_path() / ("gh_data_test_" + std::to_string(rd()));
    std::filesystem::create_directories(root_);
    saved_ = eng::Resources::Root();
    eng::Resources::SetRoot(root_);
  }
  ~ScratchAssets() {
    eng::Resources::SetRoot(saved_);
    // The error_code form reports a failed delete through ec instead of throwing, which matters
    // inside a destructor.
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  void Write(const std::string& resourcePath, const std::vector<std::uint8_t>& bytes) const {
    auto file = root_ / (resourcePath + ".bytes");
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
  }
  void Remove(const std::string& resourcePath) const { std::filesystem::remove(root_ / (resourcePath + ".bytes")); }
  const std::filesystem::path& root() const { return root_; }

 private:
  std::filesystem::path root_;
  std::filesystem::path saved_;
};

// Collects log lines while it lives.
class LogCapture {
 public:
  LogCapture() {
    // The sink holds the address of this object, so the capture has to stay in place until its
    // destructor restores the earlier sink.
    saved_ = eng::SetLogSink([this](eng::LogLevel, const std::string& t) { lines.push_back(t); });
  }
  ~LogCapture() { eng::SetLogSink(saved_); }
  bool Has(const std::string& part) const {
    for (auto& l : lines)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
  std::vector<std::string> lines;

 private:
  eng::LogSink saved_;
};

}  // namespace datatest
