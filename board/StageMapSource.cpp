// The by-eye source format of stage maps and of the stage list (content/stages/README.md).
#include <map>
#include <sstream>

#include "blocks/BlockType.h"
#include "board/StageMap.h"

namespace stagemap {
namespace {

// Splits a line at blanks, tabs and commas. Runs of separators give no empty tokens, so "Red,
// Blue" and "Red Blue" read alike, and a line of commas alone gives an empty list.
std::vector<std::string> Tokens(std::string_view line) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : line) {
    if (c == ' ' || c == '\t' || c == ',') {
      if (!cur.empty()) out.push_back(std::move(cur));
      // A moved-from string holds an unspecified value, so it is cleared before the next token is
      // collected.
      cur.clear();
    } else {
      cur.push_back(c);
    }
  }
  if (!cur.empty()) out.push_back(std::move(cur));
  return out;
}

// Turns a cell of the blocks grid, or a block kind in a chain or mission line, into its block
// number. The legend is tried first, then colour letter plus shape, then a full type name, then a
// plain number, so a legend token wins over a type name spelled the same. An unknown token gives
// nothing and the caller reports it.
std::optional<int> BlockToken(const std::string& t) {
  static const std::map<std::string, int> legend = {
      {".", 0},  {"_", 50}, {"R", 1},  {"O", 7},  {"Y", 13}, {"G", 19},
      {"B", 25}, {"P", 31}, {"K", 85}, {"D", 41},
      {"Red", 1}, {"Orange", 7}, {"Yellow", 13}, {"Green", 19}, {"Blue", 25}, {"Purple", 31}, {"Black", 85},
      // Placed specials and pieces.
      {"CB", 48}, {"A", 39}, {"A2", 40}, {"N", 38}, {"L", 61}, {"Su", 72}, {"Ik", 73}, {"Bs", 63},
      {"D1", 41}, {"D2", 42}, {"D3", 43}, {"D4", 44},
  };
  if (auto it = legend.find(t); it != legend.end()) return it->second;
  // A colour letter and v, h or b: that colour's vertical line block, horizontal line block or
  // bomb ("Rv", "Bh", "Yb").
  static const std::string colourLetters = "ROYGBP";
  if (t.size() == 2) {
    const size_t c = colourLetters.find(t[0]);
    const size_t k = std::string("vhb").find(t[1]);
    // The colours' numbers lie 6 apart starting at 1, with the three shapes right after each plain
    // block: "Rv" is 1 + 0 + 1 + 0 = 2, "Bh" is 1 + 24 + 1 + 1 = 27 and "Yb" is 1 + 12 + 1 + 2 =
    // 16.
    if (c != std::string::npos && k != std::string::npos) return static_cast<int>(1 + 6 * c + 1 + k);
  }
  if (auto n = BlockTypeByName(t)) return ToInt(*n);
  // A number is taken as written, with no range check here.
  if (auto v = ParseInt(t)) return *v;
  return std::nullopt;
}

