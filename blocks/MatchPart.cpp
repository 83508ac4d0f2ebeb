/*
 * Finds runs of three to five equal blocks, decides where a run leaves a special block, and bursts
 * the rest. CheckMatch drives a pass: the scans fill maMatch and the two run lists, the inspection
 * and MakeSpecialBlock finish the codes, then blocks fire, gather or die. A code is read by
 * digits: thousands the special kind, hundreds the horizontal length, tens the vertical length,
 * ones the role. The splash functions carry a burst to the four side neighbours, the jewel
 * functions find and spread jewel tiles, and the rest reports mission progress to the game
 * manager.
 */
#include "blocks/MatchPart.h"

#include "blocks/BlockData.h"
#include "blocks/BurstHits.h"
#include "board/CellData.h"
#include "board/TileHitPart.h"
#include "core/GameManager.h"

namespace {

// MatchPart is a base of GameManager, so the cast holds only for a part that lives inside a
// GameManager; one created alone must not reach these calls.
GameManager& GM(MatchPart* p) { return static_cast<GameManager&>(*p); }
const GameManager& GM(const MatchPart* p) { return static_cast<const GameManager&>(*p); }

// Example: 3333 is kind 3, horizontal 3, vertical 3, role 3. The remainder in XLen drops the kind,
// so the lengths read the same before and after MakeSpecialBlock adds it.
int Role(int code) { return code % 10; }
int XLen(int code) { return code / 100 % 10; }
int YLen(int code) { return code / 10 % 10; }
// Role 1 is a plain member of a horizontal run, role 2 one of a vertical run or a crossing that
// got no spot. Roles 3 to 6 mark a cell that may become a special block.
bool IsSpotRole(int r) { return r == 3 || r == 4 || r == 5 || r == 6; }
bool IsSpecialKind(int k) { return k == 1 || k == 2 || k == 3 || k == 5; }

bool InList(const std::vector<int>& list, int v) {
  for (int i : list)
    if (i == v) return true;
  return false;
}

eng::Vec3 WorldOf(const CellData* c) { return c->GetObject() ? c->GetObject()->WorldPosition() : eng::Vec3{}; }

}  // namespace

// --- Run condition ---------------------------------------------------------------------------

bool MatchPart::IsMatchableCell(int x, int y) const {
  // TakePassSnapshot asks this once for each occupied cell, and the scans then rely on the stored
  // answer. A front tile or block type that must stay out of runs belongs in the number lists
  // below.
  const GameManager& gm = GM(this);
  const int idx = GameManager::GetIdx(x, y);
  CellData* cell = gm.GetCellData(idx);
  if (!cell) return false;
  BlockData* b = gm.GetBlockData(idx);
  if (!b || b->mbWaitChange) return false;
  // A block flying into a special spot has left the board: a later pass that took it would make
  // it a spot of its own, it would never arrive, and its spot would hold the board for good.
  if (b->mState == BlockState::GoTomb) return false;
  const int f = ToInt(cell->mFType);
  if ((f >= 197 && f <= 199) || f == 207 || f == 208 || f == 101 || f == 122) return false;
  if (cell->WayCharType != TileType::None) return false;
  const int t = ToInt(b->mType);
  if (t == 37 || t == 38 || t == 39 || t == 40 || (t >= 41 && t <= 44) || (t >= 51 && t <= 63) ||
      (t >= 66 && t <= 70) || (t >= 73 && t <= 80) || t == 84)
    return false;
  return true;
}

// --- Match pass ------------------------------------------------------------------------------

