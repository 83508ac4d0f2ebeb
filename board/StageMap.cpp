/*
 * Turns rows of the map and stage tables into records, writes such records back as rows, and
 * reports faults in them. For each map row, MapTable::SetRows has ReadMapRow fill the plain
 * fields, then GetMapCellData finds the asset by the map's name and DealStageMapCells spreads its
 * cells over the five layers. Each reader has a writer that must keep the same column or cell
 * order, so a change to one needs the same change in the other. CheckMap and CheckStages work on
 * filled records and only return text; the table loading does not call them.
 */
#include "board/StageMap.h"

#include <set>
#include <sstream>

#include "blocks/BlockType.h"
#include "board/GimmickMapCheck.h"
#include "board/GoalMapCheck.h"
#include "engine/Log.h"

namespace {

// Lives as long as the program, so LayerCell can return a reference even for an index outside the
// layer.
const std::string kEmptyCell;

// Column first, then row: index 40 reads "cell (4,4) [40]".
std::string CellName(int idx) {
  std::ostringstream s;
  s << "cell (" << idx % 9 << "," << idx / 9 << ") [" << idx << "]";
  return s.str();
}

}  // namespace

// --- MapData ------------------------------------------------------------------------------

std::vector<std::string>& MapData::Layer(int layer) {
  // The numbers follow the order in which an asset's runs of nine are dealt: block, back tile,
  // front tile, fall link, way point. Any number other than 0 to 3 ends up at the way points, so
  // callers keep to 0 to 4.
  switch (layer) {
    case 0: return maBlock;
    case 1: return maBTile;
    case 2: return maFTile;
    case 3: return maDir;
    default: return maWayPoint;
  }
}
const std::vector<std::string>& MapData::Layer(int layer) const { return const_cast<MapData*>(this)->Layer(layer); }

const std::string& MapData::LayerCell(int layer, int idx) const {
  const auto& l = Layer(layer);
  if (idx < 0 || idx >= static_cast<int>(l.size())) return kEmptyCell;
  return l[static_cast<size_t>(idx)];
}

// A bad cell and a cell that really holds the fallback look the same here, which is why CheckMap
// parses the text itself when it looks for unknown values.
int MapData::LayerInt(int layer, int idx, int fallback) const {
  return stagemap::ParseInt(LayerCell(layer, idx)).value_or(fallback);
}

namespace stagemap {

std::optional<int> ParseInt(std::string_view text) {
  auto v = textrows::ParseInt(text);
  if (!v) return std::nullopt;
  return static_cast<int>(*v);
}

// Splits at the single "_": "5_14" gives head 5 as linkIdx and 14 as next. Test valid before the
// other fields, since a failed parse can leave some set: a head that is neither "x" nor a number
// still leaves next filled. Ranges are not checked here but in CheckMap.
FallLink ParseFallLink(std::string_view text) {
  FallLink f;
  const size_t us = text.find('_');
  if (us == std::string_view::npos) {
    auto n = ParseInt(text);
    if (!n) return f;
    f.next = *n;
    f.valid = true;
    return f;
  }
  if (text.find('_', us + 1) != std::string_view::npos) return f;  // two or more "_"
  const std::string_view head = text.substr(0, us);
  auto n = ParseInt(text.substr(us + 1));
  if (!n) return f;
  f.next = *n;
  if (head == "x") {
    f.sealedTop = true;
  } else {
    auto k = ParseInt(head);
    if (!k) return f;
    f.mapLink = true;
    f.linkIdx = *k;
  }
  f.valid = true;
  return f;
}

// --- Rows ---------------------------------------------------------------------------------

namespace {

// A cursor over one row that lets the readers take all columns in a straight line and test ok once
// at the end. After a failure it goes on handing out values, zero or empty for the bad ones, and
// error keeps the first reason only. It refers to the row, which must outlive it.
struct RowReader {
  const tabletext::Row& row;
  size_t pos = 0;
  // May be null when the caller wants no reason. The readers fill row, pos and error by position,
  // so these fields keep their order.
  std::string* error;
  bool ok = true;

