/*
 * Registers the stage popups as layout components and runs the popup that starts a stage. Awake
 * finds the widgets, Start makes the buttons clickable, and Show must then fill in the stage
 * before the popup is of use. Clicks change the Boost array and the advert flags, which
 * ClickStartBtn hands to GameManager before the game loads. Both ways out go through ClosePopup,
 * whose callback CB_Close hides the popup and tells the opener. From the moment a start or close
 * begins, mbLeaving blocks further input.
 */
#include "stage/StartPopupUI.h"

#include "stage/ShopPopups.h"

#include <nlohmann/json.hpp>

#include "core/GameManager.h"
#include "core/MsgPopupUI.h"
#include "data/LM.h"
#include "engine/Layouts.h"
#include "engine/Lists.h"
#include "engine/Log.h"
#include "engine/Tweener.h"
#include "engine/Widgets.h"
#include "platform/Analytics.h"
#include "services/AdmobManager.h"
#include "stage/NoFlowerPopup.h"
#include "stage/NoMovesPopupUI.h"
#include "stage/PausePopupUI.h"
#include "stage/ResultPopupUI.h"
#include "stage/ShopPopups.h"
#include "stage/StageFlowHooks.h"
#include "stage/StartBoosts.h"
#include "stage/StagePopupLayouts.h"

using stagepopup::At;
using stagepopup::SetActive;
using stagepopup::SetSprite;
using stagepopup::SetText;
using stagepopup::TrueFalse;

// ---------------------------------------------------------------------------------------------
// Layout types

void RegisterStagePopupType(const char* name, std::function<UIContainer*(eng::Object&)> make) {
  // The factory is copied into the lambda because the layout system calls it later, once for each
  // object built with this component.
  eng::Layouts::RegisterComponent(name, [make](eng::Object& obj, const nlohmann::json& j, eng::LayoutContext& ctx) {
    UIContainer* c = make(obj);
    std::string tweenPath;
    eng::Layouts::Read(j, "mTween", tweenPath);
    if (!tweenPath.empty()) {
      eng::Weak<UIContainer> self(c);
      eng::Object* base = &obj;
      std::string where = ctx.templatePath;
      // The tweener may sit on a child that is not built yet while this component is being made,
      // so the path is looked up in a deferred step. A path that leads to no tweener is logged
      // with the template's name.
      ctx.Later([self, base, tweenPath, where] {
        UIContainer* container = self.get();
        eng::Object* o = base->Find(tweenPath);
        eng::Tweener* t = o ? o->GetComponent<eng::Tweener>() : nullptr;
        if (container && t) container->mTween = t;
        else if (container) eng::LogWarning(where, ": mTween path \"", tweenPath, "\" has no tweener");
      });
    }
    return static_cast<eng::Component*>(c);
  });
}

void EnsureStagePopupLayoutTypes() {
  // The flag makes repeated calls harmless: the types are registered on the first call only.
  static bool done = false;
  if (done) return;
  done = true;
  const auto reg = RegisterStagePopupType;
  reg("StartPopupUI", [](eng::Object& o) -> UIContainer* { return o.AddComponent<StartPopupUI>(); });
  reg("ResultPopupUI", [](eng::Object& o) -> UIContainer* { return o.AddComponent<ResultPopupUI>(); });
  reg("NoMovesPopupUI", [](eng::Object& o) -> UIContainer* { return o.AddComponent<NoMovesPopupUI>(); });
  reg("NoFlowerPopup", [](eng::Object& o) -> UIContainer* { return o.AddComponent<NoFlowerPopup>(); });
  reg("PausePopupUI", [](eng::Object& o) -> UIContainer* { return o.AddComponent<PausePopupUI>(); });
  reg("BoostShopPopupUI", [](eng::Object& o) -> UIContainer* { return o.AddComponent<BoostShopPopupUI>(); });
  reg("SkillShopPopupUI", [](eng::Object& o) -> UIContainer* { return o.AddComponent<SkillShopPopupUI>(); });
}

// ---------------------------------------------------------------------------------------------
// Start popup

