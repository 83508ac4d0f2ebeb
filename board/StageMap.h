#pragma once
// The stage list, the map table and the stage map assets: the records, their encrypted row
// layouts, and the by-eye source format under content/stages/ that the build turns into them.
// The tool that builds the assets and the game that reads them share this one implementation.
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "board/TableText.h"
#include "board/TileType.h"
#include "data/TextParse.h"

// One board map: a row of the map table plus the five layers of its stage map asset.
struct MapData {
  std::string mName;
  int miMoveCount = 0;
  std::vector<MissionType> m_ListMissionType;  // three slots once read; None = empty slot
  std::array<int, 3> miM_Value{};               // a BlockType for missions about a block kind
  std::array<int, 3> miM_Count{};               // goal count of the slot
  int miS_Count = 0;                            // score reference of the map
  // Non-zero where the kind may appear, in the order red, orange, yellow, green, blue, purple,
  // BlockBlock, DisBLv01.
  std::array<int, 8> miPossibleBlock{};
  int miChainBlockType = 0;
  int miChainBLockCount = 0;
  int IsBossStage = 0;
  // Layers by board index: 81 cells and one empty entry behind them once dealt.
  std::vector<std::string> maBlock, maBTile, maFTile, maDir, maWayPoint;
  int miDealtCells = 0;  // cells the stage map asset held (405 when whole)

  // A layer cell as text ("" when the layer is short).
  const std::string& LayerCell(int layer, int idx) const;
  // A layer cell as an integer; `fallback` when it is missing or not a number.
  int LayerInt(int layer, int idx, int fallback = 0) const;
  std::vector<std::string>& Layer(int layer);
  const std::vector<std::string>& Layer(int layer) const;
};

// One stage: a row of the stage table.
struct StageData {
  int miIndex = 0;
  int miX = 0;
  int miY = 0;
  int miMapCount = 0;
  std::array<std::string, 6> mMapName{};
  std::array<int, 9> miWayPoint{};  // start point 1..9 of each map
  bool mbTutorial = false;
  int miStarNum = 0;
};

namespace stagemap {

inline constexpr int kMapRowCells = 24;
inline constexpr int kStageRowCells = 19;
inline constexpr int kLayerCount = 5;
inline constexpr int kCellsPerMap = 81 * kLayerCount;  // 405

// A cell read as a decimal 32-bit integer with an optional sign (the table format's rule).
std::optional<int> ParseInt(std::string_view text);

// Map table row <-> record. Reading fails (with the reason in `error`) for a short row or a
// cell that should be an integer and is not.
bool ReadMapRow(const tabletext::Row& row, MapData& out, std::string* error);
tabletext::Row MapRowCells(const MapData& map);

// Stage table row <-> record.
bool ReadStageRow(const tabletext::Row& row, StageData& out, std::string* error);
tabletext::Row StageRowCells(const StageData& stage);

// Deals the cells of a stage map asset, in file order, in runs of nine to the five layers in
// turn; each layer then holds its cells followed by one empty entry.
void DealStageMapCells(const std::vector<tabletext::Row>& rows, MapData& map);
// The asset rows of a map's layers: one line per board row and layer (45 lines of 9 cells).
std::vector<tabletext::Row> StageMapAssetRows(const MapData& map);

// Resource path of a map's stage map asset: "Table/" + name + "_Kor".
std::string StageMapAssetPath(std::string_view mapName);
inline constexpr std::string_view kMapTablePath = "Table/MapData_Kor";
inline constexpr std::string_view kStageTablePath = "Table/StageData_Kor";

// --- The by-eye source format (see content/stages/README.md) ------------------------------

struct SourceError {
  std::string file;
  int line = 0;
  std::string text;
  std::string ToString() const;
};

// Compiles one map source file. Nothing when it has errors (appended to `errors`).
std::optional<MapData> CompileMapSource(std::string_view text, std::string_view fileName,
                                        std::vector<SourceError>& errors);
// Compiles the stage list source.
std::vector<StageData> CompileStageListSource(std::string_view text, std::string_view fileName,
                                              std::vector<SourceError>& errors);

// --- The stage-map check --------------------------------------------------------------------

// Faults that make a map unplayable: a wrong cell count, an unknown tile, block or way value,
// a fall link that is not valid text, leaves the board or runs in a cycle, a map link to a cell
// off the board, a big gimmick piece without its real parent. One line per fault, naming the
// map and the cell.
std::vector<std::string> CheckMap(const MapData& map);
// The part of CheckMap for belts, rockets, scrolls, crayon boxes, geysers and paintings: a belt
// that does not close into a loop, a plain Rocket tile, a scroll without an end, a group
// without its pieces, paintings without a Painting goal (ContraptionsMapCheck.cpp).
std::vector<std::string> CheckContraptions(const MapData& map);
// The short names of those gimmicks' tiles in a map source (content/stages/README.md).
std::optional<int> ContraptionToken(const std::string& token, bool front);
// Faults of the stage list against the maps: unknown map names, map counts, start points.
std::vector<std::string> CheckStages(const std::vector<StageData>& stages,
                                     const std::map<std::string, MapData>& maps);

// The parent of a big gimmick piece: the board index of the real upper-left piece of the group
// that covers this cell, read from the map's front layer; -1 when the cell is no piece or its
// parent is missing. Gold bars (2 by 2 and 3 by 3) only.
int GoldBarParentIndex(const MapData& map, int idx);

}  // namespace stagemap