void MatchPart::CheckMatch() {
  GameManager& gm = GM(this);
  ++miCheckMatchCount;
  const int pass = miCheckMatchCount;
  for (auto& col : maMatch) col.fill(0);
  mXMatchList.clear();
  mYMatchList.clear();

  // One snapshot serves all six scans, since they write only codes and run lists and leave the
  // blocks alone. The flag drops before blocks are touched, so a later separate call of
  // MatchLinePattern takes a fresh snapshot.
  TakePassSnapshot();
  mbPassSnapshot = true;
  // Longest first: a scan for 3 would cut a run of 5 into a 3 and two loose cells. The horizontal
  // scans must come before the vertical ones, which find crossings by the codes already written.
  for (int n : {5, 4, 3}) MatchLinePattern(SearchDir::X, n);
  for (int n : {5, 4, 3}) MatchLinePattern(SearchDir::Y, n);
  mbPassSnapshot = false;
  // The inspection gives a spot to long runs that have none, so it has to run before
  // MakeSpecialBlock turns spots into kinds.
  MatchLineInspection(SearchDir::X, mXMatchList);
  MatchLineInspection(SearchDir::Y, mYMatchList);
  MakeSpecialBlock();

  // A BlockBlock can be part of a run but reads as kind 0, so it never turns into a special block.
  auto kindOf = [](const BlockData* b, int code) { return b->mType == BlockType::BlockBlock ? 0 : code / 1000; };
  auto takesPart = [](const BlockData* b) { return ToInt(b->mType) < 38 || b->mType == BlockType::BlockBlock; };

  // Special spots take their new kind; an old special on a spot fires first.
  std::vector<BlockData*> spots;
  for (int x = 0; x < 9; ++x)
    for (int y = 0; y < 9; ++y) {
      const int code = maMatch[x][y];
      if (code <= 0) continue;
      BlockData* b = gm.GetBlockData(GameManager::GetIdx(x, y));
      if (!b || !takesPart(b)) continue;
      b->miMatchNo = code;
      const int kind = kindOf(b, code);
      if (!IsSpecialKind(kind)) continue;
      switch (b->mSType) {
        case SBlockType::VLine:
        case SBlockType::HLine: b->LinePang(); break;
        case SBlockType::Bomb: b->BombPang(); break;
        case SBlockType::ColorBomb: b->ColorBombPang(); break;
        // A spot without an old power to fire still splashes its side neighbours.
        default: SplashCheck(GameManager::GetIdx(x, y), b); break;
      }
      // The block changes kind only now, because the switch above has to see the old mSType.
      b->miProtectCount = pass;
      b->mState = BlockState::DelayDeath_2;
      b->ChangeBlockSType(static_cast<SBlockType>(kind));
      // All spots carry this mark before the gathering starts, so no spot is pulled into the run
      // of another.
      b->isMachingtrue = true;
      spots.push_back(b);
    }

  // Each spot gathers the blocks of its runs.
  for (BlockData* spot : spots) {
    const int sx = spot->miCellIdx % 9, sy = spot->miCellIdx / 9;
    CellData* spotCell = gm.GetCellData(spot->miCellIdx);
    spot->isTombBlock = true;
    const int dirs[4][2] = {{1, 0}, {-1, 0}, {0, -1}, {0, 1}};
    for (const auto& d : dirs) {
      // Four steps reach from one end of a five-run to the other; a spot in its middle takes two
      // blocks from each side.
      for (int step = 1; step <= 4; ++step) {
        const int x = sx + d[0] * step, y = sy + d[1] * step;
        if (!GameManager::IsValidCellIndex(x, y)) break;
        BlockData* b = gm.GetBlockData(GameManager::GetIdx(x, y));
        if (!b) continue;
        if (b->mType != spot->mType) break;
        if (d[1] == 0 && b->miCellIdx / 9 != sy) break;
        // The cell one step nearer to the spot must hold the same type too, so a block right
        // behind a gap is not taken.
        BlockData* back = gm.GetBlockData(GameManager::GetIdx(x - d[0], y - d[1]));
        if (!back) continue;
        if (back->mType != spot->mType) break;
        // miMatchNo above 0 means the block has a code from this pass; it goes back to 0 at the
        // end. A block under a front tile is not gathered and is left to the plain burst below.
        if (b->miMatchNo > 0 && !GameManager::IsExistFrontTile(gm.GetCellData(b->miCellIdx)) && !b->isMachingtrue &&
            !b->isTombBlock) {
          // These marks keep the block from being gathered twice and, through isTombBlock, out of
          // the plain burst.
          b->isTombBlock = b->isMachingtrue = b->NomalPang = true;
          spot->mTombChildList.emplace_back(b);
          b->GoTomb(spotCell ? spotCell->GetObject()->localPosition : spot->GetObject()->localPosition);
        }
      }
    }
    // Nothing was gathered, so the spot is refreshed at once and isTombChildZero records the case.
    if (spot->mTombChildList.empty()) {
      spot->UpdateData();
      isTombChildZero = true;
    }
    // The spot's own cell takes one hit.
    if (spotCell) {
      // The front tile shields the background: the background is hit only when there is no front
      // tile.
      if (spotCell->mFType != TileType::None) gm.FrontDeath(spotCell, false, BlockType::None, false);
      else if (spotCell->mBType != TileType::Normal) gm.BackDeath(spotCell, false);
    }
  }

  // Plain matched blocks burst.
  std::vector<BlockData*> plain;
  for (int x = 0; x < 9; ++x)
    for (int y = 0; y < 9; ++y) {
      const int code = maMatch[x][y];
      if (code <= 0) continue;
      BlockData* b = gm.GetBlockData(GameManager::GetIdx(x, y));
      if (!b || !takesPart(b)) continue;
      b->miMatchNo = code;
      // Clearing the mark lets a BlockBlock that was gathered burst with the plain blocks all the
      // same.
      if (b->mType == BlockType::BlockBlock) b->isTombBlock = false;
      if (IsSpecialKind(kindOf(b, code))) continue;
      if (b->isTombBlock) continue;
      // Set on the whole group before the first Death below, because the splash search skips a
      // neighbour of the same type that carries this flag.
      b->NomalPang = true;
      plain.push_back(b);
    }
  for (BlockData* b : plain) {
    // Two bursts pass silently for each one that sounds: at 0 and 1 the counter only rises, at 2
    // it plays and returns to 0. The count carries over from pass to pass.
    if (iNormalPangSoundCnt >= 2) {
      PlayBoardSound(b->mType == BlockType::BlockBlock ? "Effect_Pang_BlockBlock" : "Effect_MatchingBlock_Normal");
      iNormalPangSoundCnt = 0;
    } else {
      ++iNormalPangSoundCnt;
    }
    b->Death(true, true, false, false);
  }

  // The codes are cleared, but the run lists stay until the next pass, so GetTargetTransform can
  // still read them.
  for (auto& col : maMatch)
    for (int& v : col)
      if (v > 0) v = 0;
  for (const auto& w : gm.mBlockDataList)
    if (BlockData* b = w.get(); b && b->miCellIdx >= 0 && b->miCellIdx <= 80) b->miMatchNo = 0;
  if (gm.mbDebug) gm.mbPause = true;
}

