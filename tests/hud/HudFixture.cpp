/*
 * Turns hand-written map source into a stage that tests can play frame by frame. SetUp brings
 * shared engine state to a known start and takes the GameManager; StartStage fills its map and
 * stage tables and makes the screen. The order matters: field stays null until the screen is made,
 * and RunUntilInput reads it.
 */
#include "tests/hud/HudFixture.h"

#include <map>

#include "board/StageMap.h"
#include "core/UIContainer.h"
#include "engine/Layouts.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "stage/HudEntry.h"
#include "tests/board/ShippedStages.h"

void HudFixture::SetUp() {
  // The stage's draws (the partner, refill colours) start where they start in a process of its own.
  eng::Random::ResetAll();
  eng::Resources::SetRoot(GH_TEST_ASSETS_DIR);
  eng::Layouts::ClearCache();
  engine.RegisterScene("Game", [](eng::Scene&) {});
  engine.LoadSceneNow("Game");
  eng::SetLogSink([this](eng::LogLevel, const std::string& s) { logs.push_back(s); });
  UIContainer::mbEnableBackKey = true;
  gm = GameManager::Instance();
  gm->mbApplicationStart = true;
}

void HudFixture::TearDown() {
  // The sink captured this fixture, so it has to go before the fixture is destroyed.
  eng::SetLogSink({});
  UIContainer::mbEnableBackKey = true;
  engine.SetTimeScale(1);
  if (GameManager::Exists()) GameManager::Instance()->OnApplicationQuit();
}

std::string HudFixture::Map(const std::string& name, const std::string& header) {
  static const char filler[] = {'O', 'Y', 'G', 'B', 'P'};
  std::string s = "map " + name + "\nscore 100\ncolours Orange Yellow Green Blue Purple\n" + header + "blocks\n";
  // The colour index steps by 1 along a row and by 2 down a column, modulo 5, so side neighbours
  // never match: row 0 starts O Y G, row 1 starts G B P.
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 9; ++x) s += std::string(1, filler[(x + 2 * y) % 5]) + (x < 8 ? " " : "\n");
  s += "back\n";
  for (int y = 0; y < 9; ++y) s += "# # # # # # # # #\n";
  return s;
}

// A failed ASSERT leaves only this function; the calling test goes on, possibly with field still
// null.
void HudFixture::StartStage(const std::vector<std::string>& sources) {
  std::map<std::string, MapData> compiled;
  StageData stage;
  for (const auto& src : sources) {
    std::vector<stagemap::SourceError> errors;
    auto m = stagemap::CompileMapSource(src, "fixture", errors);
    for (const auto& e : errors) ADD_FAILURE() << e.ToString();
    ASSERT_TRUE(m);
    stage.mMapName[static_cast<size_t>(stage.miMapCount)] = m->mName;
    stage.miWayPoint[static_cast<size_t>(stage.miMapCount)] = stage.miMapCount + 1;
    ++stage.miMapCount;
    // emplace keeps the first entry of a name, so the maps of one stage need different names.
    compiled.emplace(m->mName, *m);
  }
  ASSERT_TRUE(LoadMapsIntoTable(*gm, compiled));
  stage.miIndex = 1;
  ASSERT_TRUE(gm->mStageTable.SetRows({stagemap::StageRowCells(stage)}));
  gm->miStageNo = 1;
  // 81 blocks for each map and one board more: two maps ask for 243.
  gm->PreloadBlockPool(81 * (stage.miMapCount + 1));
  MakeStageScreen();
  field = gm->mFieldUI.get();
  ASSERT_TRUE(field);
  ASSERT_TRUE(field->HasHudLayout());
  engine.RunFrame();
}

void HudFixture::RunFrames(int n) {
  for (int i = 0; i < n; ++i) engine.RunFrame();
}

bool HudFixture::RunUntilInput(int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    // Tested before the frame runs, so a stage already waiting for input returns true without
    // advancing.
    if (gm->mgamestate == GameState::InputWait && !field->bShowMission) return true;
    engine.RunFrame();
  }
  return false;
}

eng::Object* HudFixture::BlockObj(int x, int y) const {
  BlockData* b = gm->GetBlockData(GameManager::GetIdx(x, y));
  return b ? b->GetObject() : nullptr;
}

bool HudFixture::Logged(const std::string& part) const {
  for (const auto& l : logs)
    if (l.find(part) != std::string::npos) return true;
  return false;
}
