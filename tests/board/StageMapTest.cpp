// Stage maps: the source format, the encrypted row layouts, the dealing of a stage map asset and
// the stage-map check over every shipped stage.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "blocks/BlockType.h"
#include "board/StageMap.h"
#include "board/TileType.h"
#include "engine/Resources.h"

namespace {

// A nine-token row with single-character tokens is 17 characters plus the newline, 18 in all. The
// tests rely on that to cut whole rows off the result: substr(18) drops the first row and
// substr(0, 18 * 7) keeps seven. A row with longer tokens would break this arithmetic.
std::string Grid(const char* row) {
  std::string g;
  for (int i = 0; i < 9; ++i) g += std::string(row) + "\n";
  return g;
}

// The back grid is already complete when extra is appended, so extra has to open with a section
// word of its own, such as "fall" or "front".
std::string SimpleMap(const std::string& name, const std::string& extra = {}) {
  return "map " + name + "\nmoves 10\nmission Score 100\nscore 100\ncolours Red Blue Green\nback\n" +
         Grid("# # # # # # # # #") + extra;
}

// A source error is recorded as a test failure but does not stop the test: the caller then gets an
// empty MapData, so later failures in the same test may only follow from the first one.
MapData Compile(const std::string& text) {
  std::vector<stagemap::SourceError> errors;
  auto m = stagemap::CompileMapSource(text, "fixture.txt", errors);
  for (const auto& e : errors) ADD_FAILURE() << e.ToString();
  return m.value_or(MapData{});
}

std::string JoinFaults(const std::vector<std::string>& v) {
  std::string s;
  for (const auto& f : v) s += f + "\n";
  return s;
}

// The source folder is compiled, encrypted and read back into the tables, and the result is
// compared with the compiled maps. A fault in the sources and a loss in the encoding therefore
// both show up here.
TEST(StageMapContent, EveryShippedStageBuildsAndPassesTheCheck) {
  const auto content = stagemap::CompileStageFolder(GH_STAGE_SOURCES);
  EXPECT_TRUE(content.errors.empty()) << JoinFaults(content.errors);

  // Through the encrypted assets, exactly as the game reads them.
  const auto assets = stagemap::StageContentAssets(content);
  // Serves the map table, the stage table and the per-map assets from memory. An unknown path
  // gives nullopt, as a missing file would; the two table paths are dereferenced below without a
  // test, so they have to be among the assets.
  auto loader = [&](const std::string& path) -> std::optional<std::vector<tabletext::Row>> {
    auto it = assets.find(path);
    if (it == assets.end()) return std::nullopt;
    return tabletext::DecryptRows(it->second);
  };
  MapTable maps;
  ASSERT_TRUE(maps.SetRows(*loader(std::string(stagemap::kMapTablePath)), loader));
  StageTable stages;
  ASSERT_TRUE(stages.SetRows(*loader(std::string(stagemap::kStageTablePath))));
  // The compiled maps are keyed by name, so equal sizes show that no map was lost on the way
  // through the rows.
  EXPECT_EQ(maps.miCount, static_cast<int>(content.maps.size()));
  for (const auto& [name, map] : maps.GetDic()) {
    EXPECT_TRUE(stagemap::CheckMap(map).empty()) << content.mapFiles.at(name) << ": " << JoinFaults(stagemap::CheckMap(map));
    // The fall links are compared as text, cell by cell, because they mix plain numbers with forms
    // such as "x_9" and "72_13" that have to survive encryption unchanged.
    EXPECT_EQ(map.maDir, content.maps.at(name).maDir) << name;
  }
  // Chapter 1: at least 20 story stages, two of two maps and one of three.
  EXPECT_GE(stages.miCount, 20);
  int two = 0, three = 0;
  for (const auto& [n, s] : stages.GetDic()) {
    if (s.miMapCount == 2) ++two;
    if (s.miMapCount == 3) ++three;
    // A stage refers to its maps by name, so a misspelt name compiles into a row but finds nothing
    // in the map table.
    for (int k = 0; k < s.miMapCount; ++k) EXPECT_NE(maps.Get(s.mMapName[static_cast<size_t>(k)]), nullptr) << n;
  }
  EXPECT_GE(two, 2);
  EXPECT_GE(three, 1);
  ASSERT_NE(stages.Get(1), nullptr);
  EXPECT_NE(stages.Get(1)->mMapName[0].find("M1"), std::string::npos);
}

// Each case plants one fault in an otherwise plain map and looks for its text anywhere in the
// joined faults, so further faults caused by the same edit do not fail the case.
TEST(StageMapCheck, NamesTheMapAndCellOfEachFault) {
  struct Case {
    const char* what;
    std::string fall;       // a fall grid
    std::string front;      // a front grid
    const char* expected;   // part of the fault line
  };
  // Builds a fall section in which the given line replaces one row. The other rows fall straight
  // down and the bottom row ends the fall, so a reported link fault comes from the replaced row.
  auto fallWith = [](int row, const std::string& line) {
    std::string g;
    for (int y = 0; y < 9; ++y) g += (y == row ? line : (y == 8 ? ". . . . . . . . ." : "v v v v v v v v v")) + "\n";
    return "fall\n" + g;
  };
  // In the cycle case cell 0 points right to 1 and cell 1 points left to 0. In the second case,
  // column 3 of row 8 is index 8 * 9 + 3 = 75; one row further down would be 84, past the last
  // index 80, and the link is stored as 9999. The 999 tile replaces the first character of the
  // grid, so it becomes the token of cell 0.
  const Case cases[] = {
      {"cycle", fallWith(0, "> < v v v v v v v"), "", "cell (0,0) [0]: fall links run in a cycle (0 1)"},
      {"off the board", fallWith(8, ". . . v . . . . ."), "", "cell (3,8) [75]: fall link to 9999, off the board"},
      {"map link off the board", fallWith(0, "@90v v v v v v v v v"), "", "cell (0,0) [0]: map link to 90"},
      {"unknown front tile", "", "front\n" + Grid(". . . . . . . . .").replace(0, 1, "999"), "cell (0,0) [0]: unknown front tile '999'"},
      {"gold bar piece without parent", "", "front\n" + std::string("GoldBar_UR . . . . . . . .\n") + Grid(". . . . . . . . .").substr(18),
       "cell (0,0) [0]: gold bar piece without its parent"},
  };
  for (const Case& c : cases) {
    const MapData m = Compile(SimpleMap("Fix", c.front + c.fall));
    const auto faults = stagemap::CheckMap(m);
    const std::string all = JoinFaults(faults);
    EXPECT_NE(all.find(std::string("map Fix: ") + c.expected), std::string::npos) << c.what << ":\n" << all;
  }
  // A 3 by 3 bar's pieces belong to their real parent, wherever the 2 by 2 rule would point.
  const MapData bar = Compile(SimpleMap("Bar", "front\nGoldBar_UL_9 GoldBar_UR GoldBar_UR . . . . . .\n"
                                               "GoldBar_DL GoldBar_DR GoldBar_DR . . . . . .\n"
                                               "GoldBar_DL GoldBar_DR GoldBar_DR . . . . . .\n" +
                                               Grid(". . . . . . . . .").substr(0, 18 * 6)));
  EXPECT_TRUE(stagemap::CheckMap(bar).empty()) << JoinFaults(stagemap::CheckMap(bar));
  // The parent is the upper left cell, index 0, even for the far corner: index 20 is two rows down
  // and two columns across, beyond the reach of a 2 by 2 bar.
  for (int idx : {1, 2, 9, 10, 11, 18, 19, 20}) EXPECT_EQ(stagemap::GoldBarParentIndex(bar, idx), 0) << idx;

  // A short asset is a wrong cell count.
  MapData shortMap = Compile(SimpleMap("Short"));
  auto rows = stagemap::StageMapAssetRows(shortMap);
  // The asset has 45 rows of nine cells, so dropping one leaves 405 - 9 = 396.
  rows.pop_back();
  stagemap::DealStageMapCells(rows, shortMap);
  EXPECT_NE(JoinFaults(stagemap::CheckMap(shortMap)).find("map Short: holds 396 cells, not 405"), std::string::npos);
}

TEST(StageMapSource, PlacedSpecialsAndPiecesHaveShortNames) {
  // Two rows of block tokens and seven filler rows make up the nine of the grid; the front grid
  // has one row of tokens and eight of filler. In a block grid "." gives Random and "_" gives
  // Empty, so the dot does not mean an empty cell as it does in other grids.
  const MapData m = Compile(SimpleMap("Placed", "blocks\nRv Bh Yb CB A A2 N L Su\nIk Bs D1 D4 . _ R P Ob\n" +
                                                    Grid(". . . . . . . . .").substr(0, 18 * 7) +
                                                    "front\nC1 C5 Bg T Bb I2 F1 P2 W\n" + Grid(". . . . . . . . .").substr(0, 18 * 8)));
  // Layers hold kinds as decimal text, so the number is parsed and turned into its enum name.
  // Comparing names makes a failure readable and keeps enum numbers out of the expectations.
  auto kind = [&](int i) { return BlockTypeName(static_cast<BlockType>(std::stoi(m.maBlock[static_cast<size_t>(i)]))); };
  const char* blocks[] = {"RedBlock_V", "BlueBlock_H", "YellowBlock_B", "ColorBomb", "Artifact", "Artifact_B", "Compass",
                          "Letter_Lock", "Sugar", "Ink_Can", "Bubble_CancerLv1", "DisBLv01", "DisBLv04", "Random", "Empty",
                          "RedBlock", "PurpleBlock", "OrangeBlock_B"};
  for (int i = 0; i < 18; ++i) EXPECT_EQ(kind(i), blocks[i]) << i;
  auto front = [&](int i) { return TileTypeName(static_cast<TileType>(std::stoi(m.maFTile[static_cast<size_t>(i)]))); };
  const char* fronts[] = {"Castella_Lv1", "Castella_Lv5", "Bag", "Torch_Off", "Bubble", "BlindLv2", "FSlateLv1", "PrisonLv2", "Web"};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(front(i), fronts[i]) << i;
  std::vector<stagemap::SourceError> errors;
  // One unknown token makes the whole map come back empty, and it is reported once, with the token
  // quoted.
  EXPECT_FALSE(stagemap::CompileMapSource(SimpleMap("Bad", "blocks\nRx . . . . . . . .\n" +
                                                                Grid(". . . . . . . . .").substr(0, 18 * 8)),
                                          "bad.txt", errors));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].ToString().find("unknown block 'Rx'"), std::string::npos) << errors[0].ToString();
}

