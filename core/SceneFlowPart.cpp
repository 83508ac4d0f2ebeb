/*
 * Changes scenes one load at a time, mostly behind the loading curtain, and fills the block pools
 * at start-up. The public calls go through BeginSceneLoad, which refuses while a load routine is
 * still running under its name. A typical routine asks for the curtain, loads with activation held
 * back, waits for the curtain's NextScene, lets the scene in and lifts the curtain. InitLodding
 * sets up the objects that outlive scene changes and starts the preload, which raises
 * mbPreLoadBlockComplete when done.
 */
#include "core/SceneFlowPart.h"

#include <array>

#include "core/Constant.h"
#include "core/FakeLoading.h"
#include "core/FlowHooks.h"
#include "core/GameManager.h"
#include "engine/Log.h"

namespace {

// The cast is unchecked: it holds only while this part is a base of a GameManager, so a
// SceneFlowPart must not be created on its own.
GameManager& Self(SceneFlowPart* p) { return static_cast<GameManager&>(*p); }

// These must match the names passed to BeginSceneLoad. A routine missing here would not count as
// busy, and a second load could start beside it.
constexpr std::array<const char*, 6> kLoadRoutines = {"Co_LoadLobby",  "Co_LoadGame",    "Co_ReLoadGame",
                                                      "Co_LoadTitle",  "Co_LoadLoading", "Co_RestartGame"};

// Assets are not reference counted here, so releasing the unused ones is done at once; the
// loads still ask for it where a scene change would free memory.
bool UnloadUnusedAssets() { return true; }

// The curtain waits in real time: a load never hangs while the game is paused.
constexpr double kActivationHold = 0.5;
constexpr double kReloadStep = 0.6;

}  // namespace

bool SceneFlowPart::IsSceneLoadBusy() const {
  const GameManager& gm = static_cast<const GameManager&>(*this);
  for (const char* n : kLoadRoutines)
    if (gm.IsRoutineRunning(n)) return true;
  return false;
}

bool SceneFlowPart::BeginSceneLoad(const char* name, eng::Routine r) {
  if (IsSceneLoadBusy()) {
    eng::LogWarning("Scene load ", name, " refused: another load is still running");
    return false;
  }
  Self(this).StartRoutine(std::move(r), name);
  return true;
}

// --- Scene loads -------------------------------------------------------------------------------

void SceneFlowPart::LoadLobby() {
  // Checked here as well as in BeginSceneLoad, since a refused load must not stop the talk first.
  if (IsSceneLoadBusy()) {
    eng::LogWarning("Scene load Co_LoadLobby refused: another load is still running");
    return;
  }
  flowhooks::ChangeSceneStopTalk();
  BeginSceneLoad("Co_LoadLobby", Co_LoadLobby());
}

void SceneFlowPart::LoadGame() {
  if (IsSceneLoadBusy()) {
    eng::LogWarning("Scene load of the stage refused: another load is still running");
    return;
  }
  flowhooks::ChangeSceneStopTalk();
  // Co_LoadGame does not ask for the curtain itself but waits for it, so this call has to come
  // first.
  FakeLoading::Instance()->FakeLoadingComing(4, 8);
  // When the stage scene is already active it is reset in place instead of being loaded again.
  if (eng::Engine::Current().ActiveSceneName() == "Game")
    BeginSceneLoad("Co_ReLoadGame", Co_ReLoadGame());
  else
    BeginSceneLoad("Co_LoadGame", Co_LoadGame());
}

void SceneFlowPart::LoadTitle() { BeginSceneLoad("Co_LoadTitle", Co_LoadTitle()); }
void SceneFlowPart::LoadLoading() { BeginSceneLoad("Co_LoadLoading", Co_LoadLoading()); }
void SceneFlowPart::C0_RestartGame() { BeginSceneLoad("Co_RestartGame", Co_RestartGame()); }