// Resolves a tile cell in a fixed order: tokens common to both layers, the legend of the asked
// layer, contraption tokens, full type names, plain numbers. The legends are tied to a layer, but
// names and numbers are accepted for either one.
std::optional<int> TileToken(const std::string& t, bool front) {
  static const std::map<std::string, int> common = {
      {".", 0},   {"BU", 106}, {"BD", 107}, {"BR", 108}, {"BL", 109},
  };
  static const std::map<std::string, int> back = {
      {"#", 1}, {"J", 9}, {"S1", 11}, {"S2", 12}, {"S3", 13}, {"Gl", 8}, {"M", 24},
  };
  static const std::map<std::string, int> frontLegend = {
      {"F1", 14}, {"F2", 15}, {"F3", 16}, {"F4", 17}, {"P1", 18}, {"P2", 19}, {"I1", 20},
      {"I2", 21}, {"I3", 22}, {"I4", 23}, {"W", 25},  {"E", 26},
      {"C1", 110}, {"C2", 111}, {"C3", 112}, {"C4", 113}, {"C5", 114}, {"Bg", 33}, {"T", 34}, {"Bb", 101},
      // ink (the ink can is the block "Ik"), chains (s start, c chain, n counter, e end; group 1 or 2),
      // the boss and its tentacles, ice bergs and volcanoes (2 by 2: upper left, upper right, lower
      // left, lower right), infinity freezing, and the way's walker, enemy and coins
      {"In", 115}, {"Id", 116}, {"s1", 164}, {"c1", 163}, {"n1", 165}, {"e1", 166}, {"s2", 168}, {"c2", 167},
      {"n2", 169}, {"e2", 170}, {"KR", 192}, {"K1", 209}, {"K2", 210}, {"K3", 211}, {"G1", 117}, {"G2", 118},
      {"G3", 119}, {"G4", 120}, {"V1", 200}, {"V2", 201}, {"V3", 202}, {"V4", 203}, {"Z1", 197}, {"Z2", 198},
      {"Z3", 199}, {"@", 152}, {"&", 159}, {"$", 151},
  };
  if (auto it = common.find(t); it != common.end()) return it->second;
  const auto& own = front ? frontLegend : back;
  if (auto it = own.find(t); it != own.end()) return it->second;
  if (auto c = ContraptionToken(t, front)) return c;
  if (auto n = TileTypeByName(t)) return ToInt(*n);
  if (auto v = ParseInt(t)) return *v;
  return std::nullopt;
}

// A fall token at board index idx to its link text; nothing when it is not a fall token.
std::optional<std::string> FallToken(const std::string& t, int idx) {
  const int x = idx % 9, y = idx / 9;
  // On cell 40 (column 4, row 4) 'v' gives 49, '^' gives 31, '<' gives 39 and '>' gives 41. A dot
  // gives -1, which stands for no link.
  auto arrow = [&](char c) -> std::optional<int> {
    switch (c) {
      case '.': return -1;
      case 'v': return x + 9 * (y + 1);
      case '^': return x + 9 * (y - 1);
      case '<': return (x - 1) + 9 * y;
      case '>': return (x + 1) + 9 * y;
    }
    return std::nullopt;
  };
  // Arrows point to the neighbour even off the board (the check then names the cell).
  auto arrowIdx = [&](char c) -> std::optional<int> {
    // Plain arithmetic would go wrong at the edges: '<' on cell 9 would give 8, the end of the row
    // above, and '^' on cell 8 would give -1, the same as no link. 9999 lies outside the 81 cells
    // and cannot be mistaken for either.
    if (c == '<' && x == 0) return 9999;
    if (c == '>' && x == 8) return 9999;
    if (c == '^' && y == 0) return 9999;
    if (c == 'v' && y == 8) return 9999;
    return arrow(c);
  };
  // A single character that is no arrow, such as a digit, falls through to the link test at the
  // end.
  if (t.size() == 1) {
    if (auto n = arrowIdx(t[0])) return std::to_string(*n);
  }
  // The prefix is kept in the link text: "xv" on cell 40 becomes "x_49".
  if (t.size() == 2 && t[0] == 'x') {
    if (auto n = arrowIdx(t[1])) return "x_" + std::to_string(*n);
  }
  if (t.size() >= 3 && t[0] == '@') {
    // The number sits between '@' and the arrow: "@12v" on cell 40 takes the two characters "12"
    // and becomes "12_49". The size test above leaves room for at least one digit.
    auto k = ParseInt(std::string_view(t).substr(1, t.size() - 2));
    auto n = arrowIdx(t.back());
    if (k && n) return std::to_string(*k) + "_" + std::to_string(*n);
  }
  // Text that is already a valid link passes through unchanged, so arrows and written-out links
  // can be mixed in one grid.
  if (ParseFallLink(t).valid) return t;
  return std::nullopt;
}