TEST(StageMapCheck, GoalsTheMapCanNeverMeetAndPiecesOffTheBoard) {
  struct Case {
    const char* what;
    std::string source;
    const char* expected;  // part of the fault line; "" for none
  };
  // The text ends with the "back" line, so grids has to start with the nine rows of the back grid;
  // further sections may follow them. The colours are fixed to Red, Blue and Green, which is why
  // Yellow serves as the colour the map does not bring.
  auto map = [](const std::string& head, const std::string& grids) {
    return "map Goal\nmoves 10\n" + head + "score 100\ncolours Red Blue Green\nback\n" + grids;
  };
  const std::string full = Grid("# # # # # # # # #");
  // The hole at cell 0 lets the last case place a block where there is no cell to hold it.
  const std::string holeFirst = ". # # # # # # # #\n" + full.substr(18);
  // The check asks whether a goal has a source, not whether there is enough of it: one placed
  // yellow block satisfies a goal of five, and one exit tile satisfies a goal of two artifacts
  // although the map places none.
  const Case cases[] = {
      {"colour the map never brings", map("mission Block Yellow 5\n", full), "a Block goal of YellowBlock, a colour the map neither brings nor holds"},
      {"colour only placed", map("mission Block Yellow 5\n", full + "blocks\nY . . . . . . . .\n" + Grid(". . . . . . . . .").substr(18)), ""},
      {"jewel goal without a jewel", map("mission JewelTile 80\n", full), "a JewelTile goal, but no jewel tile to spread from"},
      {"jewel goal with one", map("mission JewelTile 80\n", "J # # # # # # # #\n" + full.substr(18)), ""},
      {"artifacts with no exit", map("mission Artifact 2\n", full), "an artifact goal, but no goal tile"},
      {"artifacts with an exit", map("mission Artifact 2\n", full.substr(0, 18 * 8) + "# # # # Gl # # # #\n"), ""},
      {"piece on a hole", map("mission Score 100\n", holeFirst + "blocks\nN . . . . . . . .\n" + Grid(". . . . . . . . .").substr(18)),
       "cell (0,0) [0]: Compass is placed where the map has no cell"},
  };
  for (const Case& c : cases) {
    const std::string all = JoinFaults(stagemap::CheckMap(Compile(c.source)));
    // An empty expectation means the map has no faults whatever. It needs its own branch, since
    // the search below would look for the "map Goal: " prefix and fail on an empty fault list.
    if (std::string(c.expected).empty()) EXPECT_EQ(all, "") << c.what;
    else EXPECT_NE(all.find(std::string("map Goal: ") + c.expected), std::string::npos) << c.what << ":\n" << all;
  }
}