void MatchPart::TakePassSnapshot() {
  const GameManager& gm = GM(this);
  mPassBlock.fill(nullptr);
  for (const auto& w : gm.mBlockDataList) {
    BlockData* b = w.get();
    // Blocks of another field map, off the board or in state None are left out. Of two blocks on
    // one cell, the first in the list wins.
    if (!b || b->miNo != gm.miCurFieldMapsIndex || b->miCellIdx < 0 || b->miCellIdx > 80 ||
        b->mState == BlockState::None)
      continue;
    if (!mPassBlock[static_cast<size_t>(b->miCellIdx)]) mPassBlock[static_cast<size_t>(b->miCellIdx)] = b;
  }
  // The null test comes first, so a cell marked matchable surely has a block in the table; the
  // scans read its type without testing again.
  for (int i = 0; i < 81; ++i) mPassMatchable[static_cast<size_t>(i)] = mPassBlock[static_cast<size_t>(i)] && IsMatchableCell(i % 9, i / 9);
}

void MatchPart::MatchLinePattern(SearchDir dir, int n) {
  if (dir != SearchDir::X && dir != SearchDir::Y) return;
  if (!mbPassSnapshot) TakePassSnapshot();
  GameManager& gm = GM(this);
  const std::vector<int>& landing = gm.mAccelMatch;
  auto moved = [&](int idx) { return idx == gm.miMovedIdx1 || idx == gm.miMovedIdx2; };
  auto typeAt = [&](int x, int y) { return mPassBlock[static_cast<size_t>(x + 9 * y)]->mType; };
  auto matchable = [&](int x, int y) {
    return GameManager::IsValidCellIndex(x, y) && mPassMatchable[static_cast<size_t>(x + 9 * y)];
  };
  // True when n cells from here on are matchable and of one type. The matchable test must precede
  // typeAt, which reads the table unchecked. A longer run passes as well, hence the order of
  // lengths in CheckMatch.
  auto runAt = [&](int x, int y, int dx, int dy) {
    if (!matchable(x, y)) return false;
    const BlockType t = typeAt(x, y);
    for (int k = 1; k < n; ++k)
      if (!matchable(x + dx * k, y + dy * k) || typeAt(x + dx * k, y + dy * k) != t) return false;
    return true;
  };

  if (dir == SearchDir::X) {
    for (int y = 0; y < 9; ++y) {
      for (int x = 0; x < 9;) {
        if (maMatch[x][y] >= 1) { ++x; continue; }
        // No run of n fits from here on: for n = 5 the last start is x = 4.
        if (x + n > 9) break;
        if (!runAt(x, y, 1, 0)) { ++x; continue; }
        MatchList run;
        run.iCount = n;
        int landingPos = -1;
        for (int k = 0; k < n; ++k) {
          run.iX[k] = x + k;
          run.iY[k] = y;
          const int idx = GameManager::GetIdx(x + k, y);
          // Only the first landing cell of the run gets role 4; a swapped cell gets it in any
          // case. A run of 4 swapped at its third cell reads 401, 401, 404, 401. A run of 3 may
          // hold 304, but MakeSpecialBlock adds no kind to it.
          if (landingPos < 0 && InList(landing, idx)) {
            landingPos = k;
            maMatch[x + k][y] = 100 * n + 4;
            if (n >= 4) run.iSBIndex = k;
          }
          if (moved(idx)) {
            maMatch[x + k][y] = 100 * n + 4;
            if (n >= 4) run.iSBIndex = k;
          } else if (k != landingPos) {
            maMatch[x + k][y] = 100 * n + 1;
          }
        }
        mXMatchList.push_back(run);
        // Stepping over the whole run keeps a cell from belonging to two horizontal runs, so
        // CheckUseMatchList can stop at the first run it finds.
        x += n;
      }
    }
    return;
  }

  const int g = 10 * n;
  for (int x = 0; x < 9; ++x) {
    for (int y = 0; y < 9;) {
      // A cell already in a vertical run starts none. Its Y digit says so: the role digit alone
      // does not (a crossing reached unclaimed from a landing cell reads 9, a horizontal spot
      // met by a member 6).
      const int r = Role(maMatch[x][y]);
      if (maMatch[x][y] != 0 && (YLen(maMatch[x][y]) != 0 || r == 2 || r == 3 || r == 5)) { ++y; continue; }
      if (y + n > 9) break;
      if (!runAt(x, y, 0, 1)) { ++y; continue; }
      MatchList run;
      run.iCount = n;
      for (int k = 0; k < n; ++k) {
        run.iX[k] = x;
        run.iY[k] = y + k;
      }
      // Claims the horizontal run through (x, row): adds the claimed or unclaimed amount.
      auto claim = [&](int row, int claimedAmt, int unclaimedAmt) {
        // The amount puts the vertical length in the tens and shifts the role. With n = 3, a plain
        // member that claims gives 301 + 32 = 333, a spot; if the horizontal run was claimed
        // before, 301 + 31 = 332 is none.
        const bool claimed = CheckUseMatchList(SearchDir::X, x, row);
        int& code = maMatch[x][row];
        code += claimed ? claimedAmt : unclaimedAmt;
        // The role digit can run over into the tens: 301 + 29 = 330. Adding 3 gives 333; without
        // it the crossing would read as role 0 and make no special block.
        if (Role(code) == 0) code += claimed ? 3 : 2;
        return claimed;
      };
      int landingPos = -1;
      bool memberClaimed = false;
      for (int k = 0; k < n; ++k) {
        const int row = y + k;
        const int idx = GameManager::GetIdx(x, row);
        if (k == landingPos) continue;  // the crossing found from a landing cell above
        // Landing step.
        if (landingPos < 0 && InList(landing, idx)) {
          int crossing = -1;
          // The landing cell yields its spot to the first crossing at or below it, so that the
          // special block appears where the two runs meet.
          for (int j = k; j < n; ++j)
            if (maMatch[x][y + j] != 0) {
              crossing = j;
              break;
            }
          if (crossing >= 0) {
            if (claim(y + crossing, g - 1, g - 2)) run.iSBIndex = crossing;
            run.bUse = true;
            landingPos = crossing;
            // If the crossing lies further down, this cell has no code yet and goes on below as a
            // swapped or ordinary cell of the run.
            if (crossing == k) continue;
          } else {
            maMatch[x][row] = g + 5;
            if (n >= 4) run.iSBIndex = k;
            landingPos = k;
            continue;
          }
        }
        const bool xCode = maMatch[x][row] != 0;
        // A swapped cell on a horizontal run gives 304 + 29 = 333 when it claims that run. Off any
        // horizontal run, in a vertical run of 4, it gets 45, which MakeSpecialBlock turns into
        // 2045.
        if (moved(idx)) {
          if (xCode) {
            if (claim(row, g - 1, g - 2)) run.iSBIndex = k;
            run.bUse = true;
          } else {
            maMatch[x][row] = g + 5;
            if (n >= 4) run.iSBIndex = k;
          }
          continue;
        }
        if (!xCode) {
          maMatch[x][row] = g + 2;
        } else if (!memberClaimed) {
          // Only the first crossing reached as an ordinary member tries to claim its horizontal
          // run; later ones just add the vertical length and shift the role.
          memberClaimed = true;
          if (claim(row, g + 2, g + 1)) run.iSBIndex = k;
          run.bUse = true;
        } else {
          maMatch[x][row] += g + 1;
          run.bUse = true;
        }
      }
      mYMatchList.push_back(run);
      y += n;
    }
  }
}

