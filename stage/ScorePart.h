#pragma once
// The game manager's share for the stage score, the stars and the move bookkeeping of a turn.
//
// Points land in the earned score (miTargetScore, raised through UpdateMission_Score) at once;
// the shown score (miStageScore) counts up toward it a few points a frame, ten times faster once
// the stage is complete. The boss gauge counts up the same way. The stars are read from the
// shown score against the stage's star score (the summed score references of its maps).

#include <string>

class ScorePart {
 public:
  // --- Per-stage values (zeroed by the stage reset) ---
  int miStageScore = 0;    // the score shown; counts up toward miTargetScore
  int logMoveCount = 0;    // moves counted by the progress step (shown by the results)
  int BossHP = 0;          // boss damage shown
  int Boss_TargetHp = 0;   // boss damage dealt
  bool Boss_Stage = false; // the board holds a boss
  bool mbSkillActivated = false;  // a skill was used this turn (no move spent)
  bool bShuffleCheck = false;     // a shuffle has just ended (no move spent)

  // The score count-up, once a frame (the turn loop calls it).
  void UpdateScore();
  // The boss gauge count-up, once a frame on a boss stage.
  void UpdateBossHp();
  // The summed score references of the stage's maps; with bTotal false the current map is left
  // out. A map name the table lacks counts 0.
  int GetScoreCount(bool bTotal) const;
  // 0 to 3 stars for the shown score; a stage whose star score is 0 has three.
  int GetStarCount() const;
  // The progress step of a turn that spent a move.
  void UpdateMission_Progress();

  // The count-up step for a gap between earned and shown score.
  static int ScoreStep(int gap, bool stageComplete);
  // Stars for a score against a star score (thresholds 30, 60 and 90 %, single precision).
  static int StarsFor(int starScore, int score);
  // A score as every screen writes it, with thousands separators: 1234567 -> "1,234,567".
  static std::string ScoreText(int score);
};
