/*
 * Decides whether the goals of the current map are met and counts what each of them still lacks.
 * CheckMissionCount walks the slots and hands each non-empty one to CheckMission, which picks a
 * test by the slot's kind: something left on the board must be down to zero, or a tally kept by
 * the game manager must reach its goal. The board counts come from two walkers, one over cells and
 * one over the block list, each given a small predicate. All state lives in the game manager, and
 * testing a slot can change it: artifact requests and the game-clear hook are set on the way.
 */
#include "stage/MissionPart.h"

#include "blocks/BlockData.h"
#include "board/CellData.h"
#include "core/GameManager.h"
#include "engine/Log.h"

namespace {

// The cast is unchecked, so a MissionPart must be the base of a real GameManager; calling these
// methods on a MissionPart standing alone would be undefined behaviour.
GameManager& GM(MissionPart* p) { return static_cast<GameManager&>(*p); }
const GameManager& GM(const MissionPart* p) { return static_cast<const GameManager&>(*p); }

// Both ends belong to the range: InRange(v, 18, 19) accepts 18 and 19.
bool InRange(int v, int lo, int hi) { return v >= lo && v <= hi; }
// The predicates below compare enum numbers, so renumbering TileType or BlockType silently changes
// what is counted.
int F(const CellData* c) { return ToInt(c->mFType); }
int B(const CellData* c) { return ToInt(c->mBType); }
int K(const BlockData* b) { return ToInt(b->mType); }

// Three separate runs of numbers; those between them are other tiles, such as 18 and 19, which
// GetRemainPrison counts, and 20 to 23, which GetRemainIceCnt counts.
bool IsFSlateFront(int f) { return InRange(f, 14, 17) || InRange(f, 27, 32) || InRange(f, 50, 55); }

}  // namespace

// Visits the cell indices 0 to 80 of each chosen map and skips null cells, so a predicate gets a
// valid pointer. A cell adds at most 1, however many layers its tile has.
template <class Pred>
int MissionPart::CountCells(bool allMaps, Pred pred) const {
  const GameManager& gm = GM(this);
  int n = 0;
  const int maps = static_cast<int>(gm.mCellDataDicList.size());
  for (int m = 0; m < maps; ++m) {
    // With allMaps false just the map at miCurFieldMapsIndex passes; if that index is outside the
    // list, the result is 0.
    if (!allMaps && m != gm.miCurFieldMapsIndex) continue;
    for (int i = 0; i < 81; ++i)
      if (const CellData* c = gm.GetCellData(m, i); c && pred(c)) ++n;
  }
  return n;
}

// Entries whose handle yields null are skipped. Neither the block's state nor its map is checked
// here: a predicate that must ignore blocks in state None has to say so itself, as the Letter and
// Compass counts do.
template <class Pred>
int MissionPart::CountBlocks(Pred pred) const {
  int n = 0;
  for (const auto& w : GM(this).mBlockDataList)
    if (const BlockData* b = w.get(); b && pred(b)) ++n;
  return n;
}

// Callers may pass any number, including the -1 of a failed lookup. A map that lists two kinds
// gives None for slot 2, and a list longer than three is cut after slot 2.
MissionType MissionPart::SlotType(int slot) const {
  const MapData* m = GM(this).mCurMapData;
  if (!m || slot < 0 || slot >= static_cast<int>(m->m_ListMissionType.size()) || slot > 2) return MissionType::None;
  return m->m_ListMissionType[static_cast<size_t>(slot)];
}

// --- The test of one slot -------------------------------------------------------------------

