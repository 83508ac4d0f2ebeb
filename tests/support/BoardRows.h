#pragma once
// The nine block rows of a hand-made stage map: each row of `overlay` lists tokens separated by
// spaces ("." keeps the filler); every other cell takes the filler colour that makes no run,
// cycling through `filler` by (x + 2y).
#include <string>
#include <vector>

namespace testsupport {

inline std::string BlockRows(const std::vector<std::string>& overlay, const std::vector<char>& filler) {
  std::string out;
  for (int y = 0; y < 9; ++y) {
    std::vector<std::string> over;
    if (y < static_cast<int>(overlay.size())) {
      std::string cur;
      for (char c : overlay[static_cast<size_t>(y)] + " ") {
        if (c != ' ') {
          cur += c;
        } else if (!cur.empty()) {
          over.push_back(cur);
          cur.clear();
        }
      }
    }
    for (int x = 0; x < 9; ++x) {
      std::string tok(1, filler[static_cast<size_t>(x + 2 * y) % filler.size()]);
      if (x < static_cast<int>(over.size()) && over[static_cast<size_t>(x)] != ".") tok = over[static_cast<size_t>(x)];
      out += tok + (x < 8 ? " " : "\n");
    }
  }
  return out;
}

}  // namespace testsupport