// Reads a cell of the way grid. "w1" to "w81" become 3001 to 3081, while "w0" and "w82" are
// refused; a dot is 0 and a number without the letter is kept as written.
std::optional<int> WayToken(const std::string& t) {
  if (t == ".") return 0;
  if (t.size() >= 2 && t[0] == 'w') {
    auto n = ParseInt(std::string_view(t).substr(1));
    if (n && *n >= 1 && *n <= 81) return 3000 + *n;
    return std::nullopt;
  }
  return ParseInt(t);
}

// The position of a name here is its layer number, the same one SectionLayer returns. Both must
// change together, since the row-count message looks the name up by layer.
const char* kSections[] = {"blocks", "back", "front", "fall", "way"};

// The result indexes grids, gridLine and haveGrid. -1 means no section, so the caller first asks
// IsSectionHeader.
int SectionLayer(const std::string& s) {
  if (s == "blocks") return 0;
  if (s == "back") return 1;
  if (s == "front") return 2;
  if (s == "fall") return 3;
  if (s == "way") return 4;
  return -1;
}

// A header is a section name alone on its line, so a full row of nine cells cannot be taken for
// one.
bool IsSectionHeader(const std::vector<std::string>& tok) {
  if (tok.size() != 1) return false;
  for (const char* s : kSections)
    if (tok[0] == s) return true;
  return false;
}

}  // namespace