TEST(StageMapAsset, DealsCellsInRunsOfNineToTheFiveLayers) {
  const MapData m = Compile(SimpleMap("Deal", "fall\n" + Grid("v v v v v v v v v")));
  const auto rows45 = stagemap::StageMapAssetRows(m);
  ASSERT_EQ(rows45.size(), 45u);
  // The same cells on 9 lines of 45.
  std::vector<tabletext::Row> rows9(9);
  for (size_t r = 0; r < rows45.size(); ++r)
    for (const auto& c : rows45[r]) rows9[r / 5].push_back(c);
  MapData a, b;
  stagemap::DealStageMapCells(rows45, a);
  stagemap::DealStageMapCells(rows9, b);
  for (int l = 0; l < 5; ++l) {
    EXPECT_EQ(a.Layer(l), b.Layer(l));
    // Each layer gets 405 / 5 = 81 cells plus one trailing empty entry, so a layer's size is not
    // its cell count.
    EXPECT_EQ(a.Layer(l).size(), 82u);
    EXPECT_EQ(a.Layer(l).back(), "");
  }
  // Cell 10 of the stream is back-tile index 0; cell 46 is block index 9.
  std::vector<tabletext::Row> stream(1);
  // Numbering the cells from 1 makes each dealt value tell its place in the stream. Cell 46
  // follows five full runs of nine, one per layer, so it opens the second board row of the block
  // layer, at index 9.
  for (int i = 1; i <= 405; ++i) stream[0].push_back(std::to_string(i));
  MapData s;
  stagemap::DealStageMapCells(stream, s);
  EXPECT_EQ(s.maBTile[0], "10");
  EXPECT_EQ(s.maBlock[9], "46");
  // A blank line is one empty cell and shifts the rest.
  auto withBlank = rows45;
  // The blank goes in front, so it becomes block index 0 and pushes the other cells on by one,
  // giving 405 + 1 = 406. The extra cell is counted, which lets a wrong length be noticed.
  withBlank.insert(withBlank.begin(), tabletext::Row{""});
  MapData shifted;
  stagemap::DealStageMapCells(withBlank, shifted);
  EXPECT_EQ(shifted.maBlock[0], "");
  EXPECT_EQ(shifted.miDealtCells, 406);
}

