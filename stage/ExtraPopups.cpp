/*
 * Runs the popups around extra play and the progress and reward rules they share. The start popup
 * takes the boosts and a life and loads the stage; the result popup books the outcome with
 * CalcExtraStageProgress and then draws from the updated record; the reward popup looks up a
 * level's reward and credits it as it opens. Level records are found through extraStageDic under
 * the current nowGameType, so that type must be set before a lookup and is put back to Normal on
 * leaving. Each popup sets mbLeaving when it starts to go, which stops a second click from acting.
 */
#include "stage/ExtraPopups.h"

#include <algorithm>

#include "core/GameManager.h"
#include "data/LM.h"
#include "data/TableReader.h"
#include "engine/Layouts.h"
#include "engine/Lists.h"
#include "engine/Log.h"
#include "engine/Widgets.h"
#include "lobby/ExtraList.h"
#include "lobby/LobbyUI.h"
#include "platform/Analytics.h"
#include "stage/StageFlowHooks.h"
#include "stage/StartBoosts.h"

using stagepopup::At;
using stagepopup::SetActive;
using stagepopup::SetSprite;
using stagepopup::SetText;
using stagepopup::TrueFalse;

namespace extra {

namespace {
// Builds the bar's values: done is held between 0 and count, so stray stage numbers cannot
// overfill the bar. For example 3 of 5 gives 0.6, and 7 of 5 is cut to 5 and gives 1.
Progress Part(int done, int count) {
  Progress p;
  p.count = count;
  p.done = std::clamp(done, 0, std::max(count, 0));
  // A level without stages shows an empty bar rather than dividing by nothing.
  p.value = count > 0 ? static_cast<float>(p.done) / static_cast<float>(count) : 0.f;
  return p;
}
// A finished level has its clear flag set and its next stage one past the end: with endNum 15,
// nowStageNum is 16.
bool Finished(const LevelData& l) { return l.isAllClear != 0 && l.nowStageNum == l.endNum + 1; }
}  // namespace

// A nowStageNum of 0 means no run has been started.
bool RunInProgress(const LevelData& l) { return l.nowStageNum != 0 && !Finished(l); }

// Stages already passed in the current run: with startNum 11 and nowStageNum 13, two are done.
// finishedFull decides whether a finished level shows a full bar or an empty one; a level without
// a run is empty either way.
Progress LevelProgress(const LevelData& l, bool finishedFull) {
  if (RunInProgress(l)) return Part(l.nowStageNum - l.startNum, l.containStageCount);
  if (finishedFull && Finished(l)) return Part(l.containStageCount, l.containStageCount);
  return Part(0, l.containStageCount);
}

// After a failure the count comes from the stage just played, not from the record: startNum 11 and
// played stage 13 show two done. After a clear the record is used, so it must have been updated
// first.
Progress ResultProgress(const LevelData& l, bool cleared, int playedStage) {
  if (!cleared) return Part(playedStage - l.startNum, l.containStageCount);
  if (Finished(l)) return Part(l.containStageCount, l.containStageCount);
  return Part(l.nowStageNum - l.startNum, l.containStageCount);
}

// Levels count from 0 in the data and from 1 on screen, so index 0 reads as level 1.
std::string LevelCaption(int levelIndex) { return LM::GetMsg("ExtraType_Level") + " " + std::to_string(levelIndex + 1); }

// Shows the child at `index` and hides the others; -1 matches no child and hides them all.
void ShowLevelMark(eng::Object* group, int index) {
  if (!group) return;
  for (size_t i = 0; i < group->ChildCount(); ++i) group->Child(i)->SetActive(static_cast<int>(i) == index);
}

void ShowProgress(const eng::Weak<eng::Sprite>& bar, const eng::Weak<eng::Label>& label, const Progress& p) {
  if (eng::Sprite* s = bar.get()) s->fillAmount = p.value;
  SetText(label, p.Text());
}

namespace {
// The pictures are the game's own: the boosts as the start popup shows them, the skills as the
// stage's item buttons.
constexpr RewardKind kKinds[] = {
    {LevelRewardType::Coin, false, "Icon_Coin"},           {LevelRewardType::Heart, false, "Icon_Flower"},
    {LevelRewardType::Boost_Rocket, true, "BlueVertical"}, {LevelRewardType::Boost_Bomb, true, "RedFrame"},
    {LevelRewardType::Boost_ColorBomb, true, "ColorBomb"}, {LevelRewardType::Skill_Hammer, false, "Item_Hammer"},
    {LevelRewardType::Skill_CrossBomb, false, "Item_CrossBomb"},
    {LevelRewardType::Skill_ColorBomb, false, "Item_ColorBomb"}, {LevelRewardType::Skill_Swap, false, "Item_Swap"},
};
// Paired with kKinds by position: a text at place i names the kind at place i, so both lists must
// keep the same order and length. The coin kind is spelled "Gold" here.
constexpr const char* kKindTexts[] = {"Gold",         "Heart",           "Boost_Rocket",    "Boost_Bomb", "Boost_ColorBomb",
                                      "Skill_Hammer", "Skill_CrossBomb", "Skill_ColorBomb", "Skill_Swap"};
}  // namespace

// The match is exact, including case. The pointer leads into a constant table, so callers may keep
// it.
const RewardKind* FindRewardKind(const std::string& text) {
  for (size_t i = 0; i < std::size(kKindTexts); ++i)
    if (text == kKindTexts[i]) return &kKinds[i];
  return nullptr;
}

// Adds a reward to the player's stock. An unknown kind is logged and gives false with nothing
// changed.
bool CreditLevelReward(const std::string& kind, int amount) {
  const RewardKind* k = FindRewardKind(kind);
  if (!k) {
    eng::LogError("Level reward: unknown kind \"", kind, "\"; nothing is credited");
    return false;
  }
  GameManager& gm = *GameManager::Instance();
  // A negative amount counts as 0, so a reward can never take coins or stock away.
  const int n = std::max(amount, 0);
  switch (k->type) {
    case LevelRewardType::Coin: gm.SetiCoin(gm.GetiCoin() + n); break;
    case LevelRewardType::Heart: gm.Admission_CreateOrEmpoly(true); break;
    case LevelRewardType::Boost_Rocket:
    case LevelRewardType::Boost_Bomb:
    case LevelRewardType::Boost_ColorBomb: {
      // The stock index is the distance from the first boost kind, which puts the rocket at 0. The
      // boost kinds must therefore stay consecutive in the enum and in stock order.
      const int i = static_cast<int>(k->type) - static_cast<int>(LevelRewardType::Boost_Rocket);
      gm.SetBoostNum(i, gm.GetBoostNum(i) + n);
      break;
    }
    // Takes the skills, counted from the hammer at 0 in the same way. A new reward kind needs a
    // case of its own, or it would land here with a wrong index.
    default: {
      const int i = static_cast<int>(k->type) - static_cast<int>(LevelRewardType::Skill_Hammer);
      gm.SetItemNum(i, gm.GetItemNum(i) + n);
      break;
    }
  }
  return true;
}

}  // namespace extra

