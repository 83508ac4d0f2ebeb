#pragma once
// The board both board benchmarks play: no ready run; the swap of (3,7) down gives three reds on
// row 8, and the yellows falling after them make a second run beside the yellow on (0,8), and the
// falls after that cascade once more.
#include <string>

inline std::string CascadeMap() {
  static const char filler[] = {'O', 'Y', 'G', 'B', 'P'};
  const char* overlay[9] = {"", "", "", "", "", "", "", "BYYR", "YRRO"};
  std::string s = "map Bench\nmoves 20\nscore 100\ncolours Red Orange Yellow Green Blue\nblocks\n";
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 9; ++x) {
      char c = filler[(x + 2 * y) % 5];
      if (x < static_cast<int>(std::string(overlay[y]).size())) c = overlay[y][x];
      s += c;
      s += x < 8 ? ' ' : '\n';
    }
  s += "back\n";
  for (int y = 0; y < 9; ++y) s += "# # # # # # # # #\n";
  return s;
}