bool MatchPart::CheckUseMatchList(SearchDir dir, int iX, int iY) {
  std::vector<MatchList>& list = dir == SearchDir::X ? mXMatchList : mYMatchList;
  for (MatchList& run : list)
    for (int k = 0; k < run.iCount; ++k)
      if (run.iX[k] == iX && run.iY[k] == iY) {
        // A run can be claimed once: the first caller gets true and fixes the special's place in
        // the run. Later callers get false, the same answer as for a cell that lies in no run.
        if (run.bUse) return false;
        run.bUse = true;
        run.iSBIndex = k;
        return true;
      }
  return false;
}

void MatchPart::MatchLineInspection(SearchDir dir, std::vector<MatchList>& list) {
  GameManager& gm = GM(this);
  for (MatchList& run : list) {
    const int first = maMatch[run.iX[0]][run.iY[0]];
    const int len = dir == SearchDir::X ? XLen(first) : YLen(first);
    bool spotted = false;
    for (int k = 0; k < run.iCount; ++k)
      if (Role(maMatch[run.iX[k]][run.iY[k]]) > 3) spotted = true;
    // A run of 4 or 5 with no crossing and no landing or swapped cell picks its own spot: the
    // first cell whose front, background and WayCharType allow it, or the run's first cell when
    // none does.
    if (!run.bUse && len >= 4 && !spotted) {
      int pick = 0;
      for (int k = 0; k < run.iCount; ++k) {
        CellData* c = gm.GetCellData(GameManager::GetIdx(run.iX[k], run.iY[k]));
        if (!c) continue;
        const int f = ToInt(c->mFType);
        if ((f == 0 || f == 18 || f == 19 || (f >= 20 && f <= 23)) && c->mBType != TileType::None &&
            c->WayCharType == TileType::None) {
          pick = k;
          break;
        }
      }
      int& code = maMatch[run.iX[pick]][run.iY[pick]];
      // Only the role digit changes: 401 becomes 406, and 42 becomes 46.
      code = code - Role(code) + 6;
      run.iSBIndex = 0;
    }
    // Jewel tiles spread along a run that touches one.
    if (!gm.mCurMapData) continue;
    for (size_t s = 0; s < gm.mCurMapData->m_ListMissionType.size() && s < 3; ++s) {
      if (gm.mCurMapData->m_ListMissionType[s] != MissionType::JewelTile) continue;
      bool touches = false;
      for (int k = 0; k < run.iCount; ++k)
        if (IsJewelTile(run.iX[k], run.iY[k])) touches = true;
      if (!touches) continue;
      for (int k = 0; k < run.iCount; ++k) {
        const int idx = GameManager::GetIdx(run.iX[k], run.iY[k]);
        CellData* c = gm.GetCellData(idx);
        BlockData* b = gm.GetBlockData(idx);
        // A turned cell is no longer Normal, so a second run through it, or a second slot with the
        // same mission, does not count it again.
        if (!c || c->mBType != TileType::Normal || c->WayCharType != TileType::None) continue;
        if (b && b->mType == BlockType::BlockBlock) continue;
        PlayBoardSound("Effect_Pang_JewelTile");
        gm.CheckMissionBlockEffect(MissionType::JewelTile, BlockType::None, 0, WorldOf(c));
        c->mBType = TileType::JewelTile;
      }
    }
  }
}

