// The board's art: every recipe of the board art files draws, every sprite name the board and
// the blocks ask for has a picture, the six block colours differ in outline as well as in
// colour, and a contact sheet of all of it (with a small shaped board) is written for a look by
// eye. GH_ART_SHEET names the sheet's file; by default it goes beside the test binary.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Art.h"
#include "engine/Log.h"
#include "engine/Resources.h"

namespace fs = std::filesystem;
using nlohmann::json;
using nlohmann::ordered_json;

namespace {

// The file is a name under content/art without its .json ending; the title heads that file's
// section on the contact sheet.
struct ArtFile {
  const char* file;
  const char* title;
};
// The order here is the loading order and the order of the sheet's sections. A new board art file
// has to be listed, or its sprites are not loaded and NoNameIsTakenByAnotherArtFile treats it as a
// stranger.
constexpr ArtFile kFiles[] = {
    {"board_blocks", "Blocks"},
    {"board_pieces", "Blockers and mission pieces"},
    {"board_tiles", "Back and front tiles"},
    {"board_edges", "Board edges, arrows and marks"},
    {"board_fx", "Block animation frames"},
    {"board_gimmicks", "Ways, the boss and tentacles, ink, ice bergs and the volcano"},
    {"board_contraptions", "Thorns, ghosts, belts, geysers, cannons, rockets, scrolls, crayons and paintings"},
};

// A file that cannot be opened gives an empty text, which then fails to parse and is reported with
// the broken ones.
std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Rows are found by pitch, since a surface may pad them. The surface must have 4 bytes a pixel and
// x and y must lie inside it; nothing is checked here. Callers shift the result as ARGB8888, with
// alpha in the top byte.
Uint32 PixelAt(SDL_Surface* s, int x, int y) {
  return *(reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch) + x);
}

// One loaded art file: its sprite names in file order.
struct Loaded {
  std::string file, title;
  std::vector<std::string> names;
};

// The art is loaded once for the whole suite and shared through the static members. Tests read the
// atlas through Picture, which hands out copies, so they can scale and free what they get.
class BoardArt : public ::testing::Test {
 protected:
  static inline std::vector<Loaded> files;
  // Filled by the log sink and by the loading loop. Setup itself fails nothing:
  // EveryRecipeDrawsWithoutComplaint turns each entry into a failure, and the other tests still
  // run.
  static inline std::vector<std::string> problems;  // warnings and errors while loading
  static inline std::map<std::string, int> added;   // sprites added per file

  static void SetUpTestSuite() {
    // Only the files under test: an empty assets root keeps the shipped folder out.
    eng::Atlas::Clear();
    eng::Resources::SetRoot(fs::temp_directory_path() / "gh-art-test-no-assets");
    // Done before the log sink is swapped, so whatever is logged about the empty root is not held
    // against the art.
    eng::Atlas::EnsureLoaded();
    eng::LogSink previous = eng::SetLogSink([](eng::LogLevel level, const std::string& text) {
      if (level >= eng::LogLevel::Warning) problems.push_back(text);
    });
    for (const ArtFile& f : kFiles) {
      const fs::path p = fs::path(GH_SOURCE_DIR) / "content/art" / (std::string(f.file) + ".json");
      const std::string text = ReadText(p);
      Loaded l{f.file, f.title, {}};
      // Parsed without exceptions and with comments allowed. The ordered type keeps the sprites in
      // file order for the sheet, where plain json would sort them by name.
      ordered_json ordered = ordered_json::parse(text, nullptr, false, true);
      if (ordered.is_discarded() || !ordered.contains("sprites")) {
        problems.push_back(l.file + ".json is missing or not valid JSON");
        // The broken file stays in the list without names. Its count in added then reads 0 and
        // matches, so the entry in problems is what fails the test.
        files.push_back(l);
        continue;
      }
      for (auto& [name, r] : ordered["sprites"].items()) l.names.push_back(name);
      // This parse may throw, but the same text has just been parsed above. The number returned is
      // later compared with the number of names, which shows up a recipe that was not added.
      added[l.file] = eng::Atlas::AddRecipes(json::parse(text, nullptr, true, true), l.file);
      files.push_back(l);
    }
    // Pictures are drawn when first needed: every one now, so its complaints are heard here.
    for (const Loaded& l : files)
      for (const std::string& n : l.names)
        if (const eng::SpriteFrame* f = eng::Atlas::Find(n)) eng::Atlas::PageSurface(*f);
    // Put back only after the pictures are drawn, so that drawing complaints are caught too.
    eng::SetLogSink(previous);
  }
  static void TearDownTestSuite() { eng::Atlas::Clear(); }