TEST(StageMapRows, MapAndStageRowsKeepTheirCellLayouts) {
  MapData m = Compile("map M1_X\nmoves 25\nmission Block Red 20\nmission Score 3000\nscore 4000\n"
                      "colours Red Orange Black\nchain Blue 7\nboss 1\nback\n" + Grid("# # # # # # # # #"));
  const auto row = stagemap::MapRowCells(m);
  // After the name and the moves come the three goal kinds, then a value and a count for each
  // goal: "Block Red 20" gives 1 and 20, and "Score 3000" gives 0 and 3000. The unused third goal
  // is written as zeros, so the cells behind it keep their places.
  const tabletext::Row expected = {"M1_X", "25", "3", "1", "0", "1",  "20", "0", "3000", "0", "0", "4000",
                                   "1",    "1",  "0", "0", "0", "0",  "1",  "0", "0",    "25", "7", "1"};
  EXPECT_EQ(row, expected);
  MapData back;
  std::string error;
  ASSERT_TRUE(stagemap::ReadMapRow(row, back, &error)) << error;
  EXPECT_EQ(back.m_ListMissionType[0], MissionType::Block);
  EXPECT_EQ(back.miM_Value[0], 1);
  EXPECT_EQ(back.miM_Count[1], 3000);
  // The 21st cell is read as an integer although nothing uses it.
  auto bad = row;
  bad[20] = "x";
  EXPECT_FALSE(stagemap::ReadMapRow(bad, back, &error));
  auto shortRow = row;
  // The row has 24 cells, and one fewer is refused outright instead of being read with a default.
  shortRow.pop_back();
  EXPECT_FALSE(stagemap::ReadMapRow(shortRow, back, &error));

  std::vector<stagemap::SourceError> errors;
  auto stages = stagemap::CompileStageListSource("1 M1_A\n7 M1_B@1 M1_C@4\n8 X_D\n", "s.txt", errors);
  ASSERT_TRUE(errors.empty());
  const auto srow = stagemap::StageRowCells(stages[1]);
  // The row reserves six places for map names and six for way points, whatever the number of maps.
  // The second map's "@4" therefore lands in the second way point place, not directly after its
  // name.
  const tabletext::Row sexpected = {"7", "0", "0", "2", "M1_B", "M1_C", "", "", "", "", "1", "4", "0", "0", "0", "0", "0", "0", "0"};
  EXPECT_EQ(srow, sexpected);
  // Through the encrypted table: the first map name must contain "M1" for a story stage.
  std::vector<tabletext::Row> rows;
  for (const auto& s : stages) rows.push_back(stagemap::StageRowCells(s));
  // Four rows go in and the count comes out as 2: stages 1 and 7 are story stages, the repeated 1
  // adds nothing, and stage 8 is stored but not counted because its map name lacks "M1".
  rows.push_back(stagemap::StageRowCells(stages[0]));  // a repeated number keeps the first row
  StageTable table;
  ASSERT_TRUE(table.SetRows(*tabletext::DecryptRows(tabletext::EncryptRows(rows))));
  EXPECT_EQ(table.miCount, 2);
  ASSERT_NE(table.Get(8), nullptr);
  EXPECT_EQ(table.Get(7)->miWayPoint[1], 4);
}