void MatchPart::MakeSpecialBlock() {
  GameManager& gm = GM(this);
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 9; ++x) {
      int& code = maMatch[x][y];
      if (code <= 0) continue;
      if (BlockData* b = gm.GetBlockData(GameManager::GetIdx(x, y))) b->miMatchNo = code;
      if (!IsSpotRole(Role(code))) continue;
      const int X = XLen(code), Y = YLen(code);
      int add = 0;
      DailyMissionDay day = DailyMissionDay::Max;
      // The order of the tests is the order of rank: a five beats a crossing, a crossing beats a
      // straight four. So 504 becomes 5504, 333 becomes 3333, 404 becomes 1404 and 45 becomes
      // 2045. A straight three such as 304 or 35 gets nothing added and bursts as a plain block.
      if (X == 5 || Y == 5) {
        add = 5000;
        day = DailyMissionDay::WednesDay;
      } else if ((X == 3 || X == 4) && (Y == 3 || Y == 4)) {
        add = 3000;
        day = DailyMissionDay::FriDay;
      } else if (X == 4 && Y == 0) {
        add = 1000;
        day = DailyMissionDay::MonDay;
      } else if (X == 0 && Y == 4) {
        add = 2000;
        day = DailyMissionDay::MonDay;
      }
      code += add;
      // A new special block counts for the daily mission, except while mbShowStageClear is set.
      if (add && !mbShowStageClear) ToDayMissionPlus(day);
      // The number stored above lacks the kind, so the block gets the finished code here.
      if (BlockData* b = gm.GetBlockData(GameManager::GetIdx(x, y))) b->miMatchNo = code;
    }
}

CellData* MatchPart::GetTargetTransform(int iX, int iY) {
  for (const auto* list : {&mXMatchList, &mYMatchList})
    for (const MatchList& run : *list) {
      // Reads the lists of the latest pass. A run without a special cell is passed over, so a cell
      // on a crossing can still be answered by its vertical run; null when no run qualifies.
      if (run.iSBIndex < 0) continue;
      for (int k = 0; k < run.iCount; ++k)
        if (run.iX[k] == iX && run.iY[k] == iY)
          return GM(this).GetCellData(
              GameManager::GetIdx(run.iX[static_cast<size_t>(run.iSBIndex)], run.iY[static_cast<size_t>(run.iSBIndex)]));
    }
  return nullptr;
}

// --- Splash ---------------------------------------------------------------------------------

bool MatchPart::IsPossibleSplashPangInFTile(const CellData* cell) {
  if (!cell) return false;
  // Front codes that a neighbouring burst hits whatever its colour. Fronts that ask for a matching
  // colour are tested by the next two functions.
  const int f = ToInt(cell->mFType);
  auto in = [f](int a, int b) { return f >= a && f <= b; };
  return in(14, 17) || in(20, 23) || f == 25 || f == 33 || f == 34 || f == 37 || in(38, 41) || f == 49 ||
         in(88, 101) || in(102, 105) || f == 115 || f == 116 || f == 122 || in(153, 158) || in(160, 162) ||
         in(171, 173) || in(192, 194) || in(197, 199) || in(200, 203) || f == 207 || f == 208;
}

bool MatchPart::IsMatchColorFSlate(const BlockData* b, const CellData* c) {
  const int ci = b ? burst::ColourIndex(b->mType) : -1;
  if (ci < 0 || !c) return false;
  const int f = ToInt(c->mFType);
  // Two codes answer to each colour: index 2 matches 29 and 52.
  return f == 27 + ci || f == 50 + ci;
}

bool MatchPart::IsMatchColorCannon(const BlockData* b, const CellData* c) {
  const int ci = b ? burst::ColourIndex(b->mType) : -1;
  if (ci < 0 || !c) return false;
  const int f = ToInt(c->mFType);
  // Three codes in a row belong to each colour: index 0 takes 174 to 176, index 1 takes 177 to
  // 179.
  return f >= 174 + 3 * ci && f <= 176 + 3 * ci;
}

