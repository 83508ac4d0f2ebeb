// Every test program gets a scratch folder of its own. Tests write fixed names under
// testing::TempDir() (a hand-made asset folder, a table folder, a screenshot); with one shared
// /tmp two runs at once on one machine, or two test programs of one run, wrote over each other's
// files. The folder is made before main, named to the process, and removed when the program that
// made it ends (not by a forked child that exits).
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace {

struct ScratchFolder {
  std::string path;
  pid_t owner = 0;

  ScratchFolder() {
    const char* set = getenv("TEST_TMPDIR");
    if (set && *set) return;  // the caller chose one
    const char* base = getenv("TMPDIR");
    std::string tmpl = std::string(base && *base ? base : "/tmp") + "/gh-tests-XXXXXX";
    if (!mkdtemp(tmpl.data())) return;  // TempDir() stays /tmp/
    path = tmpl;
    owner = getpid();
    setenv("TEST_TMPDIR", (path + "/").c_str(), 1);
  }
  ~ScratchFolder() {
    if (path.empty() || getpid() != owner) return;
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

ScratchFolder scratch;

}  // namespace