// A line of only commas and spaces is refused with its file and line, and the lines around it
// are read as usual.
TEST(StageMapSource, AStageLineOfOnlySeparatorsIsRefusedWithItsLine) {
  std::vector<stagemap::SourceError> errors;
  // The second and third lines hold nothing but separators. Stage 2 stands on the fourth line and
  // is still read, so a refused line counts towards line numbers without ending the reading.
  auto stages = stagemap::CompileStageListSource("1 M1_A\n , ,,\t,\n,\n2 M1_B\n", "stages.txt", errors);
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0].ToString().rfind("stages.txt:2", 0), 0u) << errors[0].ToString();
  EXPECT_EQ(errors[1].line, 3);
  ASSERT_EQ(stages.size(), 2u);
  EXPECT_EQ(stages[1].miIndex, 2);
}

// Extra stages are numbered after the story stages, wherever their lines stand and however many
// story stages the list holds; a line with E and no number from 1 is refused with its line.
TEST(StageMapSource, ExtraStagesAreNumberedAfterTheStoryStages) {
  std::vector<stagemap::SourceError> errors;
  // The story count is known only once the last line is read: three story stages make E1 number 4
  // and E2 number 5. The stages keep the order of their lines, so number 4 stands at index 1,
  // before story stage 2.
  auto stages = stagemap::CompileStageListSource("1 M1_A\nE1 Extra1_01\n2 M1_B\nE2 Extra1_02@5\nE0 X\nEx X\n3 M1_C\n",
                                                 "stages.txt", errors);
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0].line, 5);
  EXPECT_EQ(errors[1].line, 6);
  ASSERT_EQ(stages.size(), 5u);
  EXPECT_EQ(stages[1].miIndex, 4);
  EXPECT_EQ(stages[1].mMapName[0], "Extra1_01");
  EXPECT_EQ(stages[3].miIndex, 5);
  EXPECT_EQ(stages[3].miWayPoint[0], 5);
  EXPECT_EQ(stages[4].miIndex, 3);
  // The stage table counts the story stages alone, so an extra stage is the story count plus its
  // own number.
  std::vector<tabletext::Row> rows;
  for (const auto& s : stages) rows.push_back(stagemap::StageRowCells(s));
  StageTable table;
  ASSERT_TRUE(table.SetRows(*tabletext::DecryptRows(tabletext::EncryptRows(rows))));
  // Five rows are loaded but three counted, as the Extra1 names do not contain "M1". Adding 2 to
  // that count has to reach the stage written as E2.
  EXPECT_EQ(table.miCount, 3);
  ASSERT_NE(table.Get(table.miCount + 2), nullptr);
  EXPECT_EQ(table.Get(table.miCount + 2)->mMapName[0], "Extra1_02");
}