void StartPopupUI::Bind() {
  // The paths must match the popup's layout. A missing object leaves its weak pointer empty, and
  // the setters then skip it without a message, so a renamed node shows up as a widget that no
  // longer changes.
  eng::Object* r = GetObject();
  StageNumber = At<eng::Label>(r, "Popup/Top/StageNumber");
  boxTitle = At<eng::Label>(r, "Popup/Center/Goal/Title");
  BoostSelectLabel = At<eng::Label>(r, "Popup/Center/Boost/Label");
  StartBtn_Label = At<eng::Label>(r, "Popup/Bottom/StartBtn/Label");
  GoalGrid = r->Find("Popup/Center/Goal/GoalGrid");
  stagepopup::BindBoostIcons(BoostIcons, r, "Popup/Center/Boost");
  for (int i = 0; i < 3; ++i) GaugeStar[i] = r->Find("Popup/Center/Goal/BossGaugeTotal/Star" + std::to_string(i + 1));
  AD_Move_Btn = r->Find("Popup/Center/ADBtn");
  AD_Look_Mark = r->Find("Popup/Center/ADBtn/Mark");
  AD_LookComplete_Mark = r->Find("Popup/Center/ADBtn/Complete");
  AD_Boost1_Btn = r->Find("Popup/Center/ADBtn_Boost1");
  StartBtn = r->Find("Popup/Bottom/StartBtn");
  CloseBtn = r->Find("Popup/Top/Close");
  BossGaugeTotal = r->Find("Popup/Center/Goal/BossGaugeTotal");
  GaugeFront = At<eng::Sprite>(r, "Popup/Center/Goal/BossGaugeTotal/Front");
  Bottom_Obj = r->Find("Bottom");
  EpiSodeStage = r->Find("Popup/Center/EpiSodeStage");
}

void StartPopupUI::Awake() {
  // Binding comes before the base class wakes, and Start relies on it: it registers the buttons
  // found here.
  Bind();
  UIContainer::Awake();
}

void StartPopupUI::Start() {
  SetBtnObject(StartBtn.get());
  SetBtnObject(CloseBtn.get());
  SetCloseButton(CloseBtn.get());
  for (auto& b : BoostIcons) SetBtnObject(b.button.get());
  SetBtnObject(AD_Move_Btn.get());
  SetBtnObject(AD_Boost1_Btn.get());
  UIContainer::Start();
}

void StartPopupUI::ChangeLanguage() {
  Localizing();
  UIContainer::ChangeLanguage();
}

// The caption is built from StageNumber_int, so Show sets that number before calling this.
// ChangeLanguage calls it again to redo the same texts.
void StartPopupUI::Localizing() {
  SetText(StageNumber, LM::GetMsg("Lobby_Start_Button") + " " + std::to_string(StageNumber_int));
  SetText(StartBtn_Label, LM::GetMsg("Stage_Start"));
  SetText(BoostSelectLabel, LM::GetMsg("Popup_StartPopup_Center"));
  SetText(boxTitle, LM::GetMsg("Game_GoalPush_Top"));
}

void StartPopupUI::ShowStock(int i) { stagepopup::ShowBoostStock(BoostIcons[i], i); }

void StartPopupUI::ChooseBoost(int i, bool chosen) { stagepopup::ChooseBoost(BoostIcons[i], Boost, i, chosen); }

