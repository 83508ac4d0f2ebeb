#pragma once
// Hand-made boards for the special bursts: every cell a burst reaches is recorded with the time
// it was reached (seconds since the burst was set off), and the board can be run until the
// bursts have let go of it and it is back at rest.
#include <map>
#include <set>
#include <vector>

#include "blocks/BurstPart.h"
#include "tests/match/MatchFixture.h"

class BurstFixture : public MatchFixture {
 protected:
  struct Hit {
    double t;
    int idx;
    BurstHit how;
  };
  std::vector<Hit> hits;
  double t0 = 0;

  void SetUp() override {
    MatchFixture::SetUp();
    BurstPart::sHitListener = [this](int idx, BurstHit how) {
      hits.push_back({engine.ScaledTime() - t0, idx, how});
    };
  }
  void TearDown() override {
    BurstPart::sHitListener = {};
    MatchFixture::TearDown();
  }

  // Starts the clock and the record for a burst set off now.
  void Mark() {
    hits.clear();
    t0 = engine.ScaledTime();
  }
  double Now() const { return engine.ScaledTime() - t0; }
  bool Held() const { return gm->iSpecialPang > 0 || gm->icolorbombpang > 0; }
  // Frames until no burst holds the board; the time that took (-1: still held).
  double RunUntilReleased(int maxFrames = 600) {
    for (int f = 0; f < maxFrames; ++f) {
      if (!Held()) return Now();
      engine.RunFrame();
    }
    return Held() ? -1 : Now();
  }
  // After the bursts: the turn loop settles the board until it waits for input again.
  bool SettlesFull() {
    gm->mgamestate = GameState::BlockWait;
    if (RunUntilInput(3000) < 0) return false;
    for (int i = 0; i < 81; ++i) {
      CellData* c = gm->GetCellData(i);
      if (GameManager::IsPossibleBlockInCell(c) && !gm->GetBlockData(i)) return false;
    }
    return true;
  }
  // The first time each cell was reached (by any kind of hit, or by the one given).
  std::map<int, double> FirstHits() const {
    std::map<int, double> out;
    for (const Hit& h : hits) out.emplace(h.idx, h.t);
    return out;
  }
  std::map<int, double> FirstHits(BurstHit how) const {
    std::map<int, double> out;
    for (const Hit& h : hits)
      if (h.how == how) out.emplace(h.idx, h.t);
    return out;
  }
  std::vector<int> Order(BurstHit how) const {
    std::vector<int> out;
    for (const Hit& h : hits)
      if (h.how == how) out.push_back(h.idx);
    return out;
  }
  static int I(int x, int y) { return GameManager::GetIdx(x, y); }
  // Runs frames for `seconds` of game time.
  void RunFor(double seconds) {
    const double end = Now() + seconds;
    while (Now() + 1e-6 < end) engine.RunFrame();
  }
};

// One frame of the fixed step: hits land on the first frame at or after their time.
inline constexpr double kFrame = 1.0 / 60.0 + 1e-6;