namespace {
// Uses find rather than the index operator, so asking for a type without a record does not create
// one.
ExtraStageDataClass* Record(GameManager& gm, int type) {
  auto it = gm.extraStageDic.find(type);
  return it == gm.extraStageDic.end() ? nullptr : &it->second;
}
// Null when the type has no record or the level is out of range, including -1; callers have to
// check.
LevelData* Level(GameManager& gm, int type, int level) {
  ExtraStageDataClass* e = Record(gm, type);
  if (!e || level < 0 || level >= static_cast<int>(e->levelDataArray.size())) return nullptr;
  return &e->levelDataArray[static_cast<size_t>(level)];
}
// The dictionary key is the current game type, so the lookups change their answer as soon as
// nowGameType is reset.
int CurrentType(GameManager& gm) { return static_cast<int>(gm.nowGameType); }
}  // namespace

// ---------------------------------------------------------------------------------------------
// Start popup

void StartExtraPopup::Awake() {
  // The parts are found by their path in the layout, so a renamed object there has to be renamed
  // here too.
  eng::Object* r = GetObject();
  StageNumber = At<eng::Label>(r, "Popup/Top/StageNumber");
  CloseBtn = r->Find("Popup/Top/Close");
  goalTitle = At<eng::Label>(r, "Popup/Center/Goal/Title");
  GoalGrid = r->Find("Popup/Center/Goal/GoalGrid");
  lvProgressBar = At<eng::Sprite>(r, "Popup/Center/Progress/Bar");
  lvProgressLabel = At<eng::Label>(r, "Popup/Center/Progress/Label");
  ProgressMarkGroup = r->Find("Popup/Top/Marks");
  BoostSelectLabel = At<eng::Label>(r, "Popup/Center/Boost/Label");
  stagepopup::BindBoostIcons(BoostIcons, r, "Popup/Center/Boost");
  StartBtn = r->Find("Popup/Bottom/StartBtn");
  StartBtn_Label = At<eng::Label>(r, "Popup/Bottom/StartBtn/Label");
  UIContainer::Awake();
}