Ret_Mission MissionPart::CheckMission(int slot) {
  GameManager& gm = GM(this);
  const MapData* m = gm.mCurMapData;
  const MissionType type = SlotType(slot);
  // The clamp just keeps the array reads below in bounds. A slot of -1 or 5 still has kind None,
  // so it takes the default branch and no goal is tested with the clamped index.
  const size_t s = static_cast<size_t>(slot < 0 ? 0 : slot > 2 ? 2 : slot);
  const int goal = m ? m->miM_Count[s] : 0;
  const int value = m ? m->miM_Value[s] : 0;
  auto total = [&] { return GetMissionCount(slot, true); };
  // Bag and Bubble take their total from the slot that the lookup by kind returns, not from the
  // tested slot. If the lookup gives -1, the total is 0 and a tally of 0 already meets it.
  auto lastSlotTotal = [&](MissionType t) { return GetMissionCount(gm.GetMissionIndexByMissionType(t), true); };

  bool met = false;
  switch (type) {
    // The score earned counts, not the score still counting up on screen.
    case MissionType::Score: met = gm.miTargetScore >= goal; break;
    // False limits the count to the current map, so slates on maps still to come do not hold this
    // one back.
    case MissionType::bSlate: met = GetRemainSlateCount(false) == 0; break;
    // The tested slot alone, against the stage total the HUD shows for it.
    case MissionType::Block: met = gm.GetMissionBlockCount(slot) >= total(); break;
    case MissionType::Compass: met = GetRemainCompassCount(false) == 0; break;
    // With a total of 3 and 2 found, 1 is left: the slot stays unmet and a new piece is requested
    // if none is on the board. At 3 found the slot is met and the request is withdrawn.
    case MissionType::Artifact:
      met = total() - gm.miMissionFindTreasureCount <= 0;
      gm.bCreateArtifactA = met ? false : !isExistArtifactA();
      break;
    case MissionType::Artifact_B:
      met = total() - gm.miMissionFindTreasureCount_2 <= 0;
      gm.bCreateArtifactB = met ? false : !isExistArtifactB();
      break;
    case MissionType::JewelTile: met = gm.IsAllbJewelTileInMap(); break;
    case MissionType::Multi01: met = GetRemainMulti01Count(false) == 0; break;
    case MissionType::Web: met = GetRemainMulti02Count(false) == 0; break;
    case MissionType::DisBlock: met = GetRemainDisBlockCount(false) == 0; break;
    // The tested slot is ignored: every DisColor slot of the stage's first map is checked, so all
    // such slots get the same answer. With slots asking for kinds 51 and 53, a single 53 block
    // left keeps both unmet.
    case MissionType::DisColor: {
      met = true;
      const MapData* first = gm.GetStageMapData(0);
      // The current map cannot be null here, because a null map gives kind None and never reaches
      // this case.
      if (!first) first = m;
      if (first)
        for (size_t i = 0; i < first->m_ListMissionType.size() && i < 3; ++i)
          if (first->m_ListMissionType[i] == MissionType::DisColor &&
              GetRemainColorDisBlock(static_cast<BlockType>(first->miM_Value[i])) > 0)
            met = false;
      break;
    }
    case MissionType::fSlate: met = GetRemainFSlateCnt() == 0; break;
    case MissionType::Marble: met = GetRemainMarbleBlock() == 0; break;
    case MissionType::Letter: met = GetRemainLetterBlock() == 0; break;
    case MissionType::Bag: met = gm.miMissionBagCount >= lastSlotTotal(MissionType::Bag); break;
    case MissionType::Torch: met = GetRemainTorchCount() == 0; break;
    case MissionType::Cave: met = GetRemainCaveCnt() == 0; break;
    // This tally runs down to zero, unlike the Bag, Bubble and block tallies, which run up to a
    // goal.
    case MissionType::GoldBar: met = gm.miRemainGoldBarCnt <= 0; break;
    case MissionType::Ice: met = GetRemainIceCnt() == 0; break;
    case MissionType::Painting: met = GetRemainPaint() == 0; break;
    case MissionType::IronBox: met = GetRemainIronBoxCournt() == 0; break;
    case MissionType::Prison: met = GetRemainPrison() == 0; break;
    case MissionType::DisBlockCount: met = gm.miMissionDisBlockCount >= total(); break;
    case MissionType::Bubble: met = gm.miMissionBubbleCount >= lastSlotTotal(MissionType::Bubble); break;
    case MissionType::Castella: met = GetRemainCastella() == 0; break;
    case MissionType::HangingScroll: met = gm.ScrollStartCellindex.empty(); break;
    case MissionType::Crayon: met = gm.GetRemainCrayonCount() == 0; break;
    case MissionType::Iron_Slate: met = GetRemainIronSlateCount(false) == 0; break;
    case MissionType::Goal_Way: met = GetRemainGoalWayChar() == 0; break;
    case MissionType::CoinGet_Way: met = GetRemainCoinWay() == 0; break;
    case MissionType::ColorLessBlock: met = GetRemainColorLessBlockCount(false) == 0; break;
    case MissionType::Treasure: met = GetRemainTreasure() == 0; break;
    case MissionType::GatChaEnemeyWay: met = gm.EnemyGatChaBool; break;
    case MissionType::DisColorBlockCount: met = gm.miMissionDisColorBlockCount >= total(); break;
    case MissionType::Boss_Stage:
      // A boss with no hit points on record is not beaten at the first settle.
      met = gm.Now_Boss_Stage_Hp > 0 && gm.BossHP >= gm.Now_Boss_Stage_Hp;
      if (met) gm.TurnLoopHooks().setGameClear();
      break;
    case MissionType::lavaCount: met = gm.miMissionlavaCount >= total(); break;
    case MissionType::BlackBlock: met = gm.miMissionBlackBlockCount >= total(); break;
    default: break;  // fSlate_Red..fSlate_Purple and unknown kinds: only the common rule
  }
  (void)value;
  // The goal is looked at before the moves, so a goal reached with the very last move counts as
  // met and not as failed.
  if (met) return Ret_Mission::Clear;
  if (gm.miMoveCount != 0) return Ret_Mission::None;
  // This applies to an unmet slot of whatever kind, not just Boss_Stage, and it too raises the
  // game-clear hook before answering.
  if (gm.Boss_Stage) {
    gm.TurnLoopHooks().setGameClear();
    return Ret_Mission::Clear;
  }
  return Ret_Mission::Fail;
}

