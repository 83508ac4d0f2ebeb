/*
 * Spends the moves left after a stage by turning plain blocks into line or bomb blocks, bursts
 * them, then opens the result popup. ResultFinaleStep is meant to be entered repeatedly and picks
 * its action from two flags: both clear starts the routine, differing flags mean it is still
 * running, both set moves on to the result. The routine sets mbFinaleDone2 as it begins its loop
 * and mbFinaleDone as its last act.
 */
#include "stage/FinalePart.h"

#include <algorithm>

#include "blocks/BlockData.h"
#include "board/CellData.h"
#include "core/GameManager.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "stage/StageFlowHooks.h"

namespace {
// The downcast is valid only while the part is a base of a real GameManager object.
GameManager& GM(FinalePart* p) { return static_cast<GameManager&>(*p); }

bool IsPlainColourKind(BlockType t) {
  switch (t) {
    case BlockType::RedBlock:
    case BlockType::OrangeBlock:
    case BlockType::YellowBlock:
    case BlockType::GreenBlock:
    case BlockType::BlueBlock:
    case BlockType::PurpleBlock: return true;
    default: return false;
  }
}

// A random order of 0 to n - 1 (each position exchanged with a random one), from the gameplay
// stream so a seeded run plays the same finale.
std::vector<int> RandomOrder(int n) {
  // The clamp keeps a negative n from becoming a huge size_t.
  std::vector<int> order(static_cast<size_t>(std::max(n, 0)));
  for (int i = 0; i < n; ++i) order[static_cast<size_t>(i)] = i;
  for (int i = 0; i < n; ++i) std::swap(order[static_cast<size_t>(i)], order[static_cast<size_t>(eng::Random::Gameplay().Range(0, n))]);
  return order;
}
}  // namespace

// Accepts null. The cell index and map checks come before the cell lookup, so GetCellData gets no
// negative index.
bool FinalePart::IsFinaleConvertible(const BlockData* b) {
  if (!b || b->mState == BlockState::None || b->miCellIdx < 0) return false;
  if (b->mSType != SBlockType::None || !IsPlainColourKind(b->mType)) return false;
  const GameManager* gm = GameManager::Instance();
  if (b->miNo != gm->miCurFieldMapsIndex) return false;
  return !GameManager::IsExistFrontTile(gm->GetCellData(b->miCellIdx));
}

// The routine waits between picking and bursting, so a block may meanwhile be destroyed, moved or
// given another special type; any of these drops the pick.
bool FinalePart::StillPicked(const Picked& p) {
  const BlockData* b = p.block.get();
  return b && b->mState != BlockState::None && b->mState != BlockState::Death && b->miCellIdx == p.cell &&
         static_cast<int>(b->mSType) == p.stype;
}

void FinalePart::ResultFinale() { ResultFinaleStep(false); }

void FinalePart::ResultFinaleExtraType1() { ResultFinaleStep(true); }

void FinalePart::ResultFinaleStep(bool extra) {
  GameManager& gm = GM(this);
  if (!gm.mbFinaleDone && !gm.mbFinaleDone2) {
    stageflow::TalkStopAll();
    gm.mgamestate = GameState::Finale;
    stageflow::HudShowSkip(true);
    Finale_ChangeLineBlock();
    return;
  }
  // Exactly one flag set means the routine is still working, so this call does nothing.
  if (gm.mbFinaleDone != gm.mbFinaleDone2) return;
  // Special blocks still on the board are burst first; the result is left to a later call that
  // finds none.
  if (gm.IsExistSBlock()) {
    gm.SBlockDeath();
    gm.mgamestate = GameState::BlockWait;
    gm.SetAllBlockState(BlockState::CheckMove);
    return;
  }
  gm.mgamestate = GameState::ResultClear;
  // Only a story stage moves the cleared level on.
  if (!extra && gm.GetiClearLevel() < gm.miStageNo) gm.SetiClearLevel(gm.miStageNo);
  FinaleResultOpen(extra);
}

void FinalePart::FinaleResultOpen(bool extra) {
  GameManager& gm = GM(this);
  stageflow::HudSetFinalStart(false);
  gm.mbShowStageClear = false;
  if (extra) {
    gm.ShowResultExtraPopup({}, [&gm] { gm.CB_ResultExtraUI_Next(); }, [&gm] { gm.CB_ResultExtraUI_GoLobby(); });
    return;
  }
  gm.ShowResultPopup([&gm] { gm.CB_ResultUI_Retry(); }, [&gm] { gm.CB_ResultUI_Next(); },
                     [&gm] { gm.CB_ResultUI_GoLobby(); });
}