  // The sprite's pixels, copied out of its atlas page (caller frees).
  static SDL_Surface* Picture(const std::string& name) {
    const eng::SpriteFrame* f = eng::Atlas::Find(name);
    // An unknown name gives null. SDL_FreeSurface accepts null, so callers need a check only
    // before they read the picture.
    if (!f) return nullptr;
    SDL_Surface* page = eng::Atlas::PageSurface(*f);
    // A fixed format, so that PixelAt and the shifts in the tests hold whatever format the page
    // has.
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, f->rect.w, f->rect.h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Rect src = f->rect;
    // Copies colour and alpha as they are. Blending onto the new, fully transparent surface would
    // darken soft pixels: a red of 200 at half alpha would arrive as about 100.
    SDL_SetSurfaceBlendMode(page, SDL_BLENDMODE_NONE);
    SDL_BlitSurface(page, &src, out, nullptr);
    // The page is shared with the atlas, so blending is switched on again after the copy.
    SDL_SetSurfaceBlendMode(page, SDL_BLENDMODE_BLEND);
    return out;
  }
};

TEST_F(BoardArt, EveryRecipeDrawsWithoutComplaint) {
  for (const std::string& p : problems) ADD_FAILURE() << p;
  std::set<std::string> seen;
  for (const Loaded& l : files) {
    EXPECT_EQ(added[l.file], static_cast<int>(l.names.size())) << l.file << ": a recipe failed";
    for (const std::string& n : l.names) {
      // A name in two files would silently lose one of its pictures.
      EXPECT_TRUE(seen.insert(n).second) << n << " is defined twice";
      SDL_Surface* s = Picture(n);
      ASSERT_NE(s, nullptr) << n;
      // Counts pixels with alpha above 96, so a faint glow alone does not pass for a picture. More
      // than a fiftieth of the area must count: a 75 by 75 sprite has 5625 pixels and needs at
      // least 113.
      int visible = 0;
      for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) visible += (PixelAt(s, x, y) >> 24) > 96;
      EXPECT_GT(visible, s->w * s->h / 50) << n << " is (nearly) empty";
      SDL_FreeSurface(s);
    }
  }
}

// A name that another art file also defines loses one of its two pictures without a word at
// run time (the later file wins). board.json holds the board's first stand-in pictures, which
// these files replace, and is left out.
TEST_F(BoardArt, NoNameIsTakenByAnotherArtFile) {
  std::set<std::string> mine;
  for (const Loaded& l : files) mine.insert(l.names.begin(), l.names.end());
  std::set<std::string> ours;
  // The ending is added so that these compare equal to the file names from the folder walk.
  for (const ArtFile& f : kFiles) ours.insert(std::string(f.file) + ".json");
  for (auto& e : fs::directory_iterator(fs::path(GH_SOURCE_DIR) / "content/art")) {
    const std::string file = e.path().filename().string();
    if (e.path().extension() != ".json" || ours.count(file) || file == "board.json") continue;
    json doc = json::parse(ReadText(e.path()), nullptr, false, true);
    // A file that does not parse or has no sprites is passed over, as only name clashes matter
    // here.
    if (doc.is_discarded() || !doc.contains("sprites")) continue;
    for (auto& [name, r] : doc["sprites"].items())
      EXPECT_FALSE(mine.count(name)) << name << " is also in " << file;
  }
}