  const std::string* Next() {
    if (pos >= row.size()) {
      if (ok && error) *error = "row has " + std::to_string(row.size()) + " cells, too few";
      ok = false;
      return nullptr;
    }
    return &row[pos++];
  }
  std::string Text() {
    const std::string* c = Next();
    return c ? *c : std::string();
  }
  int Int() {
    const std::string* c = Next();
    if (!c) return 0;
    auto v = ParseInt(*c);
    if (!v) {
      if (ok && error) *error = "cell " + std::to_string(pos) + " is not an integer: '" + *c + "'";
      ok = false;
      return 0;
    }
    return *v;
  }
};

}  // namespace

// Takes 24 columns: name, moves, three mission types, three value and count pairs, score, eight
// block switches, one dropped, and three closing numbers. Further cells are ignored. On false, out
// is partly filled and not fit for use.
bool ReadMapRow(const tabletext::Row& row, MapData& out, std::string* error) {
  RowReader r{row, 0, error};
  out.mName = r.Text();
  out.miMoveCount = r.Int();
  out.m_ListMissionType.clear();
  for (int k = 0; k < 3; ++k) out.m_ListMissionType.push_back(static_cast<MissionType>(r.Int()));
  for (int k = 0; k < 3; ++k) {
    out.miM_Value[k] = r.Int();
    out.miM_Count[k] = r.Int();
  }
  out.miS_Count = r.Int();
  for (int k = 0; k < 8; ++k) out.miPossibleBlock[k] = r.Int();
  (void)r.Int();  // read and dropped
  out.miChainBlockType = r.Int();
  out.miChainBLockCount = r.Int();
  out.IsBossStage = r.Int();
  return r.ok;
}

tabletext::Row MapRowCells(const MapData& m) {
  tabletext::Row row;
  row.push_back(m.mName);
  row.push_back(std::to_string(m.miMoveCount));
  // A missing mission type is written as 0, so the columns behind it keep their places.
  for (int k = 0; k < 3; ++k)
    row.push_back(std::to_string(k < static_cast<int>(m.m_ListMissionType.size()) ? static_cast<int>(m.m_ListMissionType[k]) : 0));
  for (int k = 0; k < 3; ++k) {
    row.push_back(std::to_string(m.miM_Value[k]));
    row.push_back(std::to_string(m.miM_Count[k]));
  }
  row.push_back(std::to_string(m.miS_Count));
  for (int k = 0; k < 8; ++k) row.push_back(std::to_string(m.miPossibleBlock[k]));
  // Holds the place of the column ReadMapRow drops; its former value does not survive reading and
  // writing.
  row.push_back("0");
  row.push_back(std::to_string(m.miChainBlockType));
  row.push_back(std::to_string(m.miChainBLockCount));
  row.push_back(std::to_string(m.IsBossStage));
  return row;
}

// Takes 4 + 6 + 9 = 19 columns. All six names and nine start points are read whatever miMapCount
// says, so unused places must still be present in the row.
bool ReadStageRow(const tabletext::Row& row, StageData& out, std::string* error) {
  RowReader r{row, 0, error};
  out.miIndex = r.Int();
  out.miX = r.Int();
  out.miY = r.Int();
  out.miMapCount = r.Int();
  for (auto& n : out.mMapName) n = r.Text();
  for (auto& w : out.miWayPoint) w = r.Int();
  return r.ok;
}

tabletext::Row StageRowCells(const StageData& s) {
  tabletext::Row row;
  row.push_back(std::to_string(s.miIndex));
  row.push_back(std::to_string(s.miX));
  row.push_back(std::to_string(s.miY));
  row.push_back(std::to_string(s.miMapCount));
  for (const auto& n : s.mMapName) row.push_back(n);
  for (int w : s.miWayPoint) row.push_back(std::to_string(w));
  return row;
}

// Counts cells across row ends, so only their order matters, not the line breaks. Cell 100,
// counted from 0, is in run 11: 11 % 5 is layer 1, 11 / 5 is board row 2, and 100 % 9 is column 1,
// so it lands at index 19. A wrong total is not refused, only kept in miDealtCells.
void DealStageMapCells(const std::vector<tabletext::Row>& rows, MapData& map) {
  std::array<std::vector<std::string>, kLayerCount> layers;
  int layer = 0;
  int count = 0;
  for (const auto& row : rows) {
    for (const auto& cell : row) {
      layers[static_cast<size_t>(layer)].push_back(cell);
      ++count;
      if (count % 9 == 0) layer = (layer + 1) % kLayerCount;
    }
  }
  for (int l = 0; l < kLayerCount; ++l) {
    layers[static_cast<size_t>(l)].push_back(std::string());  // the empty entry behind the last comma
    map.Layer(l) = std::move(layers[static_cast<size_t>(l)]);
  }
  map.miDealtCells = count;
}

// The reverse of DealStageMapCells: board row outside, layer inside. The extra entry behind the 81
// cells is not written.
std::vector<tabletext::Row> StageMapAssetRows(const MapData& map) {
  std::vector<tabletext::Row> rows;
  for (int y = 0; y < 9; ++y)
    for (int l = 0; l < kLayerCount; ++l) {
      tabletext::Row row;
      for (int x = 0; x < 9; ++x) row.push_back(map.LayerCell(l, x + 9 * y));
      rows.push_back(std::move(row));
    }
  return rows;
}

std::string StageMapAssetPath(std::string_view mapName) { return "Table/" + std::string(mapName) + "_Kor"; }

// --- Big gimmick parents --------------------------------------------------------------------

int GoldBarParentIndex(const MapData& map, int idx) {
  if (idx < 0 || idx > 80) return -1;
  const int f = map.LayerInt(2, idx);
  const int x = idx % 9, y = idx / 9;
  // Lets the searches below step over the edge: without the test, column -1 of row 3 would read
  // index 26, the last cell of row 2.
  auto front = [&](int cx, int cy) {
    if (cx < 0 || cx > 8 || cy < 0 || cy > 8) return -1;
    return map.LayerInt(2, cx + 9 * cy);
  };
  const int UL = ToInt(TileType::GoldBar_UL), UL9 = ToInt(TileType::GoldBar_UL_9);
  if (f == UL || f == UL9) return idx;
  // The step back from the piece to a 2 by 2 parent. A lower-right piece at index 40, (4,4), first
  // tries (3,3), index 30; if no such parent is there, the 3 by 3 search covers columns and rows 4
  // down to 2.
  int dx = 0, dy = 0;
  if (f == ToInt(TileType::GoldBar_UR)) dx = 1;
  else if (f == ToInt(TileType::GoldBar_DL)) dy = 1;
  else if (f == ToInt(TileType::GoldBar_DR)) dx = dy = 1;
  else return -1;
  // A 2 by 2 bar: the piece kind names its place in the square.
  if (front(x - dx, y - dy) == UL) return (x - dx) + 9 * (y - dy);
  // A 3 by 3 bar: the nearest 3 by 3 parent whose square covers the piece.
  for (int py = y; py >= y - 2; --py)
    for (int px = x; px >= x - 2; --px)
      if ((px != x || py != y) && front(px, py) == UL9) return px + 9 * py;
  return -1;
}

// --- The check ------------------------------------------------------------------------------

std::vector<std::string> CheckMap(const MapData& map) {
  std::vector<std::string> out;
  const std::string where = "map " + map.mName + ": ";
  // With a wrong total, cells may be missing or shifted into other layers, so checking them one by
  // one would only add misleading lines.
  if (map.miDealtCells != kCellsPerMap) {
    out.push_back(where + "holds " + std::to_string(map.miDealtCells) + " cells, not " + std::to_string(kCellsPerMap));
    return out;
  }
  std::array<int, 81> next{};
  std::array<bool, 81> linkOk{};
  for (int i = 0; i < 81; ++i) {
    const std::string cell = where + CellName(i) + ": ";
    auto b = ParseInt(map.LayerCell(1, i));
    auto f = ParseInt(map.LayerCell(2, i));
    auto blk = ParseInt(map.LayerCell(0, i));
    auto way = ParseInt(map.LayerCell(4, i));
    if (!b || !IsKnownTileType(*b)) out.push_back(cell + "unknown back tile '" + map.LayerCell(1, i) + "'");
    if (!f || !IsKnownTileType(*f)) out.push_back(cell + "unknown front tile '" + map.LayerCell(2, i) + "'");
    if (!blk || !IsKnownBlockType(*blk)) out.push_back(cell + "unknown block '" + map.LayerCell(0, i) + "'");
    if (!way || !IsKnownWayValue(*way)) out.push_back(cell + "unknown way point '" + map.LayerCell(4, i) + "'");
    const FallLink link = ParseFallLink(map.LayerCell(3, i));
    // Stays -1 for a cell with a bad link, so a walk that reaches it ends there, and next never
    // holds an index outside the arrays.
    next[i] = -1;
    if (!link.valid) {
      out.push_back(cell + "fall link '" + map.LayerCell(3, i) + "' is not valid");
      continue;
    }
    if (link.next != -1 && (link.next < 0 || link.next > 80)) {
      out.push_back(cell + "fall link to " + std::to_string(link.next) + ", off the board");
      continue;
    }
    // Reported without leaving the loop: the fall target itself is good and still takes part in
    // the cycle search.
    if (link.mapLink && (link.linkIdx < 0 || link.linkIdx > 80))
      out.push_back(cell + "map link to " + std::to_string(link.linkIdx) + ", off the board");
    next[i] = link.next;
    linkOk[i] = true;
    if (f) {
      const TileType ft = static_cast<TileType>(*f);
      if ((ft == TileType::GoldBar_UR || ft == TileType::GoldBar_DL || ft == TileType::GoldBar_DR) &&
          GoldBarParentIndex(map, i) < 0)
        out.push_back(cell + "gold bar piece without its parent");
      // The parent is the upper-left cell, so column or row 8 leaves no room for the second one; a
      // 3 by 3 bar has to start at 6 or lower.
      if (ft == TileType::GoldBar_UL && (i % 9 > 7 || i / 9 > 7))
        out.push_back(cell + "2 by 2 gold bar does not fit on the board");
      if (ft == TileType::GoldBar_UL_9 && (i % 9 > 6 || i / 9 > 6))
        out.push_back(cell + "3 by 3 gold bar does not fit on the board");
    }
  }
  // Cycles: a walk along the next links that has not left the board after 81 steps.
  std::set<int> reported;
  for (int i = 0; i < 81; ++i) {
    if (!linkOk[i] || reported.count(i)) continue;
    int c = i;
    int steps = 0;
    while (c >= 0 && steps <= 81) {
      c = next[c];
      ++steps;
    }
    // The walk has made 82 steps over 81 cells, so c is past any lead-in and on the cycle itself.
    // Collecting from c therefore names no cell that merely falls into it.
    if (c >= 0) {
      // Collect the cycle once, name its lowest cell.
      std::set<int> cyc;
      int k = c;
      for (int s = 0; s < 82 && !cyc.count(k); ++s) {
        cyc.insert(k);
        k = next[k];
      }
      const int lowest = *cyc.begin();
      // Other cells leading into a known cycle are walked again and find the same lowest cell, so
      // each cycle gives one line.
      if (!reported.count(lowest)) {
        std::string members;
        for (int m : cyc) members += (members.empty() ? "" : " ") + std::to_string(m);
        out.push_back(where + CellName(lowest) + ": fall links run in a cycle (" + members + ")");
      }
      reported.insert(cyc.begin(), cyc.end());
      reported.insert(i);
    }
  }
  for (std::string& g : CheckGimmickMap(map)) out.push_back(std::move(g));
  for (std::string& g : CheckGoalMap(map)) out.push_back(std::move(g));
  // These faults come without the map's name, so it is added here; the two lists above are taken
  // as they stand.
  for (const std::string& fault : CheckContraptions(map)) out.push_back(where + fault);
  return out;
}

std::vector<std::string> CheckStages(const std::vector<StageData>& stages, const std::map<std::string, MapData>& maps) {
  std::vector<std::string> out;
  std::set<int> seen;
  for (const auto& s : stages) {
    const std::string where = "stage " + std::to_string(s.miIndex) + ": ";
    if (!seen.insert(s.miIndex).second) out.push_back(where + "listed twice");
    // Tested before the loop below, since a count above 6 would index past the six map names.
    if (s.miMapCount < 1 || s.miMapCount > 6) {
      out.push_back(where + "map count " + std::to_string(s.miMapCount) + " is not 1 to 6");
      continue;
    }
    for (int k = 0; k < s.miMapCount; ++k) {
      if (!maps.count(s.mMapName[static_cast<size_t>(k)]))
        out.push_back(where + "unknown map '" + s.mMapName[static_cast<size_t>(k)] + "'");
      const int p = s.miWayPoint[static_cast<size_t>(k)];
      if (p < 1 || p > 9) out.push_back(where + "start point " + std::to_string(p) + " is not 1 to 9");
    }
  }
  return out;
}

}  // namespace stagemap

