#pragma once
// The stage screen made from its real layouts over a stage of hand-written maps, started as the
// game starts it (goal announcement, then play), with helpers to reach input and to drag blocks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "blocks/BlockData.h"
#include "core/GameManager.h"
#include "engine/Engine.h"
#include "stage/FieldUI.h"

class HudFixture : public ::testing::Test {
 protected:
  eng::Engine engine{eng::EngineConfig{true, true}};
  GameManager* gm = nullptr;
  FieldUI* field = nullptr;
  std::vector<std::string> logs;

  void SetUp() override;
  void TearDown() override;

  // A map source: header lines (missions, moves...) over a board of plain colours without a run.
  static std::string Map(const std::string& name, const std::string& header);
  // Stage 1 of these maps (slots 1, 2, 3...), the stage screen made and its first frame run.
  void StartStage(const std::vector<std::string>& maps);
  void RunFrames(int n);
  // Frames until the turn state is InputWait; false when it does not get there.
  bool RunUntilInput(int maxFrames = 600);
  eng::Object* BlockObj(int x, int y) const;
  eng::Object* HudObj(const char* path) const { return field->GetObject()->Find(path); }
  bool Logged(const std::string& part) const;
};