// The names the board code builds from block kinds, tile kinds and the cell template.
TEST_F(BoardArt, EveryNameTheBoardAsksForHasAPicture) {
  // The list starts with the names written out in full; the loops below add those built from a
  // colour, metal, side or level. A new kind of block or tile needs its picture's name here to be
  // covered.
  std::vector<std::string> want = {
      // blocks and pieces
      "ColorBomb", "Black", "Vertical", "Horizontal", "Frame", "Compass", "Daruma_01", "Daruma_02", "DisBlock",
      "DisBlock_Lv2", "DisBlock_Lv3", "DisBlock_Lv4", "Marble_On", "Marble_Off", "Letter_Lock", "Letter_Unlock",
      "BarrelLv1", "MoveBox", "ink_bottle_01", "ColorLessBlock", "TreasureKey_Bronze", "TreasureKey_Silver",
      "TreasureKey_Gold", "stone_00", "Artifact_A", "Artifact_B", "castella_level_01", "castella_level_02",
      "castella_level_03",
      // base, back and front tiles
      "TileDark", "TileLight", "TileDefault", "JewelTile", "BSlateLv1", "BSlateLv2", "BSlateLv3", "FSlateLv1",
      "FSlateLv2", "PrisonLv1", "PrisonLv2", "Prison_Lv1", "Prison_Lv2", "IceLv1", "IceLv2", "IceLv3", "Multi01",
      "Multi02", "Bag_Close", "Bag_Open", "Torch_Off", "Torch_On", "JewelDust_A", "JewelDust_B", "Box_Iron_A",
      "Box_Iron_B", "Iron_Slate", "FreezingLv1", "FreezingLv2", "FreezingLv3", "RandomBox", "Bamboo", "Bubble_01",
      "Cave_Close", "Cave_Open", "Cave_Door", "Cave_Door_open", "Cave_Airplane", "Cave_Airplane_off", "Crayon_Tile",
      "Crayon_Red", "Crayon_Yellow", "Crayon_Green", "Crayon_Blue", "Crayon_Purple", "rail_straight", "rail_corner",
      "GhostCandle_On", "GhostCandle_Off", "road_tile", "road_tile_st", "road_tile_c",
      // the cell template's rim, arrow and goal spots
      "Board_OutLine_H", "Board_OutLine_V", "Board_OutLine_Corner", "Board_Arrow", "Goalspot", "Goalspot_on",
      // the block template's bomb spark and shine frames
      "Bomb_Spark", "Shine_0", "Shine_1", "Shine_2", "Shine_3",
      // plain chain pieces (the second group; the first takes its lock's colour)
      "chain_start", "chain", "chain_count", "chain_last"};
  const char* colours[] = {"Red", "Orange", "Yellow", "Green", "Blue", "Purple"};
  for (const char* c : colours) {
    // The empty ending stands for the plain block, so Red gives Red, RedVertical, RedHorizontal
    // and RedFrame. With the four names below, each colour adds eight.
    for (const char* v : {"", "Vertical", "Horizontal", "Frame"}) want.push_back(std::string(c) + v);
    want.push_back(std::string("DisBlock_") + c);
    want.push_back(std::string("ColorLessBlock_") + c);
    want.push_back(std::string("FSlate_") + c);
    want.push_back(std::string("FSlate_") + c + "_Lv2");
  }
  // Chain names use lower-case colours and have no orange: 5 colours by 3 pieces, such as
  // chain_count_red.
  for (const char* c : {"red", "blue", "purple", "yellow", "green"})
    for (const char* piece : {"chain_count_", "chain_", "chain_last_"}) want.push_back(std::string(piece) + c);
  for (const char* metal : {"Bronze", "Silver", "Gold"})
    for (const char* state : {"Close", "Open", "Empty"})
      want.push_back(std::string("TreasureBox_") + metal + "_" + state);
  // the ways, the boss, ink, ice bergs and the volcano
  for (const char* n : {"Ink_Tile", "Ink_Drum", "Ink_Splash", "Ice_Berg", "Volcano_Fire", "Boss_Kraken_idle",
                        "Boss_Kraken_hit", "Boss_Kraken_attack", "Tentacle_Hole", "Boss_Shell", "Way_Flag", "Way_Coin",
                        "road_tile_side", "road_tile_st_h", "dentacle_01_idle", "dentacle_01_attack",
                        "dentacle_02_idle", "dentacle_02_attack_side", "dentacle_02_attack_top",
                        "dentacle_02_attack_bottom", "dentacle_03_idle", "dentacle_03_push"})
    want.push_back(n);
  // The test pairs each side with the pieces that lie along it: Top and Bottom take Center, Left
  // and Right, while Left and Right take Top and Bottom. InkEdge_Top_Left is wanted and
  // InkEdge_Left_Center is not; ten names in all.
  for (const char* side : {"Top", "Bottom", "Left", "Right"})
    for (const char* piece : {"Center", "Left", "Right", "Top", "Bottom"})
      if ((std::string(side) == "Top" || std::string(side) == "Bottom") == (std::string(piece) == "Left" || std::string(piece) == "Right" || std::string(piece) == "Center"))
        want.push_back(std::string("InkEdge_") + side + "_" + piece);
  // Levels 0 to 7 with two frames each, from FreezingVolcano_Lv0_a to FreezingVolcano_Lv7_b.
  for (int n = 0; n < 8; ++n)
    for (const char* f : {"_a", "_b"}) want.push_back("FreezingVolcano_Lv" + std::to_string(n) + f);
  // An EXPECT, so that one run lists each missing picture instead of stopping at the first.
  for (const std::string& n : want) EXPECT_TRUE(eng::Atlas::Has(n)) << n;
}