// Resets the popup for one stage: picks, captions, goals and advert marks. It also makes that
// stage and its first map current in GameManager, so showing the popup already changes shared
// state, even if the player closes it again.
void StartPopupUI::Show(int stageNumber, Callback lobbyCallback) {
  GameManager* gm = GameManager::Instance();
  stageflow::PlayEffect("Effect_OpenStartPopup");
  stageflow::SetLoadingBusy(true);
  ShowInit(150, true);
  mbLeaving = false;
  if (gm->mSceneType == SceneType::Lobby) {
    // The callback is kept only in the lobby, and an empty one leaves an earlier callback in
    // place.
    if (lobbyCallback) callbackFunc = std::move(lobbyCallback);
    HideBottom();
  } else {
    ShowBottom();
  }
  SetActive(BossGaugeTotal, false);
  SetActive(EpiSodeStage, false);
  StageNumber_int = stageNumber;
  for (int i = 0; i < 3; ++i) {
    // The order matters: unchoosing shows the count badge, and ShowStock then corrects it for a
    // boost that is out of stock.
    ChooseBoost(i, false);
    ShowStock(i);
  }
  Localizing();

  gm->mCurStageData = gm->mStageTable.Get(stageNumber);
  // Only the first map's goals are listed. An unknown stage leaves both pointers null, and the
  // popup opens without goals.
  gm->mCurMapData = gm->mCurStageData ? gm->mMapTable.Get(gm->mCurStageData->mMapName[0]) : nullptr;
  if (!gm->mCurStageData) eng::LogWarning("Start popup: stage ", stageNumber, " is not in the stage table");
  if (const MapData* map = gm->mCurMapData) {
    // A goal with an icon becomes an entry in the grid; a boss goal without one turns on the
    // reward gauge instead. Other goals without an icon show nothing.
    for (size_t slot = 0; slot < map->m_ListMissionType.size(); ++slot) {
      const MissionType type = map->m_ListMissionType[slot];
      const std::string icon = stageflow::MissionIcon(type, static_cast<int>(slot));
      if (!icon.empty()) {
        if (eng::Object* goal = eng::Layouts::Instantiate("Prefabs/UI/ShowGoal", GoalGrid.get())) {
          goal->localScale = {1, 1, 1};
          if (auto* s = goal->GetComponent<eng::Sprite>()) s->SetSpriteName(icon);
          // How many, as the stage's top bar will count it (every map of the stage).
          const int count = gm->GetMissionCount(static_cast<int>(slot), true);
          if (eng::Object* c = goal->Find("Count"))
            if (auto* l = c->GetComponent<eng::Label>()) l->SetText(count > 0 ? std::to_string(count) : std::string());
        }
      } else if (type == MissionType::Boss_Stage) {
        SetActive(BossGaugeTotal, true);
        // The flags say which rewards were given. The first alone fills the gauge to 0.5, the
        // first and second to 0.75, and all three to 1.
        const std::array<bool, 3> flags = gm->IsBossStageGetReWordCount(stageNumber);
        const float fill = stagepopup::LightBossGauge(flags, [this](int i) {
          if (eng::Object* s = GaugeStar[i].get()) {
            if (eng::Object* l = s->Find("Light")) l->SetActive(true);
            if (eng::Object* off = s->Find("Off")) off->SetActive(false);
          }
        });
        if (eng::Sprite* f = GaugeFront.get()) f->fillAmount = fill;
      }
    }
  }
  if (eng::Object* grid = GoalGrid.get())
    if (auto* g = grid->GetComponent<eng::Grid>()) {
      // The cell width has to be set before Reposition, which lays out the entries just added.
      g->cellWidth = 100;
      g->Reposition();
    }
  LookAd_bool = false;
  SetActive(AD_Look_Mark, true);
  SetActive(AD_LookComplete_Mark, false);
  SetActive(AD_Boost1_Btn, false);
  LookAd_Boost1_bool = false;
}

// A tap unchooses a chosen boost, chooses one that is in stock, or opens the shop for one that has
// run out. Stock is not spent here but when the stage starts, so changing one's mind costs
// nothing.
void StartPopupUI::ClickBoost(int i) {
  GameManager* gm = GameManager::Instance();
  if (Boost[i]) {
    ChooseBoost(i, false);
    stageflow::PlayEffect("Effect_ButtonCancel");
  } else if (gm->GetBoostNum(i) > 0) {
    ChooseBoost(i, true);
    stageflow::PlayEffect("Effect_ButtonNormal");
  } else {
    stageflow::OpenBoostShop(i);
    // This mark lets UpdateData repaint the icon with its new stock after the shop visit.
    OpenBoostShop[i] = true;
  }
}

void StartPopupUI::OnClick(eng::Object* o) {
  if (mbLeaving) return;
  const std::string& n = o->Name();
  if (n == "Icon1" || n == "Icon2" || n == "Icon3") {
    // The digit gives the index: "Icon3" yields '3' - '1' = 2.
    ClickBoost(n.back() - '1');
  } else if (n == "StartBtn") {
    stageflow::PlayEffect("Effect_ButtonNormal");
    ClickStartBtn();
  } else if (n == "Close") {
    stageflow::PlayEffect("Effect_ButtonCancel");
    stageflow::SetLoadingBusy(false);
    ClosePopup(true);
  } else if (n == "ADBtn") {
    // The moves advert: +3 moves at the stage start.
    eng::Weak<StartPopupUI> self(this);
    // One moves advert per showing is enough. The callback holds a weak pointer because the popup
    // may be gone when the advert ends.
    if (!LookAd_bool)
      AskForRewardedAdvert(AdmobManager::ADRewardType::COIN, false, [self] {
        if (StartPopupUI* p = self.get()) p->CB_RefreshADUI_Move();
      });
  } else if (n == "ADBtn_Boost1") {
    // The boost advert: the line bomb as a gift, not taken from stock.
    eng::Weak<StartPopupUI> self(this);
    // The gift chooses the first boost, so it is not offered while that boost is already chosen.
    if (!Boost[0])
      AskForRewardedAdvert(AdmobManager::ADRewardType::StartBoost, true, [self] {
        if (StartPopupUI* p = self.get()) p->CB_RefeshADUI_Boost1();
      });
  }
  // The base class gets the click too, even after one of the branches above has begun to close the
  // popup.
  UIContainer::OnClick(o);
}