// The walk acts as it goes: slots met before a failed one have already been shown as done, while
// the slots after it are not tested, so their artifact requests are left as they were.
bool MissionPart::CheckMissionCount() {
  GameManager& gm = GM(this);
  const MapData* m = gm.mCurMapData;
  if (!m) return false;
  // Starting from true means that a map whose slots are all None counts as finished; a missing map
  // record answers false above.
  bool all = true;
  for (int s = 0; s < static_cast<int>(m->m_ListMissionType.size()) && s < 3; ++s) {
    if (m->m_ListMissionType[static_cast<size_t>(s)] == MissionType::None) continue;
    const Ret_Mission r = CheckMission(s);
    if (r == Ret_Mission::Fail) return false;
    // An open slot does not end the walk, so later slots that are met still reach the HUD in the
    // same pass.
    if (r == Ret_Mission::Clear) gm.TurnLoopHooks().settingMissionClear(s);
    else all = false;
  }
  if (all) gm.mbAllBlockCreateCheck = true;
  return all;
}

// Plain colours and special blocks are matched in two ways: a colour by the number in the slot's
// miM_Value, a special block by the slot's mission kind.
int MissionPart::GetMissionIndexByBlockType(BlockType type) const {
  const MapData* m = GM(this).mCurMapData;
  if (!m) return -1;
  const int k = ToInt(type);
  auto kindFor = [&](MissionType t) -> bool {
    if (IsPlainColour(type)) return false;
    if (type == BlockType::Compass) return t == MissionType::Compass;
    if (type == BlockType::Artifact) return t == MissionType::Artifact;
    if (type == BlockType::Artifact_B) return t == MissionType::Artifact_B;
    if (type == BlockType::DisBLv01) return t == MissionType::DisBlockCount || t == MissionType::DisBlock;
    // Such a block can count for three kinds of goal. If a map holds more than one of them, just
    // the last of those slots is returned.
    if (InRange(k, 51, 56) || type == BlockType::BlockBlock)
      return t == MissionType::DisBlock || t == MissionType::DisColorBlockCount || t == MissionType::BlackBlock;
    if (InRange(k, 57, 60)) return t == MissionType::Marble;
    if (type == BlockType::Letter_Lock || type == BlockType::Letter_Unlock) return t == MissionType::Letter;
    if (InRange(k, 75, 80)) return t == MissionType::ColorLessBlock;
    return false;
  };
  int slot = -1;
  for (int s = 0; s < static_cast<int>(m->m_ListMissionType.size()) && s < 3; ++s) {
    const MissionType t = m->m_ListMissionType[static_cast<size_t>(s)];
    if (t == MissionType::None) continue;
    // With slot 0 asking for colour 2 and slot 1 for colour 4, a block of colour 4 gives slot 1.
    // The loop runs on after a match, which is why a later match replaces an earlier one.
    if (IsPlainColour(type) ? m->miM_Value[static_cast<size_t>(s)] == k : kindFor(t)) slot = s;
  }
  return slot;
}

