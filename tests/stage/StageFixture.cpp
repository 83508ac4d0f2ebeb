/*
 * Routes the game's log lines and board sounds into vectors, puts a bare HUD into an empty "Game"
 * scene, and turns hand-written map text into in-memory tables from which stage 1 starts. SetUp
 * comes first, because StartStage relies on the game manager and HUD it stores. Text from Map goes
 * into StartStage, then RunUntil steps frames while both hooks fill the vectors a test reads. The
 * hooks capture the fixture, so TearDown removes them before the game manager quits.
 */
#include "tests/stage/StageFixture.h"

#include <map>

#include "board/TileHitPart.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "tests/support/BoardRows.h"

void StageFixture::SetUp() {
  engine.RegisterScene("Game", [](eng::Scene&) {});
  engine.LoadSceneNow("Game");
  eng::SetLogSink([this](eng::LogLevel, const std::string& s) {
    static const std::string kState = "Turn state: ";
    if (s.rfind(kState, 0) == 0) states.push_back(s.substr(kState.size()));
    logs.push_back(s);
  });
  gBoardSoundListener = [this](const std::string& key) { sounds.push_back(key); };
  gm = GameManager::Instance();
  gm->mbApplicationStart = true;
  field = eng::Object::Create("UI Root")->CreateChild("FieldUI")->AddComponent<FieldUI>();
  gm->mFieldUI = field;
  engine.RunFrame();  // the HUD's start
}

void StageFixture::TearDown() {
  gBoardSoundListener = {};
  eng::SetLogSink({});
  if (GameManager::Exists()) GameManager::Instance()->OnApplicationQuit();
}

std::string StageFixture::Map(const std::string& name, const std::string& header,
                              const std::vector<std::string>& blocks, const char* colours) {
  std::string s = "map " + name + "\nscore 100\ncolours " + colours + "\n" + header + "blocks\n";
  s += testsupport::BlockRows(blocks, {'O', 'Y', 'G', 'B', 'P'});
  s += "back\n";
  for (int y = 0; y < 9; ++y) s += "# # # # # # # # #\n";
  return s;
}

void StageFixture::StartStage(const std::vector<std::string>& sources, uint64_t seed) {
  if (!mbPool) gm->PreloadBlockPool(81 * 5);
  mbPool = true;
  std::map<std::string, MapData> maps;
  mStage = StageData{};
  mStage.miIndex = 1;
  for (const auto& src : sources) {
    std::vector<stagemap::SourceError> errors;
    auto m = stagemap::CompileMapSource(src, "fixture", errors);
    for (const auto& e : errors) ADD_FAILURE() << e.ToString();
    ASSERT_TRUE(m);
    mStage.mMapName[static_cast<size_t>(mStage.miMapCount)] = m->mName;
    // miMapCount is still this map's own index here and is raised on the next line, so three maps
    // get the way points 1, 4 and 7.
    mStage.miWayPoint[static_cast<size_t>(mStage.miMapCount)] = 1 + 3 * mStage.miMapCount;
    ++mStage.miMapCount;
    maps.emplace(m->mName, *m);
  }
  std::vector<tabletext::Row> rows;
  for (const auto& [name, m] : maps) rows.push_back(stagemap::MapRowCells(m));
  ASSERT_TRUE(gm->mMapTable.SetRows(rows, [&](const std::string& path) -> std::optional<std::vector<tabletext::Row>> {
    for (const auto& [name, m] : maps)
      if (stagemap::StageMapAssetPath(name) == path) return stagemap::StageMapAssetRows(m);
    return std::nullopt;
  }));
  ASSERT_TRUE(gm->mStageTable.SetRows({stagemap::StageRowCells(mStage)}));
  gm->nowGameType = StageValues::GameType::Normal;
  gm->miStageNo = 1;
  eng::Random::SeedAll(seed);
  gm->ResetStage();
  engine.RunFrame();  // the old board's objects go
  field->CreateCellBlockData();
  field->FirstStart = false;
  gm->mgamestate = GameState::BlockWait;
  // Sounds and states from the set-up are dropped, so a test reads only what follows the first
  // BlockWait.
  sounds.clear();
  TakeStates();
}

bool StageFixture::Swap(int x, int y, Direction dir) { return gm->StartSwapTurn(At(x, y), dir); }

int StageFixture::RunUntil(const std::function<bool()>& done, int maxFrames) {
  for (int f = 1; f <= maxFrames; ++f) {
    engine.RunFrame();
    // The condition is tested after the frame, so at least one frame runs even if it already held,
    // and a result of 1 means it held after the first.
    if (done()) return f;
  }
  return -1;
}

int StageFixture::RunUntilState(GameState s, int maxFrames) {
  return RunUntil([&] { return gm->mgamestate == s; }, maxFrames);
}

std::string StageFixture::TakeStates() {
  std::string out;
  for (const auto& s : states) out += (out.empty() ? "" : " ") + s;
  states.clear();
  return out;
}

int StageFixture::Count(const std::string& sound) const {
  int n = 0;
  for (const auto& s : sounds) n += s == sound;
  return n;
}