// Needs the references that Awake bound.
void StartExtraPopup::Start() {
  SetBtnObject(StartBtn.get());
  SetBtnObject(CloseBtn.get());
  SetCloseButton(CloseBtn.get());
  for (auto& b : BoostIcons) SetBtnObject(b.button.get());
  UIContainer::Start();
}

void StartExtraPopup::Localizing() {
  SetText(StartBtn_Label, LM::GetMsg("Stage_Start"));
  SetText(BoostSelectLabel, LM::GetMsg("Popup_StartPopup_Center"));
  SetText(goalTitle, LM::GetMsg("Game_GoalPush_Top"));
  // Reads thisNowLevelNum, so Show has to set the level before it calls this.
  SetText(StageNumber, extra::LevelCaption(thisNowLevelNum));
}

void StartExtraPopup::Show(int stageNumber, int LvNum, StartBtnCallback CB_StartBtn) {
  GameManager* gm = GameManager::Instance();
  // An empty callback leaves the earlier one in place instead of clearing it.
  if (CB_StartBtn) startBtnCallBack = std::move(CB_StartBtn);
  // With -1 the level number stays as it was and no level mark is shown.
  if (LvNum != -1) {
    thisNowLevelNum = LvNum;
    extra::ShowLevelMark(ProgressMarkGroup.get(), LvNum);
  } else {
    extra::ShowLevelMark(ProgressMarkGroup.get(), -1);
  }
  // Set before SettingProgressBar below, which finds the level record by this type.
  gm->nowGameType = StageValues::GameType::Type1;
  stageflow::PlayEffect("Effect_OpenStartPopup");
  stageflow::SetLoadingBusy(true);
  ShowInit(150, true);
  mbLeaving = false;
  StageNumber_int = stageNumber;
  // Each showing begins with no boost chosen, and with the stock counts read anew.
  for (int i = 0; i < 3; ++i) {
    stagepopup::ChooseBoost(BoostIcons[i], Boost, i, false);
    stagepopup::ShowBoostStock(BoostIcons[i], i);
  }
  Localizing();

  gm->mCurStageData = gm->mStageTable.Get(stageNumber);
  // The stage's first map supplies the goals. With no stage row the map is null and the goal list
  // is skipped.
  gm->mCurMapData = gm->mCurStageData ? gm->mMapTable.Get(gm->mCurStageData->mMapName[0]) : nullptr;
  if (!gm->mCurStageData) eng::LogWarning("Extra start popup: stage ", stageNumber, " is not in the stage table");
  if (const MapData* map = gm->mCurMapData)
    for (size_t slot = 0; slot < map->m_ListMissionType.size(); ++slot) {
      const std::string icon = stageflow::MissionIcon(map->m_ListMissionType[slot], static_cast<int>(slot));
      // A slot without an icon is no goal. The slot number still moves on, because the mission
      // count is looked up by slot.
      if (icon.empty()) continue;
      if (eng::Object* goal = eng::Layouts::Instantiate("Prefabs/UI/ShowGoal", GoalGrid.get())) {
        goal->localScale = {1, 1, 1};
        if (auto* s = goal->GetComponent<eng::Sprite>()) s->SetSpriteName(icon);
        // A count of 0 or less leaves the label blank rather than showing a number.
        const int count = gm->GetMissionCount(static_cast<int>(slot), true);
        if (eng::Object* c = goal->Find("Count"))
          if (auto* l = c->GetComponent<eng::Label>()) l->SetText(count > 0 ? std::to_string(count) : std::string());
      }
    }
  if (eng::Object* grid = GoalGrid.get())
    if (auto* g = grid->GetComponent<eng::Grid>()) {
      g->cellWidth = 100;
      // Laid out once after the goals are in, so the new children get their places.
      g->Reposition();
    }
  SettingProgressBar();
}

void StartExtraPopup::SettingProgressBar() {
  GameManager& gm = *GameManager::Instance();
  const LevelData* l = Level(gm, CurrentType(gm), thisNowLevelNum);
  // A finished level is drawn empty here, since starting it again begins a new run. A missing
  // record gives the default progress.
  extra::ShowProgress(lvProgressBar, lvProgressLabel, l ? extra::LevelProgress(*l, false) : extra::Progress{});
}