// Reading the first map keeps the number steady while the stage moves from map to map; the current
// map is used if there is no first record.
int MissionPart::GetMissionTypeCnt() const {
  const GameManager& gm = GM(this);
  const MapData* first = gm.GetStageMapData(0);
  if (!first) first = gm.mCurMapData;
  if (!first) return 0;
  int n = 0;
  for (size_t s = 0; s < first->m_ListMissionType.size() && s < 3; ++s)
    if (first->m_ListMissionType[s] != MissionType::None) ++n;
  return n;
}

// Example: three maps set Block 20, Block 15 of the same colour, and Score 3000 in slot 0. While
// the first map is current, the total is 35 and the count without the current map is 15.
int MissionPart::GetMissionCount(int slot, bool bTotal) const {
  const GameManager& gm = GM(this);
  if (slot < 0 || slot > 2) return 0;
  const size_t s = static_cast<size_t>(slot);
  const MapData* cur = gm.mCurMapData;
  const StageData* stage = gm.mCurStageData;
  // Without a stage record the other maps are unknown: the total is then the current map's own
  // count, and the sum over the others is 0.
  if (!stage || !cur) return cur && bTotal ? cur->miM_Count[s] : 0;
  const MissionType type = SlotType(slot);
  // Maps that set another goal in this slot (a Score map before a Block map) add nothing: their
  // counts are not of the same thing.
  auto sameGoal = [&](const MapData& m) {
    if (s >= m.m_ListMissionType.size() || m.m_ListMissionType[s] != type) return false;
    // For these kinds the value says which block is wanted, so it must match as well: 20 of one
    // colour and 15 of another are not added up. For other kinds the value plays no part.
    const bool byKind = type == MissionType::Block || type == MissionType::DisColor || type == MissionType::ColorLessBlock;
    return !byKind || m.miM_Value[s] == cur->miM_Value[s];
  };
  int sum = 0;
  // At most six map names are read, however large miMapCount is.
  const int maps = std::min(stage->miMapCount, 6);
  for (int i = 0; i < maps; ++i) {
    if (!bTotal && i == gm.miCurFieldMapsIndex) continue;
    const MapData* m = gm.mMapTable.Get(stage->mMapName[static_cast<size_t>(i)]);
    // A map missing from the table adds nothing and the sum goes on, so the total comes out lower
    // rather than the stage stopping.
    if (!m) {
      eng::LogOnce(eng::LogLevel::Error, "Missions: stage " + std::to_string(stage->miIndex) + " names map '" +
                                             stage->mMapName[static_cast<size_t>(i)] + "', which the map table lacks");
      continue;
    }
    if (sameGoal(*m)) sum += m->miM_Count[s];
  }
  return sum;
}

