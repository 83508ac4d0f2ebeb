#pragma once
// Progress of the extra stages, which are played in levels. The table store builds one record per
// extra type from the extra-stage table and the stored progress; saved progress stores it.
#include <vector>

struct LevelData {
  int startNum = 0;           // first position of the level's stages in the extra-stage list
  int endNum = 0;             // last position
  int containStageCount = 0;  // number of stages of the level
  int remainMoveCount = 0;    // moves carried to the level's next stage
  int nowStageNum = 0;        // position of the level's next stage
  int isAllClear = 0;         // 0 not cleared, 1 cleared with the reward waiting, 2 reward taken
};

class ExtraStageDataClass {
 public:
  int type = 0;
  int nowLevel = 0;          // the level being played (from 0)
  int nowClearMaxLevel = 0;  // the highest level opened
  int maxLevel = 0;          // number of levels
  int endStageNo = 0;
  std::vector<LevelData> levelDataArray;  // one per level
};
