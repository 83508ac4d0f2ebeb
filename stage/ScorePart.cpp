/*
 * Moves the shown score and boss damage toward the earned amounts, one step per call, stopping
 * exactly on them and refreshing the HUD only on a change. Stars are read from the shown score, so
 * they can still rise during the count-up. The turn step runs separately and counts the move
 * unless a skill or shuffle flag excuses it.
 */
#include "stage/ScorePart.h"

#include <algorithm>

#include "core/GameManager.h"
#include "stage/StageFlowHooks.h"

namespace {
// The cast is unchecked and holds only for a part that is the base of a GameManager, never for a
// ScorePart on its own.
GameManager& GM(ScorePart* p) { return static_cast<GameManager&>(*p); }
const GameManager& GM(const ScorePart* p) { return static_cast<const GameManager&>(*p); }
}  // namespace

std::string ScorePart::ScoreText(int score) {
  const long long v = score;
  const std::string digits = std::to_string(v < 0 ? -v : v);
  std::string out;
  const size_t n = digits.size();
  for (size_t i = 0; i < n; ++i) {
    out += digits[i];
    // A comma goes in when a multiple of three digits remains: in 1234, three remain after the 1.
    if ((n - 1 - i) % 3 == 0 && i != n - 1) out += ',';
  }
  return v < 0 ? "-" + out : out;
}

int ScorePart::ScoreStep(int gap, bool stageComplete) {
  int step = 33;
  if (gap <= 100) step = 3;
  else if (gap <= 300) step = 6;
  else if (gap <= 600) step = 9;
  else if (gap <= 1000) step = 15;
  else if (gap <= 1500) step = 21;
  // A gap of 250 steps by 6, or by 60 on a complete stage; UpdateScore cuts the overshoot.
  return stageComplete ? step * 10 : step;
}

void ScorePart::UpdateScore() {
  GameManager& gm = GM(this);
  if (!gm.Field() || miStageScore >= gm.miTargetScore) return;
  const int step = ScoreStep(gm.miTargetScore - miStageScore, gm.mbStageComplete);
  miStageScore = std::min(miStageScore + step, gm.miTargetScore);
  stageflow::HudUpdateText();
}

void ScorePart::UpdateBossHp() {
  GameManager& gm = GM(this);
  if (!Boss_Stage || !gm.Field() || BossHP >= Boss_TargetHp) return;
  BossHP = std::min(BossHP + (Boss_TargetHp - BossHP >= 11 ? 2 : 1), Boss_TargetHp);
  stageflow::HudUpdateText();
}

int ScorePart::GetScoreCount(bool bTotal) const {
  const GameManager& gm = GM(this);
  const StageData* stage = gm.mCurStageData;
  if (!stage) return 0;
  int sum = 0;
  const int maps = std::min<int>(stage->miMapCount, static_cast<int>(stage->mMapName.size()));
  for (int i = 0; i < maps; ++i) {
    if (!bTotal && i == gm.miCurFieldMapsIndex) continue;
    if (const MapData* m = gm.mMapTable.Get(stage->mMapName[static_cast<size_t>(i)])) sum += m->miS_Count;
  }
  return sum;
}

// With a star score of 1000 the marks are 300, 600 and 900, so 650 gives two stars.
int ScorePart::StarsFor(int starScore, int score) {
  const float t = static_cast<float>(starScore);
  const float s = static_cast<float>(score);
  int stars = 0;
  if (t * 0.3f <= s) ++stars;
  if (t * 0.6f <= s) ++stars;
  if (t * 0.9f <= s) ++stars;
  return stars;
}

int ScorePart::GetStarCount() const { return StarsFor(GetScoreCount(true), miStageScore); }

void ScorePart::UpdateMission_Progress() {
  GameManager& gm = GM(this);
  // Each flag excuses one call and is cleared by it; with both set, the shuffle flag waits for the
  // next call.
  if (mbSkillActivated) {
    mbSkillActivated = false;
    return;
  }
  if (bShuffleCheck) {
    bShuffleCheck = false;
    return;
  }
  if (gm.miMoveCount == 5 && !gm.mbAllBlockCreateCheck) stageflow::TalkFiveMove();
  logMoveCount += 1;
  if (gm.miMoveCount < 0) gm.miMoveCount = 0;
  if (gm.miMoveCount > 0) stageflow::TalkFieldTalk();
  stageflow::HudUpdateText();
}