// Only the kind is known here, not the slot's miM_Value, so a Block goal gives "RedF" whatever
// colour it asks for. A new kind needs a case of its own, or it gets the empty name.
std::string MissionPart::GetMissionIconByMissionType(MissionType type) {
  switch (type) {
    case MissionType::Score: return "StarYellow";
    case MissionType::bSlate: return "BSlateLv1";
    case MissionType::Block: return "RedF";
    case MissionType::Compass: return "Compass";
    case MissionType::Artifact: return "Daruma_01";
    case MissionType::Artifact_B: return "Daruma_02";
    case MissionType::JewelTile: return "JewelTile";
    case MissionType::Multi01: return "Multi01";
    case MissionType::Web: return "Multi02";
    case MissionType::DisBlock: return "DisBlock";
    case MissionType::fSlate: return "FSlateLv1";
    case MissionType::Marble: return "Marble_On";
    case MissionType::Letter: return "Letter_Open";
    case MissionType::Bag: return "Bag_Coin";
    case MissionType::Torch: return "Torch_Lamp";
    case MissionType::Cave: return "Cave_Airplane_Mission";
    case MissionType::GoldBar: return "GoldBar_Icon";
    case MissionType::Ice: return "IceLv2";
    case MissionType::Painting: return "Painting_Icon";
    case MissionType::Crayon: return "Crayon_Red";
    case MissionType::IronBox: return "Box_Iron_A";
    case MissionType::Prison: return "Prison_Lv1";
    case MissionType::DisBlockCount: return "DisBlock";
    case MissionType::Bubble: return "Bubble_01";
    case MissionType::Castella: return "castella_mission";
    case MissionType::HangingScroll: return "scroll_mission";
    case MissionType::Iron_Slate: return "Iron_Slate";
    case MissionType::Goal_Way: return "Way_Flag";
    case MissionType::CoinGet_Way: return "Way_Coin";
    case MissionType::ColorLessBlock: return "ColorLessBlock";
    case MissionType::Treasure: return "Treasure_Mission";
    case MissionType::GatChaEnemeyWay: return "Artifact_B";
    case MissionType::DisColorBlockCount: return "DisBlock_Red";
    case MissionType::lavaCount: return "FreezingLv1";
    case MissionType::BlackBlock: return "Black";
    default: return "";  // DisColor, fSlate_Red..fSlate_Purple, Boss_Stage, None, unknown
  }
}

// --- Remaining counts -----------------------------------------------------------------------

int MissionPart::GetRemainSlateCount(bool bTotal) const {
  // Slates are looked up in mBType and front slates in mFType, so one cell can count for both
  // goals.
  return CountCells(bTotal, [](const CellData* c) { return InRange(B(c), 11, 13); });
}
int MissionPart::GetRemainIronSlateCount(bool bTotal) const {
  return CountCells(bTotal, [](const CellData* c) { return c->mBType == TileType::Iron_Slate; });
}
int MissionPart::GetRemainMulti01Count(bool bTotal) const {
  return CountCells(bTotal, [](const CellData* c) { return c->mBType == TileType::Multi01; });
}
int MissionPart::GetRemainMulti02Count(bool bTotal) const {
  // This goal's tile is Web and sits in mFType, whereas Multi01 is looked up in mBType.
  return CountCells(bTotal, [](const CellData* c) { return c->mFType == TileType::Web; });
}
int MissionPart::GetRemainFSlateCnt() const {
  return CountCells(false, [](const CellData* c) { return IsFSlateFront(F(c)); });
}
int MissionPart::GetRemainTreasure() const {
  return CountCells(false, [](const CellData* c) { return InRange(F(c), 153, 158); });
}
int MissionPart::GetRemainTorchCount() const {
  // Just unlit torches count, so lighting one lowers the number although its tile stays on the
  // board.
  return CountCells(false, [](const CellData* c) { return c->mFType == TileType::Torch_Off; });
}
int MissionPart::GetRemainIceCnt() const {
  // The number drops when a cell leaves the range, not at each step inside it: a tile going from
  // 23 to 22 still counts as 1.
  return CountCells(false, [](const CellData* c) { return InRange(F(c), 20, 23); });
}
int MissionPart::GetRemainPaint() const {
  // The cell's painting list decides, not its tile numbers; a cell with several entries counts
  // once.
  return CountCells(false, [](const CellData* c) { return !c->mListPainting.empty(); });
}
int MissionPart::GetRemainPrison() const {
  return CountCells(false, [](const CellData* c) { return InRange(F(c), 18, 19); });
}
int MissionPart::GetRemainIronBoxCournt() const {
  return CountCells(false, [](const CellData* c) { return InRange(F(c), 56, 57); });
}
int MissionPart::GetRemainCaveCnt() const {
  return CountCells(false, [](const CellData* c) { return InRange(F(c), 36, 37); });
}
int MissionPart::GetRemainCoinWay() const {
  return CountCells(false, [](const CellData* c) { return c->mFType == TileType::WayCoin; });
}
int MissionPart::GetRemainGoalWayChar() const {
  // The figure is kept in WayCharType, apart from both tile layers, and counts until WayGoalFin is
  // set on its cell.
  return CountCells(false, [](const CellData* c) { return c->WayCharType == TileType::WayChar && !c->WayGoalFin; });
}
int MissionPart::GetRemainGatChaWayEnemey() const { return GM(this).EnemyGatChaBool ? 0 : 1; }
int MissionPart::GetReMaingHangingScroll() const { return static_cast<int>(GM(this).ScrollStartCellindex.size()); }
// Walks the separate CastellaBlock list and tests Save_mType, not mType, so a change of mType
// alone does not alter the count.
int MissionPart::GetRemainCastella() const {
  int n = 0;
  for (const auto& w : GM(this).CastellaBlock)
    if (const BlockData* b = w.get(); b && b->Save_mType == BlockType::Sugar) ++n;
  return n;
}
int MissionPart::GetRemainMarbleBlock() const {
  return CountBlocks([](const BlockData* b) { return InRange(K(b), 57, 60); });
}
int MissionPart::GetRemainLetterBlock() const {
  // The state test leaves out a letter block that is still in the list but whose state is already
  // None.
  return CountBlocks([](const BlockData* b) {
    return (b->mType == BlockType::Letter_Lock || b->mType == BlockType::Letter_Unlock) && b->mState != BlockState::None;
  });
}
// The argument has no effect: the block list is walked whole, with no split by map. The same goes
// for the two counts after the next one's kind of test, DisBlock and ColorLessBlock.
int MissionPart::GetRemainCompassCount(bool) const {
  return CountBlocks([](const BlockData* b) { return b->mType == BlockType::Compass && b->mState != BlockState::None; });
}
int MissionPart::GetRemainDisBlockCount(bool) const {
  // Two groups of kinds count together, 41 to 44 and 51 to 56; numbers 45 to 50 do not.
  return CountBlocks([](const BlockData* b) { return InRange(K(b), 41, 44) || InRange(K(b), 51, 56); });
}
int MissionPart::GetRemainColorLessBlockCount(bool) const {
  return CountBlocks([](const BlockData* b) { return InRange(K(b), 74, 80); });
}
int MissionPart::GetRemainColorDisBlock(BlockType type) const {
  return CountBlocks([type](const BlockData* b) { return b->mType == type; });
}