eng::Routine SceneFlowPart::Co_LoadLobby() {
  eng::Engine& engine = eng::Engine::Current();
  // Held weakly because the curtain may go away during a wait. A vanished curtain counts as ready
  // in the loop below, so the load cannot hang on it.
  eng::Weak<FakeLoading> curtain(FakeLoading::Instance());
  const bool unloaded = UnloadUnusedAssets();
  // Read before the switch, because the active scene changes on activation and the last line still
  // needs to know whether a curtain was used.
  const bool fromTitle = engine.ActiveSceneName() == "Title";
  if (fromTitle)
    curtain->NextScene = true;  // from the title the lobby comes without the curtain
  else
    curtain->FakeLoadingComing(0, 4);
  std::shared_ptr<eng::AsyncOperation> op = engine.LoadSceneAsync("Lobby");
  // Keeps the new scene from appearing until the wait below is over.
  op->allowSceneActivation = false;
  while (!(unloaded && (!curtain || curtain->NextScene))) co_await eng::NextFrame();
  Self(this).DeathAllBlockData();
  op->allowSceneActivation = true;
  // Leaves the new scene half a second of real time to come up before the curtain lifts.
  co_await eng::WaitForSecondsRealtime(kActivationHold);
  if (!fromTitle && curtain) curtain->FakeLoadingOut();
}

eng::Routine SceneFlowPart::Co_LoadGame() {
  eng::Engine& engine = eng::Engine::Current();
  eng::Weak<FakeLoading> curtain(FakeLoading::Instance());
  const bool unloaded = UnloadUnusedAssets();
  std::shared_ptr<eng::AsyncOperation> op = engine.LoadSceneAsync("Game");
  op->allowSceneActivation = false;
  while (!(unloaded && (!curtain || curtain->NextScene))) co_await eng::NextFrame();
  op->allowSceneActivation = true;
  co_await eng::WaitForSecondsRealtime(kActivationHold);
  if (curtain) curtain->FakeLoadingOut();
}

eng::Routine SceneFlowPart::Co_ReLoadGame() {
  GameManager& gm = Self(this);
  UnloadUnusedAssets();
  FakeLoading::Instance()->FakeLoadingComing(4, 8);
  gm.DeathAllBlockData();
  flowhooks::ResetStage(gm);
  // Fixed steps take the place of the NextScene wait: the reset runs at once, the stage starts
  // after 0.6 seconds and the curtain lifts after 1.2.
  co_await eng::WaitForSecondsRealtime(kReloadStep);
  flowhooks::StartStage(gm);
  co_await eng::WaitForSecondsRealtime(kReloadStep);
  FakeLoading::Instance()->FakeLoadingOut();
}

eng::Routine SceneFlowPart::Co_LoadTitle() {
  while (!UnloadUnusedAssets()) co_await eng::NextFrame();
  eng::Engine::Current().LoadScene("Title");
}

eng::Routine SceneFlowPart::Co_LoadLoading() {
  eng::Engine& engine = eng::Engine::Current();
  eng::Weak<FakeLoading> curtain(FakeLoading::Instance());
  const bool unloaded = UnloadUnusedAssets();
  curtain->FakeLoadingComing(0, 4);
  // The curtain has already been asked for, so this way out also waits until it is ready before
  // lifting it. The block data is left alone.
  if (!engine.HasScene("Logo")) {
    eng::LogWarning("Scene \"Logo\" is not in the game; the curtain goes down again");
    while (curtain && !curtain->NextScene) co_await eng::NextFrame();
    if (curtain) curtain->FakeLoadingOut();
    co_return;
  }
  std::shared_ptr<eng::AsyncOperation> op = engine.LoadSceneAsync("Logo");
  op->allowSceneActivation = false;
  while (!(unloaded && (!curtain || curtain->NextScene))) co_await eng::NextFrame();
  Self(this).DeathAllBlockData();
  op->allowSceneActivation = true;
  co_await eng::WaitForSecondsRealtime(kActivationHold);
  if (curtain) curtain->FakeLoadingOut();
}

eng::Routine SceneFlowPart::Co_RestartGame() {
  eng::Weak<FakeLoading> curtain(FakeLoading::Instance());
  const bool unloaded = UnloadUnusedAssets();
  curtain->FakeLoadingComing(4, 8);
  while (!(unloaded && (!curtain || curtain->NextScene))) co_await eng::NextFrame();
  co_await eng::WaitForSecondsRealtime(kActivationHold);
  if (curtain) curtain->FakeLoadingOut();
}