// Colour-blind players tell the six colours apart by their outline: no two plain blocks may
// share most of their silhouette, and their colours lie far apart as well.
TEST_F(BoardArt, TheSixColoursDifferInShapeAndColour) {
  const char* colours[] = {"Red", "Orange", "Yellow", "Green", "Blue", "Purple"};
  // One mask per colour, in the order of colours; true where the picture is solid.
  std::vector<std::vector<bool>> masks;
  std::vector<std::array<double, 3>> means;
  int w = 0, h = 0;
  for (const char* c : colours) {
    SDL_Surface* s = Picture(c);
    ASSERT_NE(s, nullptr) << c;
    // The first picture sets the size and the rest must match it, because the masks are compared
    // index by index.
    if (!w) w = s->w, h = s->h;
    ASSERT_EQ(s->w, w) << c;
    ASSERT_EQ(s->h, h) << c;
    std::vector<bool> m(static_cast<size_t>(w) * h);
    std::array<double, 3> sum{0, 0, 0};
    int n = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const Uint32 p = PixelAt(s, x, y);
        // Soft edges and shadows at or below alpha 160 are left out, so they blur neither the
        // outline nor the mean colour.
        const bool in = (p >> 24) > 160;
        m[static_cast<size_t>(y) * w + x] = in;
        if (in) sum[0] += (p >> 16) & 255, sum[1] += (p >> 8) & 255, sum[2] += p & 255, ++n;
      }
    masks.push_back(m);
    // The mean is taken over solid pixels only, so the empty surround does not pull it towards
    // black. With no solid pixel it is not a number, and the comparisons below then fail.
    means.push_back({sum[0] / n, sum[1] / n, sum[2] / n});
    SDL_FreeSurface(s);
  }
  // Starting b after a compares each pair once: 15 pairs for six colours.
  for (size_t a = 0; a < masks.size(); ++a)
    for (size_t b = a + 1; b < masks.size(); ++b) {
      int both = 0, either = 0;
      for (size_t i = 0; i < masks[a].size(); ++i) {
        both += masks[a][i] && masks[b][i];
        either += masks[a][i] || masks[b][i];
      }
      // Shared area over joined area: 3000 pixels in both out of 4000 in either is 0.75 and
      // passes, while 3300 is 0.825 and fails.
      EXPECT_LT(static_cast<double>(both) / either, 0.8)
          << colours[a] << " and " << colours[b] << " share their outline";
      // Straight distance between mean colours on the 0 to 255 scale. Means of (200, 60, 60) and
      // (220, 120, 60) are about 63 apart and just pass.
      const double d = std::hypot(means[a][0] - means[b][0], means[a][1] - means[b][1], means[a][2] - means[b][2]);
      EXPECT_GT(d, 60.0) << colours[a] << " and " << colours[b] << " look alike in colour";
    }
}