// --- Tables ---------------------------------------------------------------------------------

namespace {

std::vector<tabletext::Row> ToRows(std::vector<TextParse::CellQueue>&& queues) {
  std::vector<tabletext::Row> rows;
  rows.reserve(queues.size());
  for (auto& q : queues) rows.emplace_back(std::make_move_iterator(q.begin()), std::make_move_iterator(q.end()));
  return rows;
}

}  // namespace

bool MapTable::GetMapCellData(MapData& map, const AssetLoader& loader) {
  const std::string path = stagemap::StageMapAssetPath(map.mName);
  std::optional<std::vector<tabletext::Row>> rows;
  if (loader) {
    // A given loader replaces the asset files entirely; when it returns nothing, they are not
    // tried.
    rows = loader(path);
  } else if (auto asset = TextAsset::Load(path)) {
    if (auto queues = MakeStringList2(*asset)) rows = ToRows(std::move(*queues));
  }
  if (!rows) {
    eng::LogError("Stage map asset missing or unreadable: ", path);
    return false;
  }
  stagemap::DealStageMapCells(*rows, map);
  // A wrong total is logged but does not fail the load; cells a layer lacks then read as empty or
  // as the caller's fallback.
  if (map.miDealtCells != stagemap::kCellsPerMap)
    eng::LogError("Stage map asset ", path, " holds ", map.miDealtCells, " cells, not ", stagemap::kCellsPerMap);
  return true;
}