// Compiles one map in two passes. The line loop stores the settings and keeps grid cells as raw
// tokens; once each given grid is known to be 9 by 9, the cells are turned into the layers' text.
// Errors are collected rather than stopping at the first, and a map comes back only when this call
// added none.
std::optional<MapData> CompileMapSource(std::string_view text, std::string_view fileName,
                                        std::vector<SourceError>& errors) {
  // The error list may already hold entries from other files, so success is judged by growth
  // during this call and not by the list being empty.
  const size_t errorsBefore = errors.size();
  auto err = [&](int line, std::string msg) { errors.push_back({std::string(fileName), line, std::move(msg)}); };
  MapData m;
  // The list must start empty so that the missions pushed below land in the same slots, 0 to 2, as
  // their entries in miM_Value and miM_Count.
  m.m_ListMissionType.clear();
  bool haveName = false, haveMoves = false, haveScore = false, haveColours = false;
  std::array<std::vector<std::vector<std::string>>, kLayerCount> grids;
  std::array<int, kLayerCount> gridLine{};
  std::array<bool, kLayerCount> haveGrid{};
  int section = -1;
  int missions = 0;

  std::istringstream in{std::string(text)};
  std::string raw;
  int lineNo = 0;
  while (std::getline(in, raw)) {
    ++lineNo;
    // getline splits at '\n' only, so a file with Windows line ends would otherwise leave '\r' on
    // the last token of each line.
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    std::string_view line = raw;
    // Comments: a line whose first non-blank characters are "//" or ";", or anything after " ;".
    const size_t first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos) continue;
    if (line.substr(first, 2) == "//" || line[first] == ';') continue;
    if (const size_t c = line.find(" ;"); c != std::string_view::npos) line = line.substr(0, c);
    auto tok = Tokens(line);
    if (tok.empty()) continue;
    // Headers are tested before grid rows, so a header in the middle of a short grid starts the
    // new section. The short grid is then reported after the loop.
    if (IsSectionHeader(tok)) {
      section = SectionLayer(tok[0]);
      if (haveGrid[static_cast<size_t>(section)]) err(lineNo, "section '" + tok[0] + "' given twice");
      haveGrid[static_cast<size_t>(section)] = true;
      gridLine[static_cast<size_t>(section)] = lineNo;
      continue;
    }
    if (section >= 0) {
      auto& g = grids[static_cast<size_t>(section)];
      if (g.size() < 9) {
        if (tok.size() != 9) err(lineNo, "a grid row needs 9 cells, this one has " + std::to_string(tok.size()));
        // A row of the wrong width is stored all the same, which keeps the row count right and
        // avoids a second, misleading error. Its cells are not read, because the error recorded
        // above ends the compile before the second pass.
        g.push_back(tok);
        // After the ninth row the grid is closed, and following lines are read as settings again.
        if (g.size() == 9) section = -1;
        continue;
      }
    }
    const std::string& key = tok[0];
    // Gives the number at token i, or records an error and gives 0 so that reading can go on. That
    // 0 cannot reach a finished map, since the error makes the compile return nothing.
    auto intArg = [&](size_t i) -> int {
      if (i >= tok.size()) {
        err(lineNo, "'" + key + "' needs more values");
        return 0;
      }
      auto v = ParseInt(tok[i]);
      if (!v) err(lineNo, "'" + tok[i] + "' is not a number");
      return v.value_or(0);
    };
    if (key == "map") {
      if (tok.size() != 2) err(lineNo, "'map' takes one name");
      else m.mName = tok[1];
      haveName = true;
    } else if (key == "moves") {
      m.miMoveCount = intArg(1);
      haveMoves = true;
    } else if (key == "score") {
      m.miS_Count = intArg(1);
      haveScore = true;
    } else if (key == "boss") {
      // The boss line is optional: no flag is kept for it, and without it the field keeps the
      // value MapData starts with.
      m.IsBossStage = intArg(1);
    } else if (key == "chain") {
      if (tok.size() != 3) {
        err(lineNo, "'chain' takes a block kind and a count");
      } else {
        auto b = BlockToken(tok[1]);
        if (!b) err(lineNo, "unknown block kind '" + tok[1] + "'");
        m.miChainBlockType = b.value_or(0);
        m.miChainBLockCount = intArg(2);
      }
    } else if (key == "colours") {
      // The numbers are positions in miPossibleBlock, not block numbers: "colours Red Blue" sets
      // entries 0 and 4 to 1 and leaves the others alone.
      static const std::map<std::string, int> order = {{"Red", 0},   {"Orange", 1}, {"Yellow", 2},
                                                       {"Green", 3}, {"Blue", 4},   {"Purple", 5},
                                                       {"Black", 6}, {"DisBlock", 7}};
      for (size_t i = 1; i < tok.size(); ++i) {
        auto it = order.find(tok[i]);
        if (it == order.end()) err(lineNo, "unknown colour '" + tok[i] + "'");
        else m.miPossibleBlock[static_cast<size_t>(it->second)] = 1;
      }
      haveColours = true;
    } else if (key == "mission") {
      // The counter is also the index into miM_Value and miM_Count, so a fourth mission has to be
      // turned away before anything is stored.
      if (missions >= 3) {
        err(lineNo, "a map has at most three missions");
        continue;
      }
      if (tok.size() != 3 && tok.size() != 4) {
        err(lineNo, "'mission' takes a kind, an optional value and a count");
        continue;
      }
      auto type = MissionTypeByName(tok[1]);
      if (!type) {
        // A kind without a known name may be given by number, but only 0 to 43 is cast to the
        // enum.
        auto n = ParseInt(tok[1]);
        if (n && *n >= 0 && *n <= 43) type = static_cast<MissionType>(*n);
      }
      if (!type) {
        err(lineNo, "unknown mission kind '" + tok[1] + "'");
        continue;
      }
      int value = 0;
      // Four tokens mean that a block kind stands between mission kind and count. With "Red" there
      // and a last token of 20, the value is 1 and the count 20; with three tokens the value stays
      // 0.
      if (tok.size() == 4) {
        auto b = BlockToken(tok[2]);
        if (!b) err(lineNo, "unknown block kind '" + tok[2] + "'");
        value = b.value_or(0);
      }
      m.m_ListMissionType.push_back(*type);
      m.miM_Value[static_cast<size_t>(missions)] = value;
      // The count is the last token in both forms, index 2 or 3.
      m.miM_Count[static_cast<size_t>(missions)] = intArg(tok.size() - 1);
      ++missions;
    } else {
      err(lineNo, "unknown line '" + key + "'");
    }
  }
  while (m.m_ListMissionType.size() < 3) m.m_ListMissionType.push_back(MissionType::None);
  if (!haveName) err(0, "no 'map' line");
  if (!haveMoves) err(0, "no 'moves' line");
  if (!haveScore) err(0, "no 'score' line");
  if (!haveColours) err(0, "no 'colours' line");
  if (!haveGrid[1]) err(0, "no 'back' grid");
  for (int l = 0; l < kLayerCount; ++l)
    if (haveGrid[static_cast<size_t>(l)] && grids[static_cast<size_t>(l)].size() != 9)
      err(gridLine[static_cast<size_t>(l)], std::string("grid '") + kSections[l] + "' needs 9 rows, it has " +
                                                std::to_string(grids[static_cast<size_t>(l)].size()));
  // The second pass indexes the stored tokens without bounds checks. Leaving here on any error is
  // what guarantees nine rows of nine cells in each given grid, and that the back grid exists.
  if (errors.size() != errorsBefore) return std::nullopt;

  // The layers as text.
  auto cellTok = [&](int l, int idx) -> const std::string& {
    return grids[static_cast<size_t>(l)][static_cast<size_t>(idx / 9)][static_cast<size_t>(idx % 9)];
  };
  // Gives the layers their size before cells are assigned by index. The loops below fill entries 0
  // to 80, so the 82nd stays an empty string.
  for (int l = 0; l < kLayerCount; ++l) m.Layer(l).assign(82, std::string());
  for (int i = 0; i < 81; ++i) {
    auto gl = [&](int l) { return gridLine[static_cast<size_t>(l)] + 1 + i / 9; };
    int blk = 0;
    // A missing blocks, front or way grid fills its layer with zeros, just like a grid of dots.
    if (haveGrid[0]) {
      auto b = BlockToken(cellTok(0, i));
      if (!b) err(gl(0), "unknown block '" + cellTok(0, i) + "' at column " + std::to_string(i % 9 + 1));
      // The fallback to 0 lets the loop go on and report all unknown cells in one run; the check
      // at the end still rejects the map.
      blk = b.value_or(0);
    }
    m.maBlock[static_cast<size_t>(i)] = std::to_string(blk);
    auto bt = TileToken(cellTok(1, i), false);
    if (!bt) err(gl(1), "unknown back tile '" + cellTok(1, i) + "' at column " + std::to_string(i % 9 + 1));
    m.maBTile[static_cast<size_t>(i)] = std::to_string(bt.value_or(0));
    int ft = 0;
    if (haveGrid[2]) {
      auto f = TileToken(cellTok(2, i), true);
      if (!f) err(gl(2), "unknown front tile '" + cellTok(2, i) + "' at column " + std::to_string(i % 9 + 1));
      ft = f.value_or(0);
    }
    m.maFTile[static_cast<size_t>(i)] = std::to_string(ft);
    int way = 0;
    if (haveGrid[4]) {
      auto w = WayToken(cellTok(4, i));
      if (!w) err(gl(4), "unknown way point '" + cellTok(4, i) + "' at column " + std::to_string(i % 9 + 1));
      way = w.value_or(0);
    }
    m.maWayPoint[static_cast<size_t>(i)] = std::to_string(way);
  }
  // Fall links: as written, or straight down within the board.
  auto onBoard = [&](int idx) { return idx >= 0 && idx <= 80 && ParseInt(m.maBTile[static_cast<size_t>(idx)]).value_or(0) != 0; };
  for (int i = 0; i < 81; ++i) {
    if (haveGrid[3]) {
      auto f = FallToken(cellTok(3, i), i);
      if (!f) err(gridLine[3] + 1 + i / 9, "unknown fall link '" + cellTok(3, i) + "' at column " + std::to_string(i % 9 + 1));
      m.maDir[static_cast<size_t>(i)] = f.value_or("-1");
    } else {
      // Without a fall grid, cell 4 links to 13 when both are on the board. Cells of the bottom
      // row, and those above a hole, get -1.
      const int below = i + 9;
      m.maDir[static_cast<size_t>(i)] = (onBoard(i) && i / 9 < 8 && onBoard(below)) ? std::to_string(below) : "-1";
    }
  }
  m.miDealtCells = kCellsPerMap;
  if (errors.size() != errorsBefore) return std::nullopt;
  return m;
}