// The map table: every map by name. LoadFile (of TextParse) reads "Table/MapData_Kor" and then,
// row by row, each map's stage map asset.
class MapTable : public TextParse {
 public:
  using AssetLoader = std::function<std::optional<std::vector<tabletext::Row>>(const std::string& path)>;
  void SetData() override;
  // Reads the rows and each map's stage map asset through `loader` (the encrypted assets when
  // empty). False at the first bad row or missing asset, keeping the maps read before it.
  bool SetRows(const std::vector<tabletext::Row>& rows, const AssetLoader& loader = {});
  // Reads and deals one map's stage map asset.
  bool GetMapCellData(MapData& map, const AssetLoader& loader = {});
  const MapData* Get(const std::string& name) const;
  const std::map<std::string, MapData>& GetDic() const { return mMapDataDic; }

  int miCount = 0;
  bool mbLoadOk = false;  // the last fill read every row

 private:
  std::map<std::string, MapData> mMapDataDic;
};

// The stage table: every stage by number (LoadFile reads "Table/StageData_Kor").
class StageTable : public TextParse {
 public:
  void SetData() override;
  bool SetRows(const std::vector<tabletext::Row>& rows);
  StageData* Get(int index);
  const StageData* Get(int index) const;
  const std::map<int, StageData>& GetDic() const { return mStageDataDic; }

  // Stages whose first map name contains "M1": the story stages.
  int miCount = 0;
  bool mbLoadOk = false;

 private:
  std::map<int, StageData> mStageDataDic;
};

namespace stagemap {

// A cell's fall link text: "N" (falls into board index N, -1 nowhere), "x_N" (a sealed top
// that is never refilled), "K_N" (a map-link cell refilled from board index K of the previous
// map).
struct FallLink {
  bool valid = false;
  int next = -1;
  bool sealedTop = false;  // x_N
  bool mapLink = false;    // K_N
  int linkIdx = 0;
};
FallLink ParseFallLink(std::string_view text);

}  // namespace stagemap

namespace stagemap {

// Everything under a content folder of stage sources: every map file (*.txt but stages.txt and
// README files) and the stage list stages.txt, compiled and checked. Each error names the file,
// and for map faults the map and the cell.
struct StageContent {
  std::map<std::string, MapData> maps;
  std::map<std::string, std::string> mapFiles;  // map name -> source file name
  std::vector<StageData> stages;
  std::vector<std::string> errors;
};
StageContent CompileStageFolder(const std::string& dir);

// The encrypted assets of compiled content by resource path ("Table/MapData_Kor", ...). The map
// table and the stage table list their rows in file-name and stage order.
std::map<std::string, std::vector<std::uint8_t>> StageContentAssets(const StageContent& content);

}  // namespace stagemap