// Three cases: a chosen boost is put back, one with no stock opens the shop, and otherwise it is
// chosen. The stock is not touched here; the choice is handed over when the stage starts.
void StartExtraPopup::ClickBoost(int i) {
  GameManager* gm = GameManager::Instance();
  if (Boost[i]) {
    stagepopup::ChooseBoost(BoostIcons[i], Boost, i, false);
    stageflow::PlayEffect("Effect_ButtonCancel");
  } else if (gm->GetBoostNum(i) <= 0) {
    stageflow::OpenBoostShop(i);
    // Remembers which boost the shop was opened for, so that UpdateData can refresh it on return.
    OpenBoostShop[i] = true;
  } else {
    stagepopup::ChooseBoost(BoostIcons[i], Boost, i, true);
    stageflow::PlayEffect("Effect_ButtonNormal");
  }
}

void StartExtraPopup::SetAfterBuyBoost(int i) {
  // Guards the three-entry arrays against an index from outside.
  if (i < 0 || i > 2) return;
  stagepopup::ChooseBoost(BoostIcons[i], Boost, i, true);
}

void StartExtraPopup::UpdateData() { stagepopup::RefreshShoppedBoosts(BoostIcons, OpenBoostShop, Boost); }

void StartExtraPopup::ClickADDBtn(int number) {
  // Buttons count from 1 to 3. Another number gives null, and an unset callback is passed over.
  const BustShopCallback* cb = number == 1 ? &mBust1Shop : number == 2 ? &mBust2Shop : number == 3 ? &mBust3Shop : nullptr;
  if (cb && *cb) (*cb)();
}

void StartExtraPopup::OnClick(eng::Object* o) {
  if (mbLeaving) return;
  const std::string& n = o->Name();
  if (n == "Icon1" || n == "Icon2" || n == "Icon3") {
    // The last character gives the index: "Icon2" is '2' - '1' = 1.
    ClickBoost(n.back() - '1');
  } else if (n == "StartBtn") {
    stageflow::PlayEffect("Effect_ButtonNormal");
    ClickStartBtn();
  } else if (n == "Close") {
    stageflow::PlayEffect("Effect_ButtonCancel");
    stageflow::SetLoadingBusy(false);
    // Opening the popup switched to the extra type, so backing out has to restore the normal one.
    GameManager::Instance()->nowGameType = StageValues::GameType::Normal;
    ClickCloseButton();
  }
  UIContainer::OnClick(o);
}

void StartExtraPopup::OnBackKey() {
  if (mbLeaving) return;
  stageflow::PlayEffect("Effect_ButtonCancel");
  stageflow::SetLoadingBusy(false);
  startBtnCallBack = nullptr;
  GameManager::Instance()->nowGameType = StageValues::GameType::Normal;
  ClickCloseButton();
}

void StartExtraPopup::ClickCloseButton() {
  if (mbClose) return;
  mbLeaving = true;
  // Cleared so that CB_Close neither runs the start callback nor closes the extra list: the player
  // only backed out.
  startBtnCallBack = nullptr;
  CloseAndRelease();
  GameManager* gm = GameManager::Instance();
  // Opened over a running stage, there is nothing to go back to: play and talk are stopped first,
  // then the lobby is loaded.
  if (eng::Engine::Current().ActiveSceneName() == "Game") {
    gm->StopStagePlayForLeave();
    stageflow::TalkChangeSceneStop();
    gm->LoadLobby();
  }
}

void StartExtraPopup::ClickStartBtn() {
  if (mbLeaving) return;
  GameManager* gm = GameManager::Instance();
  // Checked before anything is spent, so a player without lives loses neither boosts nor progress.
  if (stageflow::Lives() <= 0) {
    stageflow::PlayEffect("Effect_ButtonCancel");
    // In the game scene the popup stays open and mbLeaving stays false, so the start button can be
    // tried again once there are lives.
    if (gm->mSceneType == SceneType::Lobby) {
      // Closed with its start callback kept, so the level list and the extra list go with it.
      mbLeaving = true;
      CloseAndRelease();
    }
    stageflow::OpenOutOfLivesPopup(GetObject());
    stageflow::SetLoadingBusy(false);
    return;
  }
  // From here the start goes through; set before the life is spent, so a second click cannot spend
  // another.
  mbLeaving = true;
  if (gm->mSceneType == SceneType::Lobby)
    if (LobbyUI* l = gm->mLobbyUI.get()) l->StopTweenEventBell();
  // False spends a life. The result popup makes the same call with true after a clear, which gives
  // it back.
  stageflow::LifeCreateOrSpend(false);
  // The boosts and the stage are handed to the manager before LoadGame, so the game scene finds
  // them when it comes up.
  stagepopup::HandOverBoosts(*gm, Boost, false, false);
  gm->SelectExtraStage(StageNumber_int);
  platform::Analytics::LogEvent("StageExtraPlay", "StageID",
                                "StageID : " + std::to_string(gm->miStageNo) + "_" + TrueFalse(Boost[0]) + "_" +
                                    TrueFalse(Boost[1]) + "_" + TrueFalse(Boost[2]));
  stageflow::PlayEffect("Effect_StageStart");
  gm->LoadGame();
  // startBtnCallBack is still set, so CB_Close will run it and close the extra list.
  CloseAndRelease();
}

