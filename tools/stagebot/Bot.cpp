#include "tools/stagebot/Bot.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <set>
#include <sstream>
#include <vector>

#include "blocks/BlockData.h"
#include "blocks/MatchPart.h"
#include "board/CellData.h"
#include "core/GameManager.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "stage/FieldUI.h"
#include "stage/HudNotices.h"

namespace stagebot {
namespace {

// --- The board as the rule sees it --------------------------------------------------------

struct CellView {
  bool cell = false;       // a playable cell of the current map
  bool block = false;      // a block stands on it
  bool matchable = false;  // the block may be part of a run
  BlockType type = BlockType::None;
  SBlockType stype = SBlockType::None;
  TileType back = TileType::None;
  TileType front = TileType::None;
  bool blocker = false;    // a disturbing block (pots, letters, ...) or a castella cover
};

struct Snapshot {
  std::array<CellView, 81> c;
  std::array<bool, 6> colourGoal{};  // an open Block goal of that colour (red .. purple)
  bool jewelGoal = false;
  bool artifactGoal = false;
};

int ColourIndex(BlockType t) {
  switch (t) {
    case BlockType::RedBlock: return 0;
    case BlockType::OrangeBlock: return 1;
    case BlockType::YellowBlock: return 2;
    case BlockType::GreenBlock: return 3;
    case BlockType::BlueBlock: return 4;
    case BlockType::PurpleBlock: return 5;
    default: return -1;
  }
}

bool In(TileType t, TileType a, TileType b) { return ToInt(t) >= ToInt(a) && ToInt(t) <= ToInt(b); }

Snapshot TakeSnapshot(GameManager& gm) {
  Snapshot s;
  for (int i = 0; i < 81; ++i) {
    CellView& v = s.c[static_cast<size_t>(i)];
    CellData* cell = gm.GetCellData(i);
    if (!cell || cell->mBType == TileType::None) continue;
    v.cell = true;
    v.back = cell->mBType;
    v.front = cell->mFType;
    if (BlockData* b = gm.GetBlockData(i)) {
      v.block = true;
      v.type = b->mType;
      v.stype = b->mSType;
      v.matchable = gm.IsMatchableCell(i % 9, i / 9);
      v.blocker = MatchPart::IsDisBlock(b) || GameManager::IsCastella(b);
    }
  }
  if (const MapData* m = gm.mCurMapData)
    for (int slot = 0; slot < 3 && slot < static_cast<int>(m->m_ListMissionType.size()); ++slot) {
      const MissionType t = m->m_ListMissionType[static_cast<size_t>(slot)];
      if (t == MissionType::Block) {
        const int c = ColourIndex(static_cast<BlockType>(m->miM_Value[static_cast<size_t>(slot)]));
        if (c >= 0 && gm.GetMissionBlockCount(slot) < gm.GetMissionCount(slot, true)) s.colourGoal[static_cast<size_t>(c)] = true;
      }
      if (t == MissionType::JewelTile) s.jewelGoal = true;
      if (t == MissionType::Artifact || t == MissionType::Artifact_B) s.artifactGoal = true;
    }
  return s;
}

// --- The value of a swap --------------------------------------------------------------------
//
// A swap is valued by the cells it would hit:
//   every hit cell                     1
//   a block of an open Block goal      +4
//   a back slate or moss, or a cover on the cell (ice, cage, net, front slate, bag, torch, bubble,
//     ink, frost, a boss or a volcano), or a blocker hit by a special's burst  +5
//   each side neighbour of a run that takes its splash (covers, front slates, blockers,
//     castella)                        +4
//   with a jewel-tile goal, a run or burst that holds a jewel tile: each other cell  +5
//   with an artifact goal, each hit cell below an artifact in its column  +3
//   a line block made +6, a bomb +8, a colour bomb +14; two specials swapped +10
//   lower runs are worth slightly more (a cascade is likelier): +0.02 per row
// Specials caught in a run add the cells of their burst; a pair adds the cells of its burst.

using CellSet = std::set<int>;

void AddLine(const Snapshot& s, CellSet& out, int x, int y, bool vertical) {
  for (int k = 0; k < 9; ++k) {
    const int i = vertical ? x + 9 * k : k + 9 * y;
    if (s.c[static_cast<size_t>(i)].cell) out.insert(i);
  }
  (void)y;
}

void AddArea(const Snapshot& s, CellSet& out, int x, int y, int radius, bool square) {
  for (int dy = -radius; dy <= radius; ++dy)
    for (int dx = -radius; dx <= radius; ++dx) {
      if (!square && std::abs(dx) + std::abs(dy) > radius) continue;
      const int cx = x + dx, cy = y + dy;
      if (cx < 0 || cx > 8 || cy < 0 || cy > 8) continue;
      if (s.c[static_cast<size_t>(cx + 9 * cy)].cell) out.insert(cx + 9 * cy);
    }
}

void AddColour(const Snapshot& s, CellSet& out, BlockType t) {
  for (int i = 0; i < 81; ++i)
    if (s.c[static_cast<size_t>(i)].block && s.c[static_cast<size_t>(i)].type == t) out.insert(i);
}

// The burst of a special caught in a run at cell i.
void AddSpecialBurst(const Snapshot& s, CellSet& out, int i, SBlockType st) {
  const int x = i % 9, y = i / 9;
  if (st == SBlockType::VLine) AddLine(s, out, x, y, true);
  if (st == SBlockType::HLine) AddLine(s, out, x, y, false);
  if (st == SBlockType::Bomb) AddArea(s, out, x, y, 2, false);
}

bool IsCoverGoal(TileType f) {
  using T = TileType;
  return In(f, T::FSlateLv1, T::FSlateLv4) || In(f, T::PrisonLv1, T::PrisonLv2) || In(f, T::BlindLv1, T::BlindLv4) ||
         f == T::Web || f == T::Bag || f == T::Torch_Off || f == T::Bubble || In(f, T::FSlate_Red, T::FSlate_Purple) ||
         In(f, T::FSlate_Red_Lv2, T::FSlate_Purple_Lv2) || f == T::Ink || f == T::InkDrum ||
         In(f, T::BossKraken, T::BossSirene) || In(f, T::Infinity_Freezing_Lv1, T::Infinity_Freezing_Lv3) ||
         In(f, T::FreezingVolcano_UL, T::FreezingVolcano_DR);
}

double ValueOfHits(const Snapshot& s, const CellSet& hits, const CellSet& runs, double bonus) {
  double v = bonus;
  bool jewel = false;
  for (int i : hits)
    if (s.c[static_cast<size_t>(i)].back == TileType::JewelTile) jewel = true;
  for (int i : hits) {
    const CellView& c = s.c[static_cast<size_t>(i)];
    v += 1;
    const int colour = c.block ? ColourIndex(c.type) : -1;
    if (colour >= 0 && s.colourGoal[static_cast<size_t>(colour)]) v += 4;
    if (In(c.back, TileType::BSlateLv1, TileType::BSlateLv3) || c.back == TileType::Multi01) v += 5;
    if (IsCoverGoal(c.front)) v += 5;
    if (c.blocker) v += 5;
    if (jewel && s.jewelGoal && c.back != TileType::JewelTile) v += 5;
    if (s.artifactGoal)
      for (int up = i - 9; up >= 0; up -= 9) {
        const CellView& a = s.c[static_cast<size_t>(up)];
        if (a.block && (a.type == BlockType::Artifact || a.type == BlockType::Artifact_B)) {
          v += 3;
          break;
        }
      }
  }
  // Splash on the side neighbours of the runs.
  CellSet splash;
  for (int i : runs) {
    const int x = i % 9, y = i / 9;
    const int n[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    for (const auto& d : n) {
      const int nx = x + d[0], ny = y + d[1];
      if (nx < 0 || nx > 8 || ny < 0 || ny > 8) continue;
      const int j = nx + 9 * ny;
      if (hits.count(j)) continue;
      splash.insert(j);
    }
  }
  for (int j : splash) {
    const CellView& c = s.c[static_cast<size_t>(j)];
    if (!c.cell) continue;
    if (IsCoverGoal(c.front) || c.blocker) v += 4;
  }
  for (int i : runs) v += 0.02 * (i / 9);
  return v;
}

// The value of swapping cell a with its neighbour b; negative when the swap makes nothing.
double ValueOfSwap(const Snapshot& s, int a, int b) {
  const CellView& ca = s.c[static_cast<size_t>(a)];
  const CellView& cb = s.c[static_cast<size_t>(b)];
  if (!ca.block || !cb.block) return -1;
  const SPangType pair = GameManager::PairBurst(ca.stype, cb.stype, ca.type, cb.type);
  if (pair != SPangType::None) {
    CellSet hits;
    const int x = b % 9, y = b / 9;
    switch (pair) {
      case SPangType::LineX2:
        AddLine(s, hits, x, y, true);
        AddLine(s, hits, x, y, false);
        break;
      case SPangType::LineBomb:
        for (int d = -1; d <= 1; ++d) {
          if (x + d >= 0 && x + d <= 8) AddLine(s, hits, x + d, y, true);
          if (y + d >= 0 && y + d <= 8) AddLine(s, hits, x, y + d, false);
        }
        break;
      case SPangType::BombX2: AddArea(s, hits, x, y, 2, true); break;
      case SPangType::ColorBomb:
        AddColour(s, hits, ca.stype == SBlockType::ColorBomb ? cb.type : ca.type);
        break;
      case SPangType::LineColorBomb:
      case SPangType::BombColorBomb: {
        const BlockType t = ca.stype == SBlockType::ColorBomb ? cb.type : ca.type;
        CellSet of;
        AddColour(s, of, t);
        for (int i : of) AddSpecialBurst(s, hits, i, pair == SPangType::LineColorBomb ? SBlockType::HLine : SBlockType::Bomb);
        break;
      }
      case SPangType::ColorBombX2: AddArea(s, hits, 4, 4, 8, true); break;
      default: break;
    }
    return ValueOfHits(s, hits, {}, 10);
  }
  // The board after the swap: the two blocks trade cells.
  auto view = [&](int i) -> const CellView& {
    if (i == a) return cb;
    if (i == b) return ca;
    return s.c[static_cast<size_t>(i)];
  };
  auto same = [&](int i, BlockType t) {
    const CellView& c = view(i);
    return c.cell && c.block && c.matchable && c.type == t;
  };
  CellSet runs;
  double bonus = 0;
  for (int p : {a, b}) {
    const CellView& c = view(p);
    if (!c.matchable) continue;
    const int x = p % 9, y = p / 9;
    int l = 0, r = 0, u = 0, d = 0;
    while (x - l - 1 >= 0 && same(p - l - 1, c.type)) ++l;
    while (x + r + 1 <= 8 && same(p + r + 1, c.type)) ++r;
    while (y - u - 1 >= 0 && same(p - 9 * (u + 1), c.type)) ++u;
    while (y + d + 1 <= 8 && same(p + 9 * (d + 1), c.type)) ++d;
    const int h = l + r + 1, v = u + d + 1;
    if (h >= 3)
      for (int k = -l; k <= r; ++k) runs.insert(p + k);
    if (v >= 3)
      for (int k = -u; k <= d; ++k) runs.insert(p + 9 * k);
    if (h >= 5 || v >= 5) bonus += 14;
    else if (h >= 3 && v >= 3) bonus += 8;
    else if (h == 4 || v == 4) bonus += 6;
  }
  if (runs.empty()) return -1;
  CellSet hits = runs;
  for (int i : runs) {
    const CellView& c = view(i);
    if (c.stype != SBlockType::None) AddSpecialBurst(s, hits, i, c.stype);
  }
  return ValueOfHits(s, hits, runs, bonus);
}

}  // namespace

Swap ChooseSwap(GameManager& gm, eng::Random& picker, const std::set<std::pair<int, int>>& refused) {
  const Snapshot s = TakeSnapshot(gm);
  double best = -1;
  std::vector<Swap> top;
  for (int i = 0; i < 81; ++i)
    for (Direction d : {Direction::Right, Direction::Down}) {
      int next = 0;
      if (!gm.IsPossibleSwap(i, d, next) || refused.count({i, static_cast<int>(d)})) continue;
      const double v = ValueOfSwap(s, i, next);
      if (v < 0) continue;
      if (v > best + 1e-6) {
        best = v;
        top.clear();
      }
      if (v > best - 1e-6) top.push_back({i, d});
    }
  if (top.empty()) return {};
  return top[static_cast<size_t>(picker.Range(0, static_cast<int>(top.size())))];
}

namespace {

// --- Play -----------------------------------------------------------------------------------

// What holds a board that does not come to rest: the popup on top (a popup left open waits for a
// tap the bot never gives), the burst holds, and every playable cell of the current map whose
// block is not settled or that has no block.
std::string DescribeUnrest(GameManager& gm) {
  std::ostringstream o;
  o << "on top " << (gm.PeekUIFocus() ? gm.PeekUIFocus()->Name() : std::string("nothing"));
  o << ", map " << gm.miCurFieldMapsIndex + 1 << ", bursts " << gm.iSpecialPang << ", colour bombs " << gm.icolorbombpang;
  int shown = 0;
  for (int i = 0; i < 81 && shown < 8; ++i) {
    CellData* c = gm.GetCellData(i);
    if (!GameManager::IsPossibleBlockInCell(c)) continue;
    BlockData* b = gm.GetBlockData(i);
    if (b && b->mState == BlockState::CheckMove) continue;
    o << "; (" << i % 9 << "," << i / 9 << ") ";
    if (b) o << BlockTypeName(b->mType) << " state " << static_cast<int>(b->mState) << " to " << b->miMoveIdx;
    else o << "no block" << (c->isEmptyCell ? ", waiting" : "") << ", prev " << c->miPrevIdx;
    ++shown;
  }
  return o.str();
}

// The board waits for the player: play is at input and no way character walks or gimmick attack
// plays (the HUD takes no swap then either).
bool Resting(const GameManager& gm) { return gm.mgamestate == GameState::InputWait && !gm.MoveStart && !gm.FireStart; }
bool Ended(GameState s) { return s == GameState::ResultClear || s == GameState::ResultFail; }

}  // namespace

struct Session::State {
  eng::Engine engine{eng::EngineConfig{true, true}};
  GameManager* gm = nullptr;
  FieldUI* field = nullptr;
  Result* current = nullptr;
};

Session::Session(const stagemap::StageContent& content) : mState(std::make_unique<State>()) {
  eng::SetLogEcho(false);
  State* st = mState.get();
  eng::SetLogSink([st](eng::LogLevel level, const std::string& text) {
    if (level == eng::LogLevel::Error && st->current && st->current->firstError.empty()) st->current->firstError = text;
  });
  st->engine.RegisterScene("Game", [](eng::Scene&) {});
  st->engine.LoadSceneNow("Game");
  GameManager* gm = st->gm = GameManager::Instance();
  gm->mbApplicationStart = true;
  st->field = eng::Object::Create("UI Root")->CreateChild("FieldUI")->AddComponent<FieldUI>();
  gm->mFieldUI = st->field;
  st->engine.RunFrame();

  // The tables, as the loading step would have read them from the built assets.
  std::vector<tabletext::Row> mapRows, stageRows;
  for (const auto& [name, m] : content.maps) mapRows.push_back(stagemap::MapRowCells(m));
  for (const auto& s : content.stages) stageRows.push_back(stagemap::StageRowCells(s));
  mReady = gm->mMapTable.SetRows(mapRows, [&](const std::string& path) -> std::optional<std::vector<tabletext::Row>> {
    for (const auto& [name, m] : content.maps)
      if (stagemap::StageMapAssetPath(name) == path) return stagemap::StageMapAssetRows(m);
    return std::nullopt;
  }) && gm->mStageTable.SetRows(stageRows);
  gm->LoadMessageTables();
  gm->MakeBossStageTable();
  // The bot reads no talk: a talk before the finale closes as soon as it opens.
  HudNoticesPart::NoticeHooks().showPanelCharacterTalk = [](int, std::function<void()> onClose) {
    if (onClose) onClose();
  };
}

Session::~Session() {
  if (GameManager::Exists()) GameManager::Instance()->OnApplicationQuit();
  eng::SetLogSink({});
}

Result Session::Play(int stageNo, uint64_t seed, bool untilGoals) {
  const auto started = std::chrono::steady_clock::now();
  Result r;
  r.stage = stageNo;
  r.seed = seed;
  State* st = mState.get();
  st->current = &r;
  eng::Engine& engine = st->engine;
  GameManager* gm = st->gm;
  FieldUI* field = st->field;
  const StageData* stage = mReady ? gm->mStageTable.Get(stageNo) : nullptr;
  if (!stage) {
    r.end = mReady ? "no such stage" : "tables did not load";
    st->current = nullptr;
    return r;
  }
  // The pool the stage entry makes: one board more than the stage has maps.
  const int needed = 81 * (stage->miMapCount + 1);
  if (gm->mBlockDataRingBuffer.GetCount() < needed) gm->PreloadBlockPool(needed - gm->mBlockDataRingBuffer.GetCount());

  // The stage start as the HUD does it once the goals have been announced.
  gm->nowGameType = StageValues::GameType::Normal;
  gm->miStageNo = stageNo;
  eng::Random::SeedAll(seed);
  gm->ResetStage();
  gm->Now_Boss_Stage_Hp = gm->BossStageHp(stageNo);
  engine.RunFrame();
  field->CreateCellBlockData();
  field->FirstStart = false;
  gm->mgamestate = GameState::BlockWait;
  r.movesGiven = gm->miMoveCount;

  eng::Random picker(seed * 7919 + 17);
  std::set<std::pair<int, int>> refused;
  constexpr long kMaxFrames = 60L * 60 * 30;  // half an hour of play
  constexpr int kMaxWait = 60 * 60;           // a minute without coming to rest
  // The finale spends every move left on a burst, one after another: with twenty moves left on a
  // board whose bursts cascade it can run past a minute and still end.
  constexpr int kMaxFinaleWait = 3 * kMaxWait;
  int waited = 0;
  int idle = 0;
  int movesAtClear = -1;
  int scoreSeen = gm->miTargetScore;
  auto frame = [&] {
    engine.RunFrame();
    ++r.frames;
    // The finale turns the moves left into bursts: they are counted when the goals are met.
    if (gm->mbStageComplete && movesAtClear < 0) { movesAtClear = gm->miMoveCount; }
    // A finale of many moves left runs longer than a minute, but it scores as it goes: a board
    // still scoring is not stuck.
    if (gm->mbStageComplete && gm->miTargetScore != scoreSeen) waited = 0;
    scoreSeen = gm->miTargetScore;
  };
  while (r.frames < kMaxFrames) {
    const GameState st = gm->mgamestate;
    if (Ended(st)) break;
    if (untilGoals && gm->mbStageComplete) break;
    if (!Resting(*gm) || gm->mbStageComplete) {
      frame();
      if (++waited > (gm->mbStageComplete ? kMaxFinaleWait : kMaxWait)) {
        r.end = std::string("stuck in ") + TurnPart::GameStateName(gm->mgamestate) + " (" + DescribeUnrest(*gm) + ")";
        break;
      }
      continue;
    }
    waited = 0;
    // One frame at rest lets the turn loop check the missions before the bot moves.
    frame();
    if (!Resting(*gm) || gm->mbStageComplete) continue;
    const Swap sw = ChooseSwap(*gm, picker, refused);
    if (sw.cell < 0) {
      // Nothing by the rule: the game's shuffle comes once its hint search finds no move; if it
      // finds one the bot cannot see, the rule gives up on the stage.
      if (++idle > 120) {
        r.end = "no swap found";
        break;
      }
      continue;
    }
    idle = 0;
    const int before = gm->miMoveCount;
    // A touch takes the hint's wobble off the board first, as the HUD's drag does.
    gm->HintClear(true);
    if (!gm->StartSwapTurn(gm->GetBlockData(sw.cell), sw.dir)) {
      refused.insert({sw.cell, static_cast<int>(sw.dir)});
      continue;
    }
    frame();
    while (!Resting(*gm) && !Ended(gm->mgamestate) && gm->mgamestate != GameState::BlockWait &&
           gm->mgamestate != GameState::Matching && ++waited < kMaxWait)
      frame();
    if (gm->miMoveCount == before && gm->mgamestate == GameState::InputWait) {
      refused.insert({sw.cell, static_cast<int>(sw.dir)});
    } else {
      refused.clear();
      ++r.turns;
    }
  }
  if (r.end.empty()) {
    const GameState st = gm->mgamestate;
    r.cleared = st == GameState::ResultClear || (untilGoals && gm->mbStageComplete);
    r.end = r.cleared ? "clear" : st == GameState::ResultFail ? "fail" : "out of time";
  }
  r.movesLeft = r.cleared ? std::max(0, movesAtClear) : 0;
  r.score = gm->miTargetScore;
  r.stars = r.cleared && !untilGoals ? ScorePart::StarsFor(gm->GetScoreCount(true), gm->miTargetScore) : 0;
  r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  st->current = nullptr;
  return r;
}

std::string ToLine(const Result& r) {
  std::ostringstream o;
  std::string err = r.firstError;
  for (char& c : err)
    if (c == '\t' || c == '\n') c = ' ';
  o << r.stage << '\t' << r.seed << '\t' << (r.cleared ? 1 : 0) << '\t' << r.end << '\t' << r.movesGiven << '\t'
    << r.movesLeft << '\t' << r.score << '\t' << r.stars << '\t' << r.turns << '\t' << r.frames << '\t' << r.seconds
    << '\t' << err;
  return o.str();
}

bool FromLine(const std::string& line, Result& out) {
  std::vector<std::string> f;
  std::string cur;
  for (char c : line) {
    if (c == '\t') {
      f.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  f.push_back(cur);
  if (f.size() != 12) return false;
  try {
    out.stage = std::stoi(f[0]);
    out.seed = std::stoull(f[1]);
    out.cleared = f[2] == "1";
    out.end = f[3];
    out.movesGiven = std::stoi(f[4]);
    out.movesLeft = std::stoi(f[5]);
    out.score = std::stoi(f[6]);
    out.stars = std::stoi(f[7]);
    out.turns = std::stoi(f[8]);
    out.frames = std::stol(f[9]);
    out.seconds = std::stod(f[10]);
    out.firstError = f[11];
  } catch (...) {
    return false;
  }
  return true;
}

}  // namespace stagebot