bool MatchPart::IsMatchColorDisBlock(const BlockData* a, const BlockData* b) {
  if (!a || !b) return false;
  // The arguments may come in either order. Once a has a colour index, its test decides alone:
  // index 2 needs type 53 in b.
  if (const int ci = burst::ColourIndex(a->mType); ci >= 0) return ToInt(b->mType) == 51 + ci;
  if (const int ci = burst::ColourIndex(b->mType); ci >= 0) return ToInt(a->mType) == 51 + ci;
  return false;
}

bool MatchPart::IsMatchColorLessBlock(const BlockData* a, const BlockData* b) {
  if (!a || !b) return false;
  // The same scheme with types from 75 on: index 2 pairs with 77.
  if (const int ci = burst::ColourIndex(a->mType); ci >= 0) return ToInt(b->mType) == 75 + ci;
  if (const int ci = burst::ColourIndex(b->mType); ci >= 0) return ToInt(a->mType) == 75 + ci;
  return false;
}

void MatchPart::ChangeColorLessBlock_DefaultColor(const BlockData* startBlock, BlockData* target,
                                                  const char* RocketColor) {
  if (!target) return;
  // Without a name the target takes the start block's colour; if that block is null or has no
  // colour index, the target keeps its number.
  if (!RocketColor || !*RocketColor) {
    const int ci = startBlock ? burst::ColourIndex(startBlock->mType) : -1;
    if (ci >= 0) target->ColorLessBlockColor_Num = ci;
    return;
  }
  // The place in this list is the number stored, so Green gives 3. A name not in the list changes
  // nothing.
  const char* names[] = {"Red", "Orange", "Yellow", "Green", "Blue", "Purple"};
  for (int i = 0; i < 6; ++i)
    if (std::string(RocketColor) == names[i]) target->ColorLessBlockColor_Num = i;
}

void MatchPart::SplashCheck(int _index, BlockData* _data) { SearchNearSplashTileAndBlock(_data, _index); }

void MatchPart::SearchNearSplashTileAndBlock(BlockData* block, int idx) {
  if (idx < 0 || idx > 80 || !block) return;
  GameManager& gm = GM(this);
  CellData* own = gm.GetCellData(idx);
  if (own) {
    const int f = ToInt(own->mFType);
    // With one of these fronts on its own cell, the block's burst does not reach the neighbours.
    if ((f >= 20 && f <= 23) || (f >= 197 && f <= 199) || f == 207 || f == 208) return;
  }
  const int x = idx % 9, y = idx / 9;
  // Each neighbour is paired with the one extend tile that reacts from this side: for index 40,
  // cell 39 must hold MapExtend_Left and cell 41 MapExtend_Right.
  const struct {
    int dx, dy;
    TileType extend;
  } around[4] = {{-1, 0, TileType::MapExtend_Left},
                 {1, 0, TileType::MapExtend_Right},
                 {0, -1, TileType::MapExtend_Up},
                 {0, 1, TileType::MapExtend_Down}};
  for (const auto& n : around) {
    if (!GameManager::IsValidCellIndex(x + n.dx, y + n.dy)) continue;
    const int ni = GameManager::GetIdx(x + n.dx, y + n.dy);
    BlockData* t = gm.GetBlockData(ni);
    // A neighbour of the same type that already bursts on its own gets no splash, and neither does
    // its cell.
    if (t && t->NomalPang && t->mType == block->mType) continue;
    PangNearSplashTileBlock(block, ni, n.extend);
  }
}

void MatchPart::PangNearSplashTileBlock(BlockData* block, int iIdx, TileType extendDir) {
  GameManager& gm = GM(this);
  CellData* cell = gm.GetCellData(iIdx);
  if (!cell || !block) return;
  bool hit = false;
  if (IsPossibleSplashPangInFTile(cell) || IsMatchColorFSlate(block, cell) || IsMatchColorCannon(block, cell)) {
    gm.FrontDeath(cell, false, BlockType::None, false);
    hit = true;
  }
  if (cell->mFType >= TileType::Crayon_UL_5 && cell->mFType <= TileType::Crayon_UL_P) {
    // These fronts are told the colour of the burst, where the other hits pass None.
    gm.FrontDeath(cell, false, block->mType, false);
    hit = true;
  }
  if (cell->mFType == extendDir) {
    gm.FrontDeath(cell, false, BlockType::None, false);
    return;
  }
  BlockData* t = gm.GetBlockData(iIdx);
  // hit is tested besides the front tile because FrontDeath may just have cleared it: one burst
  // must not remove a front and also reach the block behind it.
  if (cell->mFType != TileType::None || hit || !t) return;
  const bool colourless74 = t->mType == BlockType::ColorLessBlock;
  if (IsDisBlock(t) || IsMatchColorDisBlock(block, t) || GameManager::IsCastella(t) ||
      IsMatchColorLessBlock(block, t) || colourless74) {
    // The target takes the burst's colour before its Death is called, so the number is in place
    // when it dies.
    if (colourless74) ChangeColorLessBlock_DefaultColor(block, t, "");
    t->Death(true, true, false, false);
  }
}