// Closes the popup; CB_Close runs once it has closed, if the popup still exists then.
void StartExtraPopup::CloseAndRelease() {
  eng::Weak<StartExtraPopup> self(this);
  Close([self] {
    if (StartExtraPopup* p = self.get()) p->CB_Close();
  });
}

void StartExtraPopup::CB_Close() {
  GameManager* gm = GameManager::Instance();
  gm->HidePopup(GetObject());
  // Cleared only if it still points here; a newer popup may already have taken the place.
  if (gm->mStartExtraPopup.get() == this) gm->mStartExtraPopup = nullptr;
  if (startBtnCallBack) {
    // Moved out and cleared before the call, so the callback cannot run twice, even if it leads
    // back to this popup.
    StartBtnCallback cb = std::move(startBtnCallBack);
    startBtnCallBack = nullptr;
    cb();
    if (panel_ExtraList* list = gm->mPanelExtraListUI.get()) list->ClickCloseButton();
  }
}

// ---------------------------------------------------------------------------------------------
// Result popup

void ResultExtraPopup::Awake() {
  eng::Object* r = GetObject();
  sStage = At<eng::Label>(r, "Popup/Top/Stage");
  Btn_Close_X = r->Find("Popup/Top/BtnClose_X");
  ProgressMarkGroup = r->Find("Popup/Top/Marks");
  ClearImg = r->Find("Popup/Center/ClearImg");
  FailImg = r->Find("Popup/Center/FailImg");
  sResultMentLabel = At<eng::Label>(r, "Popup/Center/Ment");
  lvProgressBar = At<eng::Sprite>(r, "Popup/Center/Progress/Bar");
  sProgressLabel = At<eng::Label>(r, "Popup/Center/Progress/Label");
  sResultTalkBoxLabel = At<eng::Label>(r, "Popup/Center/TalkBox/Label");
  Btn_Next = r->Find("Popup/Button/BtnNext");
  Btn_Close = r->Find("Popup/Button/BtnClose");
  Btn_Lobby = r->Find("Popup/Button/BtnLobby");
  sNextStageLabel = At<eng::Label>(r, "Popup/Button/BtnNext/Label");
  sClearLevelLabel = At<eng::Label>(r, "Popup/Button/BtnClose/Label");
  sGotoLobbyLabel = At<eng::Label>(r, "Popup/Button/BtnLobby/Label");
  UIContainer::Awake();
}

void ResultExtraPopup::Start() {
  if (eng::Object* c = GetObject()->Find("Popup/Center")) SetChildBtn(c);
  if (eng::Object* b = GetObject()->Find("Popup/Button")) SetChildBtn(b);
  // The X button sits under "Popup/Top", outside the two groups above, and has to be registered by
  // itself.
  SetBtnObject(Btn_Close_X.get());
  GameManager::Instance()->mbShowStageClear = false;
  UIContainer::Start();
}

void ResultExtraPopup::Localizing() {
  // nowLevel counts from 0, so the shown number is one higher.
  SetText(sStage, LM::GetMsg("ExtraType_Level") + ". " + std::to_string(nowLevel + 1));
  SetText(sNextStageLabel, LM::GetMsg("Popup_Result_NextStageBtn"));
  SetText(sGotoLobbyLabel, LM::GetMsg("Popup_Result_GotoLobbyBtn"));
  SetText(sClearLevelLabel, LM::GetMsg("ExtraType_Stage_Clear_Btn"));
}

void ResultExtraPopup::ChangeLanguage() {
  Localizing();
  UIContainer::ChangeLanguage();
}