void MapTable::SetData() {
  // SetData returns nothing, so the result is left in mbLoadOk. The rows are moved out, which is
  // why the list is cleared afterwards.
  mbLoadOk = SetRows(ToRows(std::move(mStringArrayList)));
  mStringArrayList.clear();
}

bool MapTable::SetRows(const std::vector<tabletext::Row>& rows, const AssetLoader& loader) {
  mMapDataDic.clear();
  miCount = 0;
  int line = 0;
  for (const auto& row : rows) {
    ++line;
    MapData map;
    std::string error;
    if (!stagemap::ReadMapRow(row, map, &error)) {
      eng::LogError("Map table row ", line, ": ", error);
      return false;
    }
    if (!GetMapCellData(map, loader)) return false;
    // The first row of a name wins. A repeated one still has its asset loaded, and a failure there
    // ends the fill, but its record is dropped and not counted.
    if (!mMapDataDic.count(map.mName)) {
      // The key is a copy, so that the stored record keeps its own mName.
      std::string name = map.mName;
      mMapDataDic.emplace(std::move(name), std::move(map));
      ++miCount;
    }
  }
  return true;
}

// The pointer holds until the next SetRows, which clears the table.
const MapData* MapTable::Get(const std::string& name) const {
  auto it = mMapDataDic.find(name);
  return it == mMapDataDic.end() ? nullptr : &it->second;
}

void StageTable::SetData() {
  mbLoadOk = SetRows(ToRows(std::move(mStringArrayList)));
  mStringArrayList.clear();
}

bool StageTable::SetRows(const std::vector<tabletext::Row>& rows) {
  mStageDataDic.clear();
  miCount = 0;
  int line = 0;
  for (const auto& row : rows) {
    ++line;
    StageData s;
    std::string error;
    if (!stagemap::ReadStageRow(row, s, &error)) {
      eng::LogError("Stage table row ", line, ": ", error);
      return false;
    }
    if (mStageDataDic.count(s.miIndex)) continue;
    // Worked out before the record is moved into the table, when its map name is still there to
    // read.
    const bool story = s.mMapName[0].find("M1") != std::string::npos;
    mStageDataDic.emplace(s.miIndex, std::move(s));
    if (story) ++miCount;
  }
  return true;
}

StageData* StageTable::Get(int index) {
  auto it = mStageDataDic.find(index);
  return it == mStageDataDic.end() ? nullptr : &it->second;
}
const StageData* StageTable::Get(int index) const { return const_cast<StageTable*>(this)->Get(index); }

std::string stagemap::SourceError::ToString() const {
  return file + ":" + std::to_string(line) + ": " + text;
}
