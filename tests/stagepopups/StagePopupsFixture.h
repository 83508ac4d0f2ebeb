#pragma once
// A headless game with the UI, the built assets (stage tables, messages, layouts, art), the game
// manager and a stage HUD, as the stage scene has it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "board/CellData.h"
#include "core/EncryptedPlayerPrefs.h"
#include "core/GameManager.h"
#include "core/PopupLayoutTypes.h"
#include "core/PopupServices.h"
#include "engine/Engine.h"
#include "engine/Layouts.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/UI.h"
#include "engine/UIEvents.h"
#include "tests/support/Tap.h"
#include "engine/Widgets.h"
#include "platform/Analytics.h"
#include "data/TableReader.h"
#include "stage/FieldUI.h"
#include "stage/HudEntry.h"
#include "stage/ResultPopupUI.h"
#include "stage/StartPopupUI.h"

class StagePopupsFixture : public ::testing::Test {
 protected:
  eng::Engine engine{eng::EngineConfig{true, true}};
  std::unique_ptr<eng::UISystem> ui;
  GameManager* gm = nullptr;
  FieldUI* field = nullptr;
  std::vector<std::string> effects;
  // The stage scene with the whole HUD from its layout (it starts the stage by itself), instead
  // of a bare HUD that only hosts the board.
  bool mbRealHud = false;

  void SetUp() override {
    eng::SetLogSink([](eng::LogLevel, const std::string&) {});
    eng::Resources::SetRoot(GH_TEST_ASSETS_DIR);
    eng::Layouts::ClearCache();
    EncryptedPlayerPrefs::DeleteAll();
    platform::Analytics::SetFolder({});
    platform::Analytics::Clear();
    ui = std::make_unique<eng::UISystem>(engine);
    engine.RegisterScene("Lobby", [](eng::Scene&) {});
    engine.RegisterScene("Game", [this](eng::Scene&) {
      if (mbRealHud) {
        MakeStageScreen();
        field = eng::FindObjectOfType<FieldUI>();
      } else {
        MakeHud();
      }
    });
    engine.RegisterScene("Boot", [](eng::Scene&) {
      eng::Object::Create("TableReader")->AddComponent<TableReader>();
    });
    engine.LoadSceneNow("Boot");
    engine.RunFrame();
    EnsurePopupLayoutTypes();
    UIContainer::mbEnableBackKey = true;
    gm = GameManager::Instance();
    gm->mbApplicationStart = true;
    gm->SetupUIRoots();
    gm->LoadMessageTables();
    gm->mCountryStr = "En";
    ASSERT_TRUE(gm->LoadStageTables());
    if (gm->mBlockDataRingBuffer.GetCount() < 81 * 4) gm->PreloadBlockPool(81 * 4);
    if (!mbRealHud) {
      engine.LoadSceneNow("Game");
      gm->mSceneType = SceneType::Game;
    }
    PopupEffectListener() = [this](const std::string& k, float) { effects.push_back(k); };
    engine.RunFrame();
  }
  void TearDown() override {
    PopupEffectListener() = nullptr;
    if (GameManager::Exists()) GameManager::Instance()->OnApplicationQuit();
    ui.reset();
    eng::SetLogSink({});
  }

  void MakeHud() {
    eng::Object* root = eng::Object::Create("UI Root");
    eng::Object* bg = root->CreateChild("Background");
    auto* tex = bg->AddComponent<eng::Texture>();
    tex->SetSize(720, 1280);
    tex->color = eng::Color::FromRGB(0x2f87c4);
    tex->depth = -10;
    eng::Object* fo = root->CreateChild("FieldUI");
    auto* clip = fo->AddComponent<eng::Panel>();
    clip->clipping = true;
    clip->clipRect = {-339, -339, 339, 339};
    field = fo->AddComponent<FieldUI>();
    if (GameManager::Exists()) GameManager::Instance()->mFieldUI = field;
  }

  // Builds the first map of a shipped stage on the HUD, as the stage start does.
  void BuildStage(int stageNo) {
    gm->miStageNo = stageNo;
    StageData* stage = gm->mStageTable.Get(stageNo);
    ASSERT_NE(stage, nullptr);
    if (gm->mBlockDataRingBuffer.GetCount() < 81 * 4) gm->PreloadBlockPool(81 * 4);
    gm->DeathAllBlockData();
    gm->ClearBoard();
    gm->mCurStageData = stage;
    gm->miCurFieldMapsIndex = 0;
    gm->mCurMapData = gm->GetStageMapData(0);
    // The stage's move budget, as a stage start gives it (the turn loop checks the missions at
    // input, and with no moves an open goal fails the stage).
    gm->miMoveCount = gm->GetMoveCount();
    field->CreateCellBlockData();
    field->SettingCellOutLine();
    for (size_t m = 1; m < gm->mCellDataDicList.size(); ++m)
      for (auto& cell : gm->mCellDataDicList[m])
        if (auto* c = cell.get()) c->GetObject()->SetActive(false);
    gm->mgamestate = GameState::InputWait;
  }

  void Frames(int n) { engine.RunFrames(n); }
  void Tap(eng::Object* o) { TapObject(engine, o); }
  // Frames until the scene is the active one (scene loads run behind the loading curtain).
  bool UntilScene(const std::string& name, int maxFrames = 60 * 10) {
    for (int f = 0; f < maxFrames; ++f) {
      if (engine.ActiveSceneName() == name && !gm->IsSceneLoadBusy()) return true;
      engine.RunFrame();
    }
    return false;
  }
  void BackKey() {
    eng::Input::PressBackKey();
    engine.RunFrame();
  }
  eng::Object* Top() const { return gm->PeekUIFocus(); }
  int Count(const std::string& key) const {
    int n = 0;
    for (auto& e : effects) n += e == key;
    return n;
  }
  std::vector<std::string> EventValues(const std::string& name) const {
    std::vector<std::string> out;
    for (const auto& e : platform::Analytics::Events())
      if (e.name == name)
        for (const auto& [k, v] : e.params) out.push_back(v);
    return out;
  }
  static std::string LabelText(eng::Object* root, const std::string& path) {
    eng::Object* o = root ? root->Find(path) : nullptr;
    auto* l = o ? o->GetComponent<eng::Label>() : nullptr;
    return l ? l->text() : "<none>";
  }
  static bool ActiveAt(eng::Object* root, const std::string& path) {
    eng::Object* o = root ? root->Find(path) : nullptr;
    return o && o->ActiveInHierarchy();
  }
  // Saves a drawn frame where GH_SHOTS_DIR points (docs screenshots), else under the temp dir.
  std::filesystem::path Shot(const std::string& name) {
    const char* dir = std::getenv("GH_SHOTS_DIR");
    std::filesystem::path file = std::filesystem::path(dir ? dir : ::testing::TempDir()) / name;
    std::filesystem::create_directories(file.parent_path());
    ui->RequestScreenshot(file);
    engine.RunFrame();
    return file;
  }
};