bool MissionPart::isPaintingTile(TileType type) { return InRange(ToInt(type), 42, 45); }

// A piece in any state counts as present, so no new one is requested while the old one is still in
// the list.
bool MissionPart::isExistArtifactA() const {
  return CountBlocks([](const BlockData* b) { return b->mType == BlockType::Artifact; }) > 0;
}
bool MissionPart::isExistArtifactB() const {
  return CountBlocks([](const BlockData* b) { return b->mType == BlockType::Artifact_B; }) > 0;
}

// The goals are read from the stage's first map, whichever map is in play. Here the presence of a
// piece alone decides the request; the number already found is weighed in CheckMission. After the
// stage is complete the requests stay as they are.
void MissionPart::CheckArtifact() {
  GameManager& gm = GM(this);
  if (gm.mbStageComplete) return;
  const MapData* first = gm.GetStageMapData(0);
  if (!first) return;
  for (size_t s = 0; s < first->m_ListMissionType.size() && s < 3; ++s) {
    if (first->m_ListMissionType[s] == MissionType::Artifact) gm.bCreateArtifactA = !isExistArtifactA();
    if (first->m_ListMissionType[s] == MissionType::Artifact_B) gm.bCreateArtifactB = !isExistArtifactB();
  }
}

// Handles one piece per call: with two pieces on goal tiles, a second call is needed for the
// other.
bool MissionPart::CheckAtrifactEnterGoal() {
  GameManager& gm = GM(this);
  if (gm.miDragMove != 0) return false;
  for (const auto& w : gm.mBlockDataList) {
    BlockData* b = w.get();
    if (!b || b->mState == BlockState::None || (b->mType != BlockType::Artifact && b->mType != BlockType::Artifact_B))
      continue;
    // The cell is looked up without a map index and may be null, for example for a block that has
    // no valid cell.
    const CellData* c = gm.GetCellData(b->miCellIdx);
    if (c && c->mBType == TileType::Goal) {
      b->Death(true, true, false, false);
      // Leaving at once also means the walk does not go on over a list that Death might have
      // changed.
      return true;
    }
  }
  return false;
}