void ResultExtraPopup::Show(ResultCallback RetryCallback, ResultCallback NextCallback, ResultCallback CloseCallback) {
  GameManager* gm = GameManager::Instance();
  ShowInit(150, true);
  mbLeaving = false;
  stageflow::HudUpdateText();
  stageflow::SetLoadingBusy(true);
  mRetryCallBack = std::move(RetryCallback);
  mNextCallBack = std::move(NextCallback);
  mCloseCallBack = std::move(CloseCallback);
  // Everything starts hidden; the branches below then switch on one picture and the one button
  // that fits the outcome.
  for (auto* o : {&Btn_Next, &Btn_Close, &Btn_Lobby, &ClearImg, &FailImg}) SetActive(*o, false);
  const int type = CurrentType(*gm);
  const ExtraStageDataClass* rec = Record(*gm, type);
  // Taken before CalcExtraStageProgress runs, so the popup stays on the level that was played.
  // Without a record it is level 0.
  nowLevel = rec ? rec->nowLevel : 0;
  extra::ShowLevelMark(ProgressMarkGroup.get(), nowLevel);
  const std::string n = std::to_string(gm->miExtraStageNo);
  // Kept in a member because the progress bar and the close button need the outcome later.
  cleared = gm->mgamestate == GameState::ResultClear;
  if (cleared) {
    if (gm->nowGameType == StageValues::GameType::Type1) {
      if (StageData* row = gm->mStageTable.Get(gm->miExtraStageNo)) row->miStarNum = gm->GetStarCount();
      SetActive(ClearImg, true);
      // Books the clear and tells whether it ended the level. The record is read only afterwards,
      // so the remaining moves shown below are the updated ones.
      const bool ended = gm->CalcExtraStageProgress(true);
      const LevelData* l = Level(*gm, type, nowLevel);
      if (ended) {
        mentText_ = LM::GetMsg("ExtraType_Level_Clear");
        SetText(sResultTalkBoxLabel, LM::GetMsg("ExtraType_Level_Clear_Ment"));
        // An ended level has no next stage, so it offers closing instead of the next button.
        SetActive(Btn_Close, true);
      } else {
        mentText_ = LM::GetMsg("ExtraType_RemainMoves") + " : " + std::to_string(l ? l->remainMoveCount : 0);
        SetText(sResultTalkBoxLabel, LM::GetMsg("ExtraType_Stage_Clear_Ment"));
        SetActive(Btn_Next, true);
      }
      SettingProgressBar(nowLevel);
    }
    platform::Analytics::LogEvent("StageClear_ExtraType1", "StageID_ExtraType1", stageflow::SystemLanguageName() + "_" + n);
    platform::Analytics::LogEvent("ScoreMoveLog_ExtraType1", "Log_ExtraType1",
                                  "Stage : " + n + "_" + "Score : " + std::to_string(gm->miStageScore) + "_" +
                                      "MyMoveCount : " + std::to_string(gm->logMoveCount));
    stageflow::StopMusic();
    stageflow::PlayEffect("Effect_StageClearPopup");
    gm->gameLobbyBackState = 8;
    stageflow::LifeCreateOrSpend(true);
  } else {
    SetActive(FailImg, true);
    if (gm->nowGameType == StageValues::GameType::Type1) {
      // The failure is booked before the bar is drawn; the bar then counts from the played stage,
      // because `cleared` is false.
      gm->CalcExtraStageProgress(false);
      mentText_ = LM::GetMsg("ExtraType_Stage_Fail");
      SetText(sResultTalkBoxLabel, LM::GetMsg("ExtraType_Stage_Fail_Ment"));
      SetActive(Btn_Lobby, true);
      SettingProgressBar(nowLevel);
    }
    stageflow::StopMusic();
    // One failure sound (the popup's own), not two.
    stageflow::PlayEffect("Effect_StageFailPopup");
    platform::Analytics::LogEvent("StageFail_ExtraType1", "StageID", stageflow::SystemLanguageName() + "_" + n);
    gm->gameLobbyBackState = 9;
  }
  SetText(sResultMentLabel, mentText_);
  Localizing();
  gm->ToDayMissionCheck_Fail(true);
  gm->showNoMovesCount = 0;
  // Builds one line of stock counts, such as "StageID : 12_Gold : 300_Item : 1_0_2_0_Boost :
  // 0_1_0_"; each count brings its own underscore.
  std::string status = "StageID : " + n + "_Gold : " + std::to_string(gm->GetiCoin()) + "_Item : ";
  for (int i = 0; i < 4; ++i) status += std::to_string(gm->GetItemNum(i)) + "_";
  status += "Boost : ";
  for (int i = 0; i < 3; ++i) status += std::to_string(gm->GetBoostNum(i)) + "_";
  platform::Analytics::LogEvent("Result_UserStatus_ExtraType1", "StageID", status);
}