void StartPopupUI::OnBackKey() {
  if (mbLeaving) return;
  stageflow::PlayEffect("Effect_ButtonCancel");
  stageflow::SetLoadingBusy(false);
  ClosePopup(true);
}

void StartPopupUI::UpdateData() { stagepopup::RefreshShoppedBoosts(BoostIcons, OpenBoostShop, Boost); }

void StartPopupUI::SetAfterBuyBoost(int index) {
  // Other indexes would run past the three-element arrays. The boost is chosen without a look at
  // its stock.
  if (index < 0 || index > 2) return;
  ChooseBoost(index, true);
}

void StartPopupUI::HideBottom() { SetActive(Bottom_Obj, false); }
void StartPopupUI::ShowBottom() { SetActive(Bottom_Obj, true); }

void StartPopupUI::CB_RefreshADUI_Move() {
  LookAd_bool = true;
  SetActive(AD_Look_Mark, false);
  SetActive(AD_LookComplete_Mark, true);
}

void StartPopupUI::CB_RefeshADUI_Boost1() {
  ChooseBoost(0, true);
  // HandOverBoosts reads this flag to leave the first boost's stock alone.
  LookAd_Boost1_bool = true;
  SetActive(AD_Boost1_Btn, false);
}

// Numbers run from 1 to 3; another number, or a callback that was not set, does nothing.
void StartPopupUI::ClickADDBtn(int number) {
  const BustShopCallback* cb = number == 1 ? &mBust1Shop : number == 2 ? &mBust2Shop : number == 3 ? &mBust3Shop : nullptr;
  if (cb && *cb) (*cb)();
}

void StartPopupUI::ClickStartBtn() {
  if (mbLeaving) return;
  GameManager* gm = GameManager::Instance();
  if (stageflow::Lives() <= 0) {
    stageflow::PlayEffect("Effect_ButtonCancel");
    // Without lives the popup closes in the lobby but stays open in other scenes, where mbLeaving
    // is still false and start can be tapped again.
    if (gm->mSceneType == SceneType::Lobby) ClosePopup(false);
    stageflow::OpenOutOfLivesPopup(GetObject());
    stageflow::SetLoadingBusy(false);
    return;
  }
  // Set before the life is spent, so a second tap cannot spend another one.
  mbLeaving = true;
  stageflow::LifeCreateOrSpend(false);
  // The boosts and the stage number must be in GameManager before LoadGame.
  stagepopup::HandOverBoosts(*gm, Boost, LookAd_bool, LookAd_Boost1_bool);
  stageflow::PlayEffect("Effect_StageStart");
  gm->miStageNo = StageNumber_int;
  if (LookAd_Boost1_bool && gm->GetStartPopup_BoostADTime() == 1) gm->SetStartPopup_BoostADTime(0);
  gm->LoadGame();
  platform::Analytics::LogEvent("StagePlay", "StageID",
                                "StageID : " + std::to_string(StageNumber_int) + "_" + TrueFalse(Boost[0]) + "_" +
                                    TrueFalse(Boost[1]) + "_" + TrueFalse(Boost[2]));
  // False, because the game is already loading; true would load the lobby when the popup was
  // opened inside the game scene.
  ClosePopup(false);
}

// Starts the close once; later calls return at mbClose. In the lobby the argument makes no
// difference, since the lobby is loaded only when the active scene is "Game", after the running
// stage and its talk are stopped.
void StartPopupUI::ClosePopup(bool loadLobbyInGame) {
  if (mbClose) return;
  mbLeaving = true;
  eng::Weak<StartPopupUI> self(this);
  Close([self] {
    if (StartPopupUI* p = self.get()) p->CB_Close();
  });
  GameManager* gm = GameManager::Instance();
  if (loadLobbyInGame && eng::Engine::Current().ActiveSceneName() == "Game") {
    gm->StopStagePlayForLeave();
    stageflow::TalkChangeSceneStop();
    gm->LoadLobby();
  }
}

void StartPopupUI::CB_Close() {
  GameManager* gm = GameManager::Instance();
  gm->HidePopup(GetObject());
  if (callbackFunc) {
    // The callback is moved out and cleared before it runs, so it fires once and may set a new
    // one.
    Callback cb = std::move(callbackFunc);
    callbackFunc = nullptr;
    cb();
  }
  // The callback may have opened another start popup; the shared pointer is cleared only if it
  // still names this one.
  if (gm->mStartPopup.get() == this) gm->mStartPopup = nullptr;
}