bool MatchPart::IsDisBlock(const BlockData* b) {
  if (!b) return false;
  const int t = ToInt(b->mType);
  // Types 51 to 56 are left out on purpose of this test: the types from 51 up that pair with a
  // colour go through IsMatchColorDisBlock.
  return (t >= 41 && t <= 44) || (t >= 57 && t <= 63) || t == 71 || t == 73 || (t >= 81 && t <= 84);
}

namespace {

// The board indices of the four side neighbours of the block's cell that pass the test, in the
// order left, right, up, down; none for a block off the board.
template <class Pred>
std::vector<int> SideNeighbours(const BlockData* block, Pred pred) {
  std::vector<int> out;
  if (!block || block->miCellIdx < 0) return out;
  const int x = block->miCellIdx % 9, y = block->miCellIdx / 9;
  for (auto [dx, dy] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}}) {
    const int i = GameManager::GetIdx(x + dx, y + dy);
    // kNoCell is dropped before the test runs, so the predicates need no bounds check of their
    // own.
    if (i != kNoCell && pred(i)) out.push_back(i);
  }
  return out;
}

}  // namespace

std::vector<int> MatchPart::SearchNearSplashDisBlock(const BlockData* block) const {
  const GameManager& gm = GM(this);
  return SideNeighbours(block, [&](int i) {
    BlockData* t = gm.GetBlockData(i);
    return t && (IsDisBlock(t) || GameManager::IsCastella(t));
  });
}

std::vector<int> MatchPart::SearchNearSplashColorDisBlock(const BlockData* block) const {
  const GameManager& gm = GM(this);
  return SideNeighbours(block, [&](int i) {
    BlockData* t = gm.GetBlockData(i);
    // IsMatchColorDisBlock accepts both orders, so the second test is needed to make sure that the
    // neighbour, and not the block itself, is the disturbing one.
    return t && IsMatchColorDisBlock(block, t) && GameManager::isColorDisBlock(t);
  });
}

std::vector<int> MatchPart::SearchNearSplashColorFSlate(const BlockData* block) const {
  const GameManager& gm = GM(this);
  return SideNeighbours(block, [&](int i) { return IsMatchColorFSlate(block, gm.GetCellData(i)); });
}

// --- Jewel tiles ----------------------------------------------------------------------------

bool MatchPart::HasJewelMission() const { return ChMissionType(MissionType::JewelTile); }

bool MatchPart::IsJewelTile(int iX, int iY) const {
  if (!GameManager::IsValidCellIndex(iX, iY)) return false;
  const CellData* c = GM(this).GetCellData(GameManager::GetIdx(iX, iY));
  return c && c->mBType == TileType::JewelTile;
}

bool MatchPart::CheckPossibleBreeding(const CellData* c) {
  // The range test relies on MapExtend_Up being the first and MapExtend_Right the last of the
  // extend values.
  return c && c->mBType == TileType::Normal && !GameManager::CheckUnbreakableFrontCell(c) &&
         !(c->mFType >= TileType::MapExtend_Up && c->mFType <= TileType::MapExtend_Right);
}

// A live block on a jewel tile: of `block`'s colour, or of any colour.
bool MatchPart::BlockOnJewel(const BlockData* block, bool anyColour) const {
  for (const auto& w : GM(this).mBlockDataList) {
    const BlockData* b = w.get();
    if (!b || b->miCellIdx < 0 || b->mState == BlockState::None || b->mState == BlockState::Death) continue;
    // block is read only when the colour counts, so with anyColour set it has no influence on the
    // answer.
    if (!anyColour && b->mType != block->mType) continue;
    if (IsJewelTile(b->miCellIdx % 9, b->miCellIdx / 9)) return true;
  }
  return false;
}

bool MatchPart::IsExistJewelTileBlockInSBlockPang(const BlockData* block, SBlockType type) const {
  if (!block || !HasJewelMission() || block->miCellIdx < 0) return false;
  const int x = block->miCellIdx % 9, y = block->miCellIdx / 9;
  auto anyOf = [&](auto pred) {
    for (int i = 0; i < 81; ++i)
      if (pred(i % 9, i / 9) && IsJewelTile(i % 9, i / 9)) return true;
    return false;
  };
  switch (type) {
    case SBlockType::VLine: return anyOf([&](int cx, int) { return cx == x; });
    case SBlockType::HLine: return anyOf([&](int, int cy) { return cy == y; });
    case SBlockType::Bomb: {
      // The 13 cells form a diamond: |dx| + |dy| is at most 2. Cells off the board need no test
      // here, as IsJewelTile answers false for them.
      const int area[13][2] = {{0, 0}, {-1, 0}, {1, 0}, {-1, 1}, {-1, -1}, {0, -1}, {0, 1},
                               {1, 1}, {1, -1}, {2, 0},  {-2, 0}, {0, 2},   {0, -2}};
      for (const auto& a : area)
        if (IsJewelTile(x + a[0], y + a[1])) return true;
      return false;
    }
    // A colour bomb is judged by the blocks it would take: one live block of the same type on a
    // jewel tile is enough.
    case SBlockType::ColorBomb: return BlockOnJewel(block, false);
    default: return false;
  }
}