void FinalePart::Finale_ChangeLineBlock() {
  GameManager& gm = GM(this);
  // Stopping the named routine first prevents two finales from spending moves at once.
  gm.StopRoutine("Co_Finale_ChangeLineBlock");
  gm.StartRoutine(Co_Finale_ChangeLineBlock(), "Co_Finale_ChangeLineBlock");
}

eng::Routine FinalePart::Co_Finale_ChangeLineBlock() {
  GameManager& gm = GM(this);
  stageflow::CheckMissionCount();
  // Rolled once, so its parity holds for the whole finale: 42 makes every converted block a line,
  // with the direction drawn per block, while 43 makes them all bombs. A positive override
  // replaces the roll.
  const int roll = miFinaleRollOverride > 0 ? miFinaleRollOverride : eng::Random::Gameplay().Range(1, 101);
  for (;;) {
    // Settle.
    gm.mbFinaleDone2 = true;
    gm.SetAllBlockState(BlockState::CheckMove);
    // Conversion is reached only on a settled board; until then each pass starts over after a
    // short wait.
    if (!gm.CheckBlockStateWait(true)) {
      co_await eng::WaitForSeconds(0.05);
      continue;
    }
    gm.CheckMatch();
    gm.mAccelMatch.clear();
    gm.SetAllBlockState(BlockState::CheckMove);
    co_await eng::WaitForSeconds(0.03);

    // Burst what is left before converting.
    if (!gm.mXMatchList.empty() || !gm.mYMatchList.empty()) {
      co_await eng::WaitForSeconds(0.05);
      continue;
    }
    // One kind is burst per pass, colour bombs before other specials, and the board settles again
    // before the next.
    if (gm.IsExistColorBomb() || gm.IsExistSBlock()) {
      if (gm.IsExistColorBomb()) gm.ColorBombDeath();
      else gm.SBlockDeath();
      gm.SetAllBlockState(BlockState::CheckMove);
      co_await eng::WaitForSeconds(0.1);
      co_await eng::WaitForSeconds(0.05);
      continue;
    }
    if (!gm.CheckBlockStateWait(true)) {
      co_await eng::WaitForSeconds(0.05);
      continue;
    }

    // Conversion sweep: each move left turns a plain block into a line or bomb block.
    std::vector<Picked> picked;
    // Weak copies let the sweep wait between blocks: a block destroyed meanwhile reads as null and
    // is skipped.
    std::vector<eng::Weak<BlockData>> blocks(gm.mBlockDataList.begin(), gm.mBlockDataList.end());
    const std::vector<int> order = RandomOrder(static_cast<int>(blocks.size()));
    double pause = mfSpeed_ChangeSBlock;
    // A move is spent only on a convertible block, so 5 moves with 3 such blocks leave 2 for a
    // possible further round.
    for (size_t pos = 0; pos < order.size() && gm.miMoveCount > 0; ++pos) {
      BlockData* b = blocks[static_cast<size_t>(order[pos])].get();
      if (!IsFinaleConvertible(b)) continue;
      gm.miMoveCount -= 1;
      gm.ToDayMissionPlus(DailyMissionDay::TuesDay);
      stageflow::HudUpdateText();
      SBlockType kind = SBlockType::Bomb;
      if (roll % 2 == 0) kind = eng::Random::Gameplay().Range(0, 2) == 0 ? SBlockType::VLine : SBlockType::HLine;
      b->mSType = kind;
      b->UpdateData();
      picked.push_back({eng::Weak<BlockData>(b), b->miCellIdx, static_cast<int>(kind)});
      stageflow::PlayEffect("Effect_MatchingLine", 1.f);
      gm.UpdateMission_Score(200);
      stageflow::HudUpdateText();
      co_await eng::WaitForSeconds(pause);
      // Each wait is 10% shorter than the last: 1, 0.9, then 0.81 times the starting pause.
      pause *= 0.9;
    }
    if (!picked.empty()) co_await eng::WaitForSeconds(mfSpeed_ChangeSBlockDone);
    co_await eng::WaitUntil([&gm] { return gm.icolorbombpang == 0; });

    // Burst sweep.
    gm.mgamestate = GameState::BlockWait;
    gm.SetAllBlockState(BlockState::CheckMove);
    for (const Picked& p : picked) {
      // Checked right before each burst, since an earlier one may already have taken this block.
      if (!StillPicked(p)) continue;
      p.block.get()->Death(true, true, false, false);
      co_await eng::WaitForSeconds(0.07);
    }
    picked.clear();
    // An unsettled board sends the loop round again, which can also spend remaining moves. Once it
    // is settled, normal time scale is restored before mbFinaleDone lets ResultFinaleStep go on.
    if (gm.CheckBlockStateWait(true)) {
      stageflow::HudShowSkip(false);
      eng::Time::setTimeScale(1.0);
      gm.mbFinaleDone = true;
      co_return;
    }
    co_await eng::WaitForSeconds(0.05);
  }
}