// ----- Contact sheet ---------------------------------------------------------------------------

SDL_Surface* Raster(const json& recipe) { return eng::RasteriseRecipe(recipe, "sheet"); }

// A text cut to its inked columns, so that it can be placed by its left edge.
SDL_Surface* Label(const std::string& text, int px, const char* colour, bool bold = false) {
  // One px of width per byte of text leaves room to spare, which is trimmed below. "Board" at 22
  // is drawn on 126 by 32. The height is not trimmed, so labels of one size share a height.
  const int w = static_cast<int>(text.size()) * px + 16, h = px + 10;
  SDL_Surface* s = Raster({{"size", {w, h}},
                           {"layers", {{{"text", text}, {"size", px}, {"bold", bold}, {"fill", colour}}}}});
  if (!s) return nullptr;
  // These start crossed over, so a text with no inked pixel leaves x1 below x0 and the untrimmed
  // picture is returned. Either way the caller frees the result.
  int x0 = w, x1 = -1;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if ((PixelAt(s, x, y) >> 24) > 0) x0 = std::min(x0, x), x1 = std::max(x1, x);
  if (x1 < x0) return s;
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, x1 - x0 + 1, h, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Rect src{x0, 0, x1 - x0 + 1, h};
  SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
  SDL_BlitSurface(s, &src, out, nullptr);
  SDL_FreeSurface(s);
  return out;
}

// Places src with its centre at cx, cy and leaves it to the caller to free. A negative w means the
// picture's own size, and h is then ignored. A null src draws nothing, so a missing picture leaves
// a gap.
void Put(SDL_Surface* dst, SDL_Surface* src, int cx, int cy, int w = -1, int h = -1) {
  if (!src) return;
  if (w < 0) w = src->w, h = src->h;
  SDL_Rect r{cx - w / 2, cy - h / 2, w, h};
  SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_BLEND);
  if (w == src->w && h == src->h) SDL_BlitSurface(src, nullptr, dst, &r);
  else SDL_BlitScaled(src, nullptr, dst, &r);
}

