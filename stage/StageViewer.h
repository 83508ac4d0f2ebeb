#pragma once
// The stage viewer ("--show-stage N [--map K]"): builds one stage's maps and shows map K. Headless
// it quits after the board has been drawn once (the caller saves the screenshot); in a window a
// person plays moves: dragging a block swaps it with its neighbour, runs burst, blocks fall and
// refill until the board is still (a swap that makes no run swaps back).
#include "engine/Engine.h"
#include "engine/UIEvents.h"

class BlockData;

class StageViewer : public eng::Component, public eng::UIEventHandler {
 public:
  int mStageNo = 1;
  int mMapNo = 0;
  bool mbQuitWhenShown = false;

  void Start() override;
  void Update() override;
  void OnPress(eng::Object* pressed, bool down) override;
  void OnDrag(eng::Object* pressed, eng::Vec2 delta) override;
  void OnDragEnd(eng::Object* pressed) override;

  // The board index of map mMapNo under a point in UI units; -1 off the map.
  int CellUnder(eng::Vec2 ui) const;

 private:
  bool Build();
  eng::Vec3 MapCentre() const;  // the shown map's centre in the board centre's frame
  eng::Weak<BlockData> mDragged;
  eng::Vec2 mDragSum;
  bool mbSwapDone = false;
  int mFramesShown = 0;
  bool mbBuilt = false;
};

// Registers the scene "StageView" that shows stage `stageNo`, map `mapNo` (0-based).
void RegisterStageViewerScene(eng::Engine& engine, int stageNo, int mapNo, bool quitWhenShown);
