#include "stage/HudEntry.h"

#include "core/EffectManager.h"
#include "core/GameManager.h"
#include "data/RecollectionTextureLoader.h"
#include "data/TableReader.h"
#include "engine/Layouts.h"
#include "engine/Log.h"
#include "stage/FieldUI.h"
#include "stage/FieldUILocal.h"
#include "tutorial/TutorialPopupUI.h"

namespace {

eng::Object* MakeFromTemplate(const char* path, const char* name, eng::Object* parent) {
  eng::Object* o = eng::Layouts::Instantiate(path, parent);
  if (!o) {
    eng::LogError("Stage screen: the layout ", path, " is missing; ", name, " stays empty");
    o = parent->CreateChild(name);
  }
  o->SetName(name);
  return o;
}

// Stands in for the start-up on the way into one stage.
class StageEntry : public eng::Component {
 public:
  int mStageNo = 1;
  int mTutorialStage = 0;  // > 0: open the tutorial of this stage
  void Start() override {
    EnsureHudLayoutTypes();
    GameManager* gm = GameManager::Instance();
    gm->mbApplicationStart = true;
    if (gm->mMapTable.GetDic().empty() && !gm->LoadStageTables()) {
      eng::LogError("Stage entry: the stage tables did not load");
      eng::Engine::Current().Quit();
      return;
    }
    const StageData* stage = gm->mStageTable.Get(mStageNo);
    if (!stage) {
      eng::LogError("Stage entry: there is no stage ", mStageNo);
      eng::Engine::Current().Quit();
      return;
    }
    const int needed = 81 * (stage->miMapCount + 1);
    if (gm->mBlockDataRingBuffer.GetCount() < needed) gm->PreloadBlockPool(needed - gm->mBlockDataRingBuffer.GetCount());
    // The burst pieces too, as the loading step makes them (else the first burst makes them).
    gm->EnsurePangPools();
    if (!RecollectionTextureLoader::TextureLoadComplete) RecollectionTextureLoader::LoadAll();
    // The burst effects, the skills' pick animations and the mission pieces, as the loading
    // screen makes them.
    if (!EffectManager::Exists()) {
      if (!eng::Object::FindGlobal("PoolList")) eng::Object::Create("PoolList")->DontDestroyOnLoad();
      EffectManager::Instance()->Init();
    }
    gm->nowGameType = StageValues::GameType::Normal;
    gm->miStageNo = mStageNo;
    if (mTutorialStage > 0) {
      // The tutorial shows its bursts with the pooled effects the title would have made.
      if (!EffectManager::Instance()->EffectLoadingComplete) EffectManager::Instance()->Init();
      gm->mTutorialOnStart = mTutorialStage;
    }
    gm->LoadGame();
  }
};

}  // namespace

void MakeStageScreen() {
  EnsureHudLayoutTypes();
  eng::Object* root = eng::Object::Create("UI Root");
  eng::Object* field = MakeFromTemplate("Prefabs/UI/FieldUI", "FieldUI", root);
  MakeFromTemplate("Prefabs/UI/HUDUI", "HUDUI", root);
  // The stage tutorial, opened in place and hidden by the HUD until someone asks for it.
  MakeFromTemplate("Prefabs/UI/TutorialPopup", "TutorialPopup", root)->AddComponent<TutorialPopupUI>();
  field->AddComponent<FieldUI>();
}

void RegisterStageEntryScene(eng::Engine& engine, int stageNo, int tutorialStage) {
  engine.RegisterScene("StageEntry", [stageNo, tutorialStage](eng::Scene&) {
    if (!TableReader::instance) eng::Object::Create("TableReader")->AddComponent<TableReader>();
    auto* entry = eng::Object::Create("StageEntry")->AddComponent<StageEntry>();
    entry->mStageNo = stageNo;
    entry->mTutorialStage = tutorialStage;
  });
}
