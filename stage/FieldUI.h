#pragma once
// The stage HUD ("UI Root/FieldUI"). Holds the board's placement points and the parents of the
// cell and block objects, builds every map of the stage and makes refill blocks.
#include <array>

#include "engine/Engine.h"

class FieldUI : public eng::Component {
 public:
  void Awake() override;
  void Start() override;
  // The board's per-frame work that the HUD drives while the stage screen is up (the fall
  // arrows' pulse).
  void Update() override;

  // Builds every map of the current stage (the stage manager's mCurStageData).
  void CreateCellBlockData();
  // Redraws the board outline of every map.
  void SettingCellOutLine();
  // Makes one refill block for the chain of the current map's cell idx.
  void CreateNewBlockData(int idx);

  // The nine placement points of the maps ("Center/StartPoint/1".."9"), and the parents of the
  // cells and the blocks (all in the board centre's frame).
  std::array<eng::Weak<eng::Object>, 9> mStartPoint;
  eng::Weak<eng::Object> mCenter;
  eng::Weak<eng::Object> mCellListObj;
  eng::Weak<eng::Object> mBlockListObj;

  bool IsConveyerStage = false;
  bool IsGeysersStage = false;
  bool IsCannonExist = false;
  bool FirstStart = false;
  bool isShowSkill = false;

 private:
  void MakeBoardObjects();
  void CheckCreateArtifact(class BlockData* block, int startIdx);
  bool CheckLineForArtifact(int startIdx);
};