bool MatchPart::IsExistbJewelTileBlockInSpecialPang(const BlockData* block, SPangType type) const {
  if (!block || !HasJewelMission() || block->miCellIdx < 0) return false;
  const int x = block->miCellIdx % 9, y = block->miCellIdx / 9;
  auto lineHas = [&](bool column, int at) {
    for (int k = 0; k < 9; ++k)
      if (column ? IsJewelTile(at, k) : IsJewelTile(k, at)) return true;
    return false;
  };
  switch (type) {
    case SPangType::LineX2: return lineHas(true, x) || lineHas(false, y);
    case SPangType::LineBomb:
      // Three columns and three rows around the block. At x = 0 the column -1 lies off the board
      // and simply finds nothing.
      for (int d = -1; d <= 1; ++d)
        if (lineHas(true, x + d) || lineHas(false, y + d)) return true;
      return false;
    case SPangType::BombX2:
      for (const auto& c : burst::DoubleBombArea(x, y))
        if (IsJewelTile(c[0], c[1])) return true;
      return false;
    case SPangType::LineColorBomb:
    case SPangType::BombColorBomb:
    case SPangType::ColorBomb: return BlockOnJewel(block, false);
    // Two colour bombs take blocks of any type, so the colour is ignored here.
    case SPangType::ColorBombX2: return BlockOnJewel(block, true);
    default: return false;
  }
}

void MatchPart::TurnJewelTile(CellData* cell, bool withSound) {
  if (!cell) return;
  if (withSound) PlayBoardSound("Effect_Pang_JewelTile");
  // The cell's present background is not tested, so a jewel tile passed in again would report
  // another piece; callers hand over only cells that are still to be turned.
  CheckMissionBlockEffect(MissionType::JewelTile, BlockType::None, 0, WorldOf(cell));
  cell->mBType = TileType::JewelTile;
  cell->UpdateData();
}

// --- Reports --------------------------------------------------------------------------------

bool MatchPart::ChMissionType(MissionType type) const {
  const MapData* m = GM(this).mCurMapData;
  if (!m) return false;
  // Only the first three mission slots count, even if the map lists more.
  for (size_t i = 0; i < m->m_ListMissionType.size() && i < 3; ++i)
    if (m->m_ListMissionType[i] == type) return true;
  return false;
}

int MatchPart::GetMissionIndexByMissionType(MissionType type) const {
  const MapData* m = GM(this).mCurMapData;
  int slot = -1;
  if (!m) return slot;
  for (size_t i = 0; i < m->m_ListMissionType.size() && i < 3; ++i)
    if (m->m_ListMissionType[i] == type) slot = static_cast<int>(i);
  return slot;
}

void MatchPart::CheckMissionBlockEffect(MissionType missionType, BlockType blockType, int paintType, eng::Vec3 position) {
  GameManager& gm = GM(this);
  const MapData* m = gm.mCurMapData;
  if (!m) return;
  // A piece of a named kind counts for the slot of its kind (a disturbing block's death names
  // the DisBlock mission, but on a DisBlockCount map its slot is the count's); without a kind,
  // the last slot of the mission.
  const int slot = blockType == BlockType::None ? GetMissionIndexByMissionType(missionType)
                                                : gm.GetMissionIndexByBlockType(blockType);
  // A negative slot means the map has no such goal, and nothing flies.
  if (slot < 0) return;
  // A bag or bubble past its goal flies no more.
  if (missionType == MissionType::Bag || missionType == MissionType::Bubble) {
    const int counted = missionType == MissionType::Bag ? gm.miMissionBagCount : gm.miMissionBubbleCount;
    if (counted >= gm.GetMissionCount(slot, true)) return;
  }
  FlyMissionPiece(slot, missionType, blockType, paintType, position);
}

void MatchPart::FlyMissionPiece(int slot, MissionType missionType, BlockType blockType, int paintType, eng::Vec3 position) {
  GameManager& gm = GM(this);
  // Nothing more flies once every goal is met.
  if (gm.mbAllBlockCreateCheck) return;
  // The flight is recorded before it is launched, both with the same slot; the slot must be valid,
  // which CheckMissionBlockEffect has tested.
  mMissionFlights.push_back({slot, missionType, blockType, position});
  gm.LaunchMissionFlight(slot, missionType, blockType, paintType, position);
}

void MatchPart::ToDayMissionPlus(DailyMissionDay day) {
  // Max stands for no day and must not be used as an index into the counters.
  if (day == DailyMissionDay::Max) return;
  ++mToDayMissionCount[static_cast<size_t>(day)];
  // The base is named because the call would otherwise not say which part's ToDayMissionPlus is
  // meant; the day is counted here and in LivesClockPart.
  static_cast<GameManager&>(*this).LivesClockPart::ToDayMissionPlus(day);
}