void ResultExtraPopup::SettingProgressBar(int levelNum) {
  GameManager& gm = *GameManager::Instance();
  const LevelData* l = Level(gm, CurrentType(gm), levelNum);
  if (!l) return;
  // Extra stages are numbered on after the normal ones, while the level record counts from its own
  // start. With a miMaxStageNo of 500, stage 513 becomes 13, which can be compared with startNum.
  extra::ShowProgress(lvProgressBar, sProgressLabel,
                      extra::ResultProgress(*l, cleared, gm.miExtraStageNo - gm.miMaxStageNo));
}

void ResultExtraPopup::OnClick(eng::Object* o) {
  if (mbLeaving) return;
  const std::string& n = o->Name();
  if (n == "BtnNext") {
    stageflow::PlayEffect("Effect_ButtonNormal");
    ClickNextButton();
  } else if (n == "BtnClose" || n == "BtnClose_X") {
    stageflow::PlayEffect("Effect_ButtonCancel");
    ClickCloseButton();
  } else if (n == "BtnLobby") {
    stageflow::PlayEffect("Effect_ButtonNormal");
    ClickCloseButton();
  }
  UIContainer::OnClick(o);
}

void ResultExtraPopup::OnBackKey() {
  if (!mbLeaving) ClickCloseButton();
}

void ResultExtraPopup::ClickNextButton() {
  GameManager& gm = *GameManager::Instance();
  const LevelData* l = Level(gm, CurrentType(gm), nowLevel);
  // Only while the level has a next stage.
  if (!l || l->nowStageNum == 0 || l->endNum < l->nowStageNum) return;
  mbLeaving = true;
  CloseAndRelease();
  // Runs as soon as closing has begun, without waiting for CB_Close.
  if (mNextCallBack) mNextCallBack();
}

void ResultExtraPopup::ClickRetryButton() {
  mbLeaving = true;
  CloseAndRelease();
  if (mRetryCallBack) mRetryCallBack();
}

void ResultExtraPopup::ClickCloseButton() {
  if (mbLeaving) return;
  mbLeaving = true;
  GameManager* gm = GameManager::Instance();
  CloseAndRelease();
  // Leaving after a failure is logged as not retrying, with the coins and lives left at that
  // moment.
  if (!cleared)
    platform::Analytics::LogEvent("StageNoRetry_ExtraType1", "StageID_Type1",
                                  "StageID : " + std::to_string(gm->miExtraStageNo) + "_Gold : " +
                                      std::to_string(gm->GetiCoin()) + "_Flower : " + std::to_string(stageflow::Lives()));
  // Extra play ends here. Record lookups use this type, so nothing after this line may rely on
  // them for the extra level.
  gm->nowGameType = StageValues::GameType::Normal;
  stageflow::CurtainComing(0, 4);
  // Without a close callback the popup sends the game to the lobby itself. The local copy keeps
  // the call independent of this popup's member.
  ResultCallback cb = mCloseCallBack ? mCloseCallBack : [gm] { gm->CB_ResultExtraUI_GoLobby(); };
  cb();
}

// Closes the popup; CB_Close runs once it has closed, if the popup still exists then.
void ResultExtraPopup::CloseAndRelease() {
  eng::Weak<ResultExtraPopup> self(this);
  Close([self] {
    if (ResultExtraPopup* p = self.get()) p->CB_Close();
  });
}

