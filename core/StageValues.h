#pragma once
// The game manager's stage numbers and the play mode: the share that saved progress reads when it
// stores the extra-stage state. Stage play sets them.

struct StageValues {
  // Normal: story stages; Type1: extra stages played in levels.
  enum class GameType { Normal = 0, Type1 = 1 };

  int miStageNo = 0;       // the stage being played
  int miMaxStageNo = 0;    // the number of story stages
  int miExtraStageNo = 0;  // the extra stage being played: miMaxStageNo + its position
  GameType nowGameType = GameType::Normal;
  int miMoveCount = 0;     // moves left in the stage being played
};