TEST(StageMapSource, FallTokensBecomeLinkTexts) {
  // The targets are worked out from the cell: "xv" at 0 gives 9 behind the "x_" mark, and "@72v"
  // at 4 gives link 72 and target 4 + 9 = 13. A link already written out, such as "2_40", passes
  // through as it is. Cells 1 and 2 point at each other, which compiles; the cycle is a matter for
  // CheckMap.
  const MapData m = Compile(SimpleMap("Links", "fall\n"
                                               "xv > < v @72v v v v .\n" +
                                               Grid("v v v v v v v v v").substr(0, 18 * 7) + ". . . . . . . . 2_40\n"));
  EXPECT_EQ(m.maDir[0], "x_9");
  EXPECT_EQ(m.maDir[1], "2");
  EXPECT_EQ(m.maDir[2], "1");
  EXPECT_EQ(m.maDir[4], "72_13");
  EXPECT_EQ(m.maDir[8], "-1");
  EXPECT_EQ(m.maDir[80], "2_40");
  // The part before the underscore decides the kind of link: "x" seals the top, while a number
  // makes it a map link with that index. The part after it is the next cell in both.
  const auto sealed = stagemap::ParseFallLink("x_40");
  EXPECT_TRUE(sealed.valid && sealed.sealedTop && sealed.next == 40);
  const auto link = stagemap::ParseFallLink("2_40");
  EXPECT_TRUE(link.valid && link.mapLink && link.linkIdx == 2 && link.next == 40);
  EXPECT_FALSE(stagemap::ParseFallLink("1_2_3").valid);
  EXPECT_FALSE(stagemap::ParseFallLink("down").valid);

  // Without a fall grid every cell falls straight down within the board.
  const MapData holes = Compile("map H\nmoves 1\nscore 1\ncolours Red\nback\n# . # # # # # # #\n" + Grid("# # # # # # # # #").substr(0, 18 * 8));
  EXPECT_EQ(holes.maDir[0], "9");
  EXPECT_EQ(holes.maDir[1], "-1");  // a hole falls nowhere
  // Index 72 opens the bottom row, and 72 + 9 = 81 would leave the board, so the fall ends there.
  EXPECT_EQ(holes.maDir[72], "-1");
}

TEST(StageMapContent, TablesLoadFromTheEncryptedAssetFiles) {
  namespace fs = std::filesystem;
  const auto content = stagemap::CompileStageFolder(GH_STAGE_SOURCES);
  ASSERT_TRUE(content.errors.empty());
  const fs::path root = fs::path(testing::TempDir()) / "board_assets";
  // Files left by an earlier run would hide a missing asset, so the folder is emptied first.
  fs::remove_all(root);
  for (const auto& [path, bytes] : stagemap::StageContentAssets(content)) {
    const fs::path f = root / (path + ".bytes");
    fs::create_directories(f.parent_path());
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the tables read it.
    std::ofstream(f, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  // The root is reached through static calls and so is shared with other tests; the old one is
  // kept here and put back in the last line.
  const fs::path saved = eng::Resources::Root();
  eng::Resources::SetRoot(root);
  MapTable maps;
  StageTable stages;
  EXPECT_TRUE(maps.LoadFile(stagemap::kMapTablePath));
  EXPECT_TRUE(maps.mbLoadOk);
  EXPECT_TRUE(stages.LoadFile(stagemap::kStageTablePath));
  EXPECT_EQ(maps.miCount, static_cast<int>(content.maps.size()));
  // The table counts the story stages; the extra stages are found by their numbers after them.
  const auto story = std::count_if(content.stages.begin(), content.stages.end(),
                                   [](const StageData& s) { return s.mMapName[0].find("M1") != std::string::npos; });
  EXPECT_EQ(stages.miCount, static_cast<int>(story));
  EXPECT_NE(stages.Get(stages.miCount + 1), nullptr);
  ASSERT_NE(maps.Get("M1_07"), nullptr);
  EXPECT_EQ(maps.Get("M1_07")->maDir, content.maps.at("M1_07").maDir);
  // A missing stage map asset stops the map table's fill.
  fs::remove(root / "Table/M1_05_Kor.bytes");
  MapTable broken;
  broken.LoadFile(stagemap::kMapTablePath);
  EXPECT_FALSE(broken.mbLoadOk);
  EXPECT_NE(broken.Get("M1_04"), nullptr);
  EXPECT_EQ(broken.Get("M1_06"), nullptr);
  eng::Resources::SetRoot(saved);
}

}  // namespace