void ResultExtraPopup::CB_Close() {
  GameManager* gm = GameManager::Instance();
  gm->HidePopup(GetObject());
  // Leaves the pointer alone if another result popup has taken over.
  if (gm->mResultExtraPopupUI.get() == this) gm->mResultExtraPopupUI = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Level reward popup

void ExtraLevelRewardPopup::Awake() {
  eng::Object* r = GetObject();
  Reward_Obj = r->Find("Popup/Center/Reward");
  Etc_Icon = r->Find("Popup/Center/Reward/EtcIcon");
  Boost_Icon = r->Find("Popup/Center/Reward/BoostIcon");
  m_Reward_Label = At<eng::Label>(r, "Popup/Center/Reward/Amount");
  sTitle_Label = At<eng::Label>(r, "Popup/Top/Title");
  GetReward_Btn = r->Find("Popup/Bottom/BtnCheck");
  sCheckBtn_Label = At<eng::Label>(r, "Popup/Bottom/BtnCheck/Label");
  UIContainer::Awake();
}

void ExtraLevelRewardPopup::Start() {
  SetBtnObject(GetReward_Btn.get());
  UIContainer::Start();
}

// Sets the same two texts as Show; the amount is a bare number and needs no translation.
void ExtraLevelRewardPopup::ChangeLanguage() {
  SetText(sCheckBtn_Label, LM::GetMsg("Popup_Msg_Common_Button_Ok"));
  SetText(sTitle_Label, LM::GetMsg("ExtraType_Clear_Reward"));
  UIContainer::ChangeLanguage();
}

void ExtraLevelRewardPopup::Show(int levelNum) {
  thisLevelNum = levelNum;
  ShowInit(150, true);
  mbLeaving = false;
  // Both icons go off first, because SettingReward turns on only the one that fits.
  SetActive(Etc_Icon, false);
  SetActive(Boost_Icon, false);
  // Must come before GetLevelReward, which credits the kind and amount found here.
  SettingReward();
  SetText(sCheckBtn_Label, LM::GetMsg("Popup_Msg_Common_Button_Ok"));
  SetText(sTitle_Label, LM::GetMsg("ExtraType_Clear_Reward"));
  stageflow::PlayEffect("Effect_OpenAttendPopup");
  // The reward is credited while the popup opens. The check button and the back key only close it,
  // so crediting there as well would pay twice.
  GetLevelReward();
  SetActive(GetReward_Btn, true);
}

void ExtraLevelRewardPopup::SettingReward() {
  std::pair<std::string, int> reward;
  // Without a table reader the pair keeps its defaults: the amount shows as 0 and the kind matches
  // no reward.
  if (TableReader* t = TableReader::instance) reward = t->GetExtraReward(1, thisLevelNum);
  m_Reward_Kind = reward.first;
  rewardAmount = reward.second;
  SetText(m_Reward_Label, std::to_string(rewardAmount));
  const extra::RewardKind* k = extra::FindRewardKind(m_Reward_Kind);
  if (!k) {
    eng::LogError("Level reward of level ", thisLevelNum, ": kind \"", m_Reward_Kind, "\" is none the game knows");
    // An unknown kind leaves both icons hidden; the popup still opens and can be closed.
    return;
  }
  m_RewardType = k->type;
  // Boost kinds use an icon object of their own; coins, hearts and skills share the other one.
  const eng::Weak<eng::Object>& icon = k->boostIcon ? Boost_Icon : Etc_Icon;
  if (eng::Object* o = icon.get()) {
    if (auto* s = o->GetComponent<eng::Sprite>()) s->SetSpriteName(k->sprite);
    o->SetActive(true);
  }
}

// The result can be ignored: an unknown kind is logged and credits nothing.
void ExtraLevelRewardPopup::GetLevelReward() { extra::CreditLevelReward(m_Reward_Kind, rewardAmount); }

void ExtraLevelRewardPopup::OnClick(eng::Object* o) {
  if (o->Name() == "BtnCheck") {
    stageflow::PlayEffect("Effect_ButtonNormal");
    OnClickCheckBtn();
  }
  UIContainer::OnClick(o);
}

// The back key does the same as the check button, so there is no way out that skips the lobby
// refresh.
void ExtraLevelRewardPopup::OnBackKey() {
  stageflow::PlayEffect("Effect_ButtonNormal");
  OnClickCheckBtn();
}

void ExtraLevelRewardPopup::OnClickCheckBtn() {
  if (mbLeaving) return;
  // Set before closing, so a second press cannot start another close.
  mbLeaving = true;
  // The close callback runs later, so it holds the popup weakly and tests it before use.
  eng::Weak<ExtraLevelRewardPopup> self(this);
  Close([self] {
    GameManager* gm = GameManager::Instance();
    if (ExtraLevelRewardPopup* p = self.get()) gm->HidePopup(p->GetObject());
    // Runs even if the popup is already gone. The lobby and the extra list are refreshed only
    // after closing, and either may be missing.
    if (LobbyUI* l = gm->mLobbyUI.get()) {
      l->UpdateCoin();
      l->CheckExtraStageReward();
    }
    if (panel_ExtraList* list = gm->mPanelExtraListUI.get()) list->CheckExtraStageReward();
  });
}