// Reads one stage per line: its number, then one to six map names. Unlike a map, a list with
// errors still gives the stages that could be read, so callers have to look at the error list as
// well.
std::vector<StageData> CompileStageListSource(std::string_view text, std::string_view fileName,
                                              std::vector<SourceError>& errors) {
  std::vector<StageData> out;
  // Extra stages ("E1 Extra1_01") are numbered after the story stages, however many the list
  // holds: their numbers are known once the whole list is read.
  std::vector<std::pair<size_t, int>> extras;
  std::istringstream in{std::string(text)};
  std::string raw;
  int lineNo = 0;
  while (std::getline(in, raw)) {
    ++lineNo;
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    std::string_view line = raw;
    const size_t first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos) continue;
    // Comments take whole lines here, and '#' starts one too.
    if (line.substr(first, 2) == "//" || line[first] == ';' || line[first] == '#') continue;
    auto tok = Tokens(line);
    auto err = [&](std::string msg) { errors.push_back({std::string(fileName), lineNo, std::move(msg)}); };
    if (tok.empty()) {
      err("a stage line holds only separators (commas or spaces)");
      continue;
    }
    // The length test keeps a lone "E" from being read as an extra stage; it then fails as a
    // number and is reported.
    const bool extra = tok[0].size() > 1 && tok[0][0] == 'E';
    auto n = ParseInt(extra ? std::string_view(tok[0]).substr(1) : std::string_view(tok[0]));
    if (!n || (extra && *n < 1)) {
      err("a stage line starts with its number (or E and an extra stage's number from 1), not '" + tok[0] + "'");
      continue;
    }
    StageData s;
    s.miIndex = *n;
    const size_t maps = tok.size() - 1;
    // The limit also bounds k, the index into mMapName and mWayPoint below.
    if (maps < 1 || maps > 6) {
      err("a stage has 1 to 6 maps, this one " + std::to_string(maps));
      continue;
    }
    s.miMapCount = static_cast<int>(maps);
    for (size_t k = 0; k < maps; ++k) {
      const std::string& t = tok[k + 1];
      const size_t at = t.find('@');
      // When there is no '@', find returns npos and substr takes the whole token as the name.
      s.mMapName[k] = t.substr(0, at);
      // The start point defaults to the map's place in the line, so the third map gets 3 unless
      // "@" and a number follow its name.
      int point = static_cast<int>(k) + 1;
      if (at != std::string::npos) {
        auto p = ParseInt(std::string_view(t).substr(at + 1));
        if (!p) err("start point of '" + t + "' is not a number");
        point = p.value_or(point);
      }
      s.miWayPoint[k] = point;
    }
    // Recorded before the push, while out.size() is still the position this stage is about to
    // take.
    if (extra) extras.emplace_back(out.size(), *n);
    out.push_back(std::move(s));
  }
  // The story stages are those whose first map is a story map, as the stage table counts them.
  int story = 0;
  for (const StageData& s : out)
    if (s.mMapName[0].find("M1") != std::string::npos) ++story;
  // With 200 story stages counted, "E2" gets index 202. Until this point it holds the bare 2.
  for (const auto& [at, n] : extras) out[at].miIndex = story + n;
  return out;
}

}  // namespace stagemap

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace stagemap {

namespace {
// Reads the bytes untouched; the parsers remove '\r' themselves. A file that cannot be opened
// gives nothing, while an empty one gives an empty string.
std::optional<std::string> ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}
}  // namespace