// --- Loading step ------------------------------------------------------------------------------

void SceneFlowPart::InitLodding() {
  GameManager& gm = Self(this);
  gm.SetupUIRoots();
  if (eng::Object* o = gm.PopupRootObject()) o->DontDestroyOnLoad();
  if (eng::Object* o = gm.LoadingRootObject()) o->DontDestroyOnLoad();
  // An existing list is reused and only its missing children are added, so a repeated call does
  // not build a second one.
  eng::Object* list = eng::Object::FindGlobal("PoolList");
  if (!list) list = eng::Object::Create("PoolList");
  mPoolList = list;
  for (const char* child : {"Block", "PangBlock", "Effect", "MissionBlock", "ColorBombBeam", "ItemEffect",
                            "BubbleMoveEffect", "ThorwShellEffect", "CannonBallMoveEffect"})
    if (!list->Find(child)) list->CreateChild(child);
  gm.mPoolBlockList = list->Find("Block");
  list->DontDestroyOnLoad();
  // Ends a preload still under way, so that two of them do not fill the pools together.
  gm.StopRoutine("Co_LoadPreBlockObj");
  gm.StartRoutine(Co_LoadPreBlockObj(), "Co_LoadPreBlockObj");
}

eng::Routine SceneFlowPart::Co_LoadPreBlockObj() {
  GameManager& gm = Self(this);
  mbPreLoadBlockComplete = false;
  // The blocks in one frame and the burst pieces in the next: a few milliseconds each, while the
  // title's loading picture stands still, so the start button never waits for them.
  gm.mBlockDataRingBuffer = {};
  gm.PreloadBlockPool(Constant::MAX_RING_BLOCKDATA);
  co_await eng::NextFrame();
  const std::array<int, 4> pieces = {Constant::MAX_RING_PBLOCKDATA, Constant::MAX_RING_PBLOCK2DATA,
                                     Constant::MAX_RING_PBOMBDATA, Constant::MAX_RING_PBOMB2DATA};
  // The position in the array is the kind number handed on, so the order of the four sizes
  // matters.
  for (int kind = 0; kind < 4; ++kind) flowhooks::AddBurstPieces(kind, pieces[kind]);
  MakeSpriteLookupArrays();
  // Raised last, after the pools and the sprite lookups, so whoever waits for it finds both ready.
  mbPreLoadBlockComplete = true;
}

int SceneFlowPart::BossStageHp(int stageNo) const {
  const auto it = BossStageHp_Dic.find(stageNo);
  return it == BossStageHp_Dic.end() ? 0 : it->second;
}

void SceneFlowPart::MakeBossStageTable() {
  GameManager& gm = Self(this);
  // The hit points stand apart from the map data: stage 20 has 30, and a boss stage without an
  // entry here gets 0 from BossStageHp.
  BossStageHp_Dic = {{20, 30},  {40, 40},  {60, 50},  {79, 80},  {80, 60},  {100, 70},  {179, 69}, {259, 79},
                     {359, 91}, {380, 85}, {395, 199}, {454, 70}, {528, 48}, {599, 80}, {699, 95}, {742, 67}, {801, 45},
                     // The bosses of the last four chapters.
                     {200, 75}, {220, 80}, {240, 85}, {260, 90}, {280, 95}, {300, 100}};
  // Emptied first so a repeated call lists no stage twice. The loop then fills it in ascending
  // order, which needs the stage and map tables and miMaxStageNo to be loaded already.
  BossStageInt.clear();
  for (int n = 1; n <= gm.miMaxStageNo; ++n) {
    const StageData* stage = static_cast<const StageTable&>(gm.mStageTable).Get(n);
    if (!stage) continue;
    // Only the stage's first map decides whether it counts as a boss stage.
    const MapData* map = gm.mMapTable.Get(stage->mMapName[0]);
    if (map && map->IsBossStage == 1) BossStageInt.push_back(n);
  }
}