TEST_F(BoardArt, ContactSheet) {
  // 14 sprites a row, each in a cell 100 wide and 122 high; kBox is the longest side a picture may
  // take there.
  constexpr int kW = 1400, kCol = 100, kRowH = 122, kBox = 88;
  constexpr int kPerRow = kW / kCol;
  int rows = 0;
  // Rounds up for each file, since each starts on a new row: 30 names give (30 + 13) / 14 = 3
  // rows.
  for (const Loaded& l : files) rows += (static_cast<int>(l.names.size()) + kPerRow - 1) / kPerRow;
  constexpr int kBoardPx = 9 * 75;
  // Must keep step with how y moves below: each file adds 122 a row plus 44, which is 40 for the
  // title and 4 after the last row. The final 120 holds the board's title and the margin under it.
  const int H = 20 + rows * kRowH + static_cast<int>(std::size(kFiles)) * 44 + kBoardPx + 120;
  // The backdrop is filled here: a sheet taller than a picture may be is no recipe.
  SDL_Surface* sheet = SDL_CreateRGBSurfaceWithFormat(0, kW, H, 32, SDL_PIXELFORMAT_ARGB8888);
  ASSERT_NE(sheet, nullptr);
  for (int row = 0; row < H; ++row) {
    // Runs from 0 on the top row to 1 on the bottom one, so the first red value, 0x2f, falls from
    // 47 to 24 down the sheet.
    const float k = static_cast<float>(row) / static_cast<float>(H - 1);
    const auto mix = [k](int a, int b) { return static_cast<Uint8>(a + (b - a) * k); };
    SDL_Rect line{0, row, kW, 1};
    SDL_FillRect(sheet, &line, SDL_MapRGBA(sheet->format, mix(0x2f, 0x18), mix(0x86, 0x5b), mix(0xbf, 0x8f), 255));
  }
  int y = 16;
  for (const Loaded& l : files) {
    SDL_Surface* t = Label(l.title, 22, "#fffaf0", true);
    // Put wants a centre, so half the width is added to bring the left edge to 16.
    Put(sheet, t, 16 + t->w / 2, y + t->h / 2);
    SDL_FreeSurface(t);
    y += 40;
    for (size_t i = 0; i < l.names.size(); ++i) {
      const int col = static_cast<int>(i) % kPerRow;
      // The first sprite stays on the row that the title has already made room for; index 14 is
      // the first to start a new one.
      if (i > 0 && col == 0) y += kRowH;
      const int cx = col * kCol + kCol / 2, cy = y + kBox / 2;
      SDL_Surface* back = Raster({{"size", {kCol - 6, kRowH - 6}},
                                  {"layers", {{{"shape", "roundrect"}, {"radius", 10}, {"fill", "#ffffff1c"}}}}});
      Put(sheet, back, cx, y - 2 + (kRowH - 6) / 2);
      SDL_FreeSurface(back);
      SDL_Surface* p = Picture(l.names[i]);
      if (p) {
        // Shrinks but never enlarges: 176 by 88 gets k = 0.5 and becomes 88 by 44, while a 75 px
        // block keeps its size.
        const float k = std::min(1.f, static_cast<float>(kBox) / std::max(p->w, p->h));
        Put(sheet, p, cx, cy, static_cast<int>(p->w * k), static_cast<int>(p->h * k));
        SDL_FreeSurface(p);
      }
      SDL_Surface* n = Label(l.names[i], l.names[i].size() > 15 ? 9 : 11, "#e8f4ff");
      // A name wider than 96 px is squeezed to fit its cell with its proportions kept: 120 by 19
      // becomes 96 by 15.
      const int nw = std::min(n->w, kCol - 4);
      Put(sheet, n, cx, y + kBox + 14, nw, nw == n->w ? n->h : n->h * nw / n->w);
      SDL_FreeSurface(n);
    }
    y += kRowH + 4;
  }

  // A shaped board drawn the way the cells draw themselves: base checker, back tiles, blocks,
  // front tiles, then the outline pieces of each cell.
  const char* shape[9] = {"#########", ".#######.", "..#####..", "..#####..", ".#######.",
                          "#########", "#########", "#########", ".#######."};
  const char* blocks[9] = {"ROYGBPRGB", ".YBRPGOY.", "..GRYOB..", "..POGBR..", ".ByRgPBY.",
                           "GRo*PBYGR", "YbPGRkOPB", "OGBYPRGYO", ".RPOBGYR."};
  const char* fronts[9] = {".........", "..I.....2", "..3..W...", "...C.....", ".........",
                           ".....J...", "..F..S...", "P.......b", "........."};
  // Cells off the grid count as empty, which gives the board's outer edge its rim. The bounds are
  // tested first, so shape is not read outside its 9 by 9.
  auto solid = [&](int x, int yy) { return x >= 0 && x < 9 && yy >= 0 && yy < 9 && shape[yy][x] == '#'; };
  const int ox = (kW - kBoardPx) / 2, oy = y + 40;
  SDL_Surface* t = Label("A board", 22, "#fffaf0", true);
  Put(sheet, t, 16 + t->w / 2, y + t->h / 2);
  SDL_FreeSurface(t);
  auto put = [&](const char* name, int cx, int cy, int w = -1, int h = -1) {
    // A missing name is skipped here, so the sheet can still be written and looked at.
    if (!eng::Atlas::Has(name)) return;
    SDL_Surface* p = Picture(name);
    Put(sheet, p, cx, cy, w, h);
    SDL_FreeSurface(p);
  };
  // Each pass covers the whole board before the next, so a picture that reaches past its cell is
  // not hidden by a neighbour's lower layer.
  for (int pass = 0; pass < 4; ++pass)
    for (int yy = 0; yy < 9; ++yy)
      for (int x = 0; x < 9; ++x) {
        if (!solid(x, yy)) continue;
        // Cells are 75 wide, so the centre lies 37 in. The board's left edge is at (1400 - 675) /
        // 2 = 362, which puts column 2 at 362 + 150 + 37 = 549.
        const int cx = ox + x * 75 + 37, cy = oy + yy * 75 + 37;
        if (pass == 0) {
          put((x + yy) % 2 == 0 ? "TileDark" : "TileLight", cx, cy, 75, 75);
          // J and S are read from the fronts table but drawn as back tiles, in this pass, so that
          // the block lies over them.
          if (fronts[yy][x] == 'J') put("JewelTile", cx, cy, 75, 75);
          if (fronts[yy][x] == 'S') put("BSlateLv2", cx, cy, 75, 75);
        } else if (pass == 1) {
          static const std::map<char, const char*> kBlock = {
              {'R', "Red"}, {'O', "Orange"}, {'Y', "Yellow"}, {'G', "Green"}, {'B', "Blue"},
              {'P', "Purple"}, {'y', "YellowVertical"}, {'g', "GreenHorizontal"}, {'o', "OrangeFrame"},
              {'*', "ColorBomb"}, {'b', "BlueHorizontal"}, {'k', "Black"}};
          // Blocks keep their own size, while tiles are stretched to the full cell. A character
          // not in the map draws no block.
          if (auto it = kBlock.find(blocks[yy][x]); it != kBlock.end()) put(it->second, cx, cy);
          if (fronts[yy][x] == 'F') put("FSlateLv1", cx, cy, 75, 75);
          if (fronts[yy][x] == 'b') put("Bubble_01", cx, cy, 75, 75);
          if (x == 4 && yy == 0) put("Board_Arrow", cx, cy + 30, 28, 20);
        } else if (pass == 2) {
          static const std::map<char, const char*> kFront = {
              {'I', "IceLv1"}, {'2', "IceLv2"}, {'3', "IceLv3"}, {'W', "Multi02"}, {'C', "chain_count"},
              {'P', "Prison_Lv1"}};
          // Letters drawn in the earlier passes are not in this map, so they are not drawn twice.
          if (auto it = kFront.find(fronts[yy][x]); it != kFront.end()) put(it->second, cx, cy, 75, 75);
        } else {
          const bool U = solid(x, yy - 1), D = solid(x, yy + 1), L = solid(x - 1, yy), R = solid(x + 1, yy);
          // The right and bottom lines are one pixel past the cell, where the next cell's left and
          // top lines lie: cx + 38 equals the neighbour's cx + 75 - 37.
          const int l = cx - 37, r = cx + 38, top = cy - 37, bot = cy + 38;
          // At 79 px the rim is 2 px longer than the cell at either end, so that pieces of
          // neighbouring cells overlap.
          if (!U) put("Board_OutLine_H", cx, top, 79, 6);
          if (!D) put("Board_OutLine_H", cx, bot, 79, 6);
          if (!L) put("Board_OutLine_V", l, cy, 6, 79);
          if (!R) put("Board_OutLine_V", r, cy, 6, 79);
          // Works on one horizontal edge, and only when the cell beyond it is empty. An end with
          // no neighbour beside it or diagonally gets a 10 px outer corner; a solid diagonal gets
          // a 6 px inner one. Under column 1 of row 1 the left end gets the outer corner, and the
          // right end the inner one, because row 2 starts at column 2.
          auto corners = [&](bool side, int sy, bool diagL, bool diagR) {
            if (side) return;
            if (!R && !diagR) put("Board_OutLine_Corner", r, sy, 10, 10);
            if (!L && !diagL) put("Board_OutLine_Corner", l, sy, 10, 10);
            if (diagR) put("Board_OutLine_Corner", r, sy, 6, 6);
            if (diagL) put("Board_OutLine_Corner", l, sy, 6, 6);
          };
          corners(U, top, solid(x - 1, yy - 1), solid(x + 1, yy - 1));
          corners(D, bot, solid(x - 1, yy + 1), solid(x + 1, yy + 1));
        }
      }

  const char* env = std::getenv("GH_ART_SHEET");
  // A variable that is set but empty counts as not set.
  const fs::path out = env && *env ? fs::path(env) : fs::path(GH_ART_SHEET_DEFAULT);
  std::error_code ec;
  // A failure goes into ec instead of being thrown; it then shows as a failed save on the next
  // line.
  fs::create_directories(out.parent_path(), ec);
  EXPECT_EQ(IMG_SavePNG(sheet, out.string().c_str()), 0) << IMG_GetError();
  SDL_FreeSurface(sheet);

  // GH_ART_ZOOM=part,part: the sprites whose names hold one of the parts, three times as large
  // on the board's checker, beside the sheet (for close work on a few pictures).
  const char* zoom = std::getenv("GH_ART_ZOOM");
  if (!zoom || !*zoom) return;
  fs::path zp = out;
  // Keeps the folder, so sheet.png gets sheet-zoom.png beside it.
  zp.replace_filename(out.stem().string() + "-zoom.png");
  if (std::string(zoom) == "board") {
    // The board alone, half as large again.
    constexpr int kSide = (kBoardPx + 40) * 3 / 2;
    SDL_Surface* b = SDL_CreateRGBSurfaceWithFormat(0, kSide, kSide, 32, SDL_PIXELFORMAT_ARGB8888);
    // The sheet's surface is already freed, so the picture just saved is read back.
    SDL_Surface* again = IMG_Load(out.string().c_str());
    ASSERT_NE(again, nullptr);
    // The board with a margin of 20 px on each side.
    SDL_Rect src{ox - 20, oy - 20, kBoardPx + 40, kBoardPx + 40};
    SDL_BlitScaled(again, &src, b, nullptr);
    EXPECT_EQ(IMG_SavePNG(b, zp.string().c_str()), 0);
    SDL_FreeSurface(again);
    SDL_FreeSurface(b);
    return;
  }
  std::vector<std::string> parts, picked;
  std::stringstream zs(zoom);
  for (std::string part; std::getline(zs, part, ',');) parts.push_back(part);
  for (const Loaded& l : files)
    for (const std::string& n : l.names)
      if (std::any_of(parts.begin(), parts.end(), [&](const std::string& p) { return n.find(p) != std::string::npos; }))
        picked.push_back(n);
  constexpr int kZ = 3, kCell = 75 * kZ, kAcross = 6;
  // With nothing picked there is still one row of bare background, as a picture of no height could
  // not be saved.
  const int zrows = std::max(1, (static_cast<int>(picked.size()) + kAcross - 1) / kAcross);
  SDL_Surface* z = SDL_CreateRGBSurfaceWithFormat(0, kAcross * kCell, zrows * kCell, 32, SDL_PIXELFORMAT_ARGB8888);
  // Opaque, in the colour the sheet's backdrop ends with at the bottom.
  SDL_FillRect(z, nullptr, 0xff185b8fu);
  for (size_t i = 0; i < picked.size(); ++i) {
    const int cx = static_cast<int>(i % kAcross) * kCell + kCell / 2;
    const int cy = static_cast<int>(i / kAcross) * kCell + kCell / 2;
    SDL_Surface* tile = Picture(i % 2 ? "TileLight" : "TileDark");
    Put(z, tile, cx, cy, kCell, kCell);
    SDL_FreeSurface(tile);
    SDL_Surface* p = Picture(picked[i]);
    // A 75 px picture fills its 225 px cell exactly; a larger one reaches into the cells around
    // it.
    if (p) Put(z, p, cx, cy, p->w * kZ, p->h * kZ);
    SDL_FreeSurface(p);
  }
  EXPECT_EQ(IMG_SavePNG(z, zp.string().c_str()), 0);
  SDL_FreeSurface(z);
}

}  // namespace