// Compiles the map files first and the stage list last, because the list is checked against the
// finished maps. Faults do not hold the content back: it is returned together with its errors, and
// the caller has to test those before using it.
StageContent CompileStageFolder(const std::string& dir) {
  namespace fs = std::filesystem;
  StageContent out;
  std::vector<fs::path> files;
  std::error_code ec;
  // The overload with ec reports a folder that cannot be opened through ec instead of throwing.
  for (const auto& e : fs::directory_iterator(dir, ec))
    if (e.is_regular_file() && e.path().extension() == ".txt") files.push_back(e.path());
  if (ec) {
    out.errors.push_back(dir + ": cannot list the folder");
    return out;
  }
  // Directory order is unspecified. Sorting makes the order of errors, and which of two maps with
  // the same name is kept, the same on each run.
  std::sort(files.begin(), files.end());
  std::vector<SourceError> errs;
  for (const auto& f : files) {
    const std::string name = f.filename().string();
    if (name == "stages.txt") continue;
    auto text = ReadFile(f);
    if (!text) {
      out.errors.push_back(name + ": cannot read");
      continue;
    }
    auto map = CompileMapSource(*text, name, errs);
    if (!map) continue;
    if (out.maps.count(map->mName)) {
      out.errors.push_back(name + ": map " + map->mName + " is also defined in " + out.mapFiles[map->mName]);
      continue;
    }
    // A map with faults is still stored below, so the stage list is checked against it too.
    for (const auto& fault : CheckMap(*map)) out.errors.push_back(name + ": " + fault);
    // The name has to be noted before the map is moved away on the next line.
    out.mapFiles[map->mName] = name;
    out.maps.emplace(map->mName, std::move(*map));
  }
  const fs::path list = fs::path(dir) / "stages.txt";
  if (auto text = ReadFile(list)) {
    out.stages = CompileStageListSource(*text, "stages.txt", errs);
    for (const auto& fault : CheckStages(out.stages, out.maps)) out.errors.push_back("stages.txt: " + fault);
  } else {
    out.errors.push_back("stages.txt: missing");
  }
  // Parse errors from the maps and the list are gathered in errs and come after the check faults.
  for (const auto& e : errs) out.errors.push_back(e.ToString());
  return out;
}

// Builds the encrypted files by asset path: one for each map, one table of the maps and one of the
// stages.
std::map<std::string, std::vector<std::uint8_t>> StageContentAssets(const StageContent& content) {
  std::map<std::string, std::vector<std::uint8_t>> out;
  // Map rows in the order of their files.
  std::vector<std::pair<std::string, std::string>> byFile;
  // The pairs are turned round to file first, so that the sort goes by file name.
  for (const auto& [name, file] : content.mapFiles) byFile.emplace_back(file, name);
  std::sort(byFile.begin(), byFile.end());
  std::vector<tabletext::Row> mapRows;
  for (const auto& [file, name] : byFile) {
    // at() throws when a name has no map; CompileStageFolder fills mapFiles and maps together,
    // which keeps them in step.
    const MapData& m = content.maps.at(name);
    mapRows.push_back(MapRowCells(m));
    out[StageMapAssetPath(name)] = tabletext::EncryptRows(StageMapAssetRows(m));
  }
  out[std::string(kMapTablePath)] = tabletext::EncryptRows(mapRows);
  std::vector<tabletext::Row> stageRows;
  for (const auto& s : content.stages) stageRows.push_back(StageRowCells(s));
  out[std::string(kStageTablePath)] = tabletext::EncryptRows(stageRows);
  return out;
}

}  // namespace stagemap
