/*
 * Shows how a stage ended, records it and leads on to the next stage, a retry or the lobby. Show
 * resets the widgets, notes the stars stored so far and branches on the game state into ShowClear
 * or ShowFailure, which do the bookkeeping and start the score routine. After an ordinary clear
 * that routine pops the stars, sends the new ones to the star box and rolls the score. beforeCnt
 * has to be read before ShowClear stores a better result, because the flying stars are the
 * difference. mbLeaving lets a single exit through, and CB_Close ends the routines and timers.
 */
#include "stage/ResultPopupUI.h"

#include <algorithm>

#include "core/EncryptedPlayerPrefs.h"
#include "core/GameManager.h"
#include "core/MsgPopupUI.h"
#include "data/LM.h"
#include "data/TableReader.h"
#include "engine/Animation.h"
#include "engine/Layouts.h"
#include "engine/Lists.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Tweener.h"
#include "engine/Widgets.h"
#include "platform/Analytics.h"
#include "services/AdmobManager.h"
#include "stage/StageFlowHooks.h"
#include "stage/StartBoosts.h"

using stagepopup::At;
using stagepopup::SetActive;
using stagepopup::SetSprite;
using stagepopup::SetText;
using stagepopup::TrueFalse;

namespace {
void SetActiveLabel(const eng::Weak<eng::Label>& l, bool on) {
  if (eng::Label* label = l.get()) label->GetObject()->SetActive(on);
}
void SetChildActive(eng::Object* o, const char* path, bool on) {
  if (eng::Object* c = o ? o->Find(path) : nullptr) c->SetActive(on);
}
// Rewinds and starts the tweeners on the object itself; those on its children are not touched.
void PlayTweeners(eng::Object* o, bool forward = true) {
  if (!o) return;
  for (size_t i = 0; i < o->ComponentCount(); ++i)
    if (auto* t = dynamic_cast<eng::Tweener*>(o->ComponentAt(i))) {
      t->ResetToBeginning();
      t->Play(forward);
    }
}
// Without a table reader the goal is 0, which a star box count of 0 already reaches.
int GoalStars() { return TableReader::instance ? TableReader::instance->nowGoalStarCount : 0; }
}  // namespace

// Looks the widgets up by path and keeps them as weak references. Start and Show work on these
// references, so binding has to come first.
void ResultPopupUI::Bind() {
  eng::Object* r = GetObject();
  sStage = At<eng::Label>(r, "Popup/Top/Stage");
  sScore = At<eng::Label>(r, "Popup/Center/YourScoreText");
  oLab_Score = At<eng::Label>(r, "Popup/Center/YourScoreAmountText");
  sFailText = At<eng::Label>(r, "Popup/Center/FailText");
  sBoostLabel = At<eng::Label>(r, "Popup/Center/Boost/Label");
  sNextStageLabel = At<eng::Label>(r, "Popup/Button/BtnNext/Label");
  sGotoLobbyLabel = At<eng::Label>(r, "Popup/Button/BtnLobby/Label");
  sTryAgainLabel = At<eng::Label>(r, "Popup/Button/BtnRetry/Label");
  Label_RewardGold = At<eng::Label>(r, "Popup/Center/RewardGold");
  Deco_Win = r->Find("Popup/Top/Deco_Win");
  Deco_Lose = r->Find("Popup/Top/Deco_Lose");
  Btn_Next = r->Find("Popup/Button/BtnNext");
  Btn_Retry = r->Find("Popup/Button/BtnRetry");
  Btn_Close = r->Find("Popup/Top/BtnClose");
  SetCloseButton(Btn_Close.get());
  Btn_Episode = r->Find("Popup/Button/BtnEpisode");
  Btn_Lobby = r->Find("Popup/Button/BtnLobby");
  ADGr = r->Find("Popup/Button/ADGroup");
  AD_Move_Btn = r->Find("Popup/Center/ADBtn_Move");
  AD_Look_Mark = r->Find("Popup/Center/ADBtn_Move/Mark");
  AD_LookComplete_Mark = r->Find("Popup/Center/ADBtn_Move/Complete");
  AD_Boost1_Btn = r->Find("Popup/Center/ADBtn_Boost1");
  ADGoldBtn = r->Find("Popup/Center/ADBtn_Gold");
  BossGaugeTotal = r->Find("Popup/Top/BossGaugeTotal");
  GaugeFront = At<eng::Sprite>(r, "Popup/Top/BossGaugeTotal/Front");
  StarBoxCountLabel = At<eng::Label>(r, "Popup/Center/StarBox/Count");
  Enough_Star_MapImg = r->Find("Popup/Center/StarBox/Enough");
  Lack_Star_MapImg = r->Find("Popup/Center/StarBox/Lack");
  GoalGrid = r->Find("Popup/Top/Deco_Win/GoalClear/Grid");
  BottomObj = r->Find("Bottom");
  stagepopup::BindBoostIcons(BoostIcons, r, "Popup/Center/Boost");
  for (int i = 0; i < 3; ++i) {
    // The prefab numbers its stars from 1 and the arrays count from 0: entry 0 holds "Star1".
    const std::string n = std::to_string(i + 1);
    oImg_Star[i] = At<eng::Sprite>(r, "Popup/Top/Deco_Win/Stars/Star" + n);
    oGObj_Star[i] = r->Find("Popup/Top/Deco_Win/StarsParticles/Particles Star" + n);
    oGObj_StarWhite[i] = r->Find("Popup/Top/Deco_Win/StarsParticles/Particles Star" + n + " White");
    GaugeStar[i] = r->Find("Popup/Top/BossGaugeTotal/Star" + n);
    StarGoTopObj[i] = r->Find("Popup/Center/StarGoTop" + n);
  }
  // Emptied first, so that binding a second time does not list the group twice.
  noAdsHideObj.clear();
  if (eng::Object* o = r->Find("Popup/Button/ADGroup")) noAdsHideObj.emplace_back(o);
}

void ResultPopupUI::Awake() {
  Bind();
  UIContainer::Awake();
}

void ResultPopupUI::ChangeLanguage() {
  SetText(sStage, LM::GetMsg("Lobby_Start_Button"));
  SetText(sScore, LM::GetMsg("Game_Score"));
  if (GameManager::Exists() && GameManager::Instance()->mgamestate != GameState::ResultClear)
    SetText(sBoostLabel, LM::GetMsg("Popup_StartPopup_Center"));
  SetText(sFailText, LM::GetMsg("Popup_Result_StageFail_Label"));
  SetText(sTryAgainLabel, LM::GetMsg("Popup_Result_TryAgainBtn"));
  SetText(sNextStageLabel, LM::GetMsg("Popup_Result_NextStageBtn"));
  SetText(sGotoLobbyLabel, LM::GetMsg("Popup_Result_GotoLobbyBtn"));
  // Replaces the bare caption set above once Show has stored a stage number; before that
  // nowStageNo may still be unset and the caption stays without one.
  if (nowStageNo > 0) SetText(sStage, LM::GetMsg("Lobby_Start_Button") + "  " + std::to_string(nowStageNo));
  UIContainer::ChangeLanguage();
}

void ResultPopupUI::Start() {
  for (const char* part : {"Popup/Center", "Popup/Button", "Popup/Top"}) {
    eng::Object* base = GetObject()->Find(part);
    if (!base) continue;
    // Walks the part depth first with its own stack and registers each object that has a box
    // collider as a button. OnClick later tells them apart by name, so a new button needs a
    // collider here and a branch there.
    std::vector<eng::Object*> stack{base};
    while (!stack.empty()) {
      eng::Object* o = stack.back();
      stack.pop_back();
      if (o->GetComponent<eng::BoxCollider>()) SetBtnObject(o);
      for (size_t i = 0; i < o->ChildCount(); ++i) stack.push_back(o->Child(i));
    }
  }
  SetBtnObject(ADGoldBtn.get());
  GameManager::Instance()->mbShowStageClear = false;
  for (auto& s : StarGoTopObj) SetActive(s, false);
  UIContainer::Start();
}

// ---------------------------------------------------------------------------------------------
// Opening

void ResultPopupUI::Show(ResultCallback RetryCallback, ResultCallback NextCallback, OptionCallback CloseCallback) {
  GameManager* gm = GameManager::Instance();
  ShowInit(150, true);
  // Opens the gate that the exits shut; left true, it would make OnClick and OnBackKey ignore the
  // player.
  mbLeaving = false;
  SetActive(BossGaugeTotal, false);
  stageflow::SetLoadingBusy(true);
  mRetryCallBack = std::move(RetryCallback);
  mNextCallBack = std::move(NextCallback);
  mCloseCallBack = std::move(CloseCallback);

  SetText(oLab_Score, "");
  SetText(Label_RewardGold, "");
  SetActive(Deco_Win, false);
  SetActive(Deco_Lose, false);
  for (auto* b : {&Btn_Next, &Btn_Retry, &Btn_Close, &Btn_Episode, &Btn_Lobby}) SetActive(*b, false);
  for (int i = 0; i < 3; ++i) {
    SetSprite(oImg_Star[i], "Clear_StarGrey");
    // The stars start grey and undrawn. ShowClear swaps the earned ones to yellow at once, but
    // they are first seen when Co_PopStar enables them one after another.
    if (eng::Sprite* s = oImg_Star[i].get()) s->SetEnabled(false);
    SetActive(oGObj_Star[i], false);
    SetActive(oGObj_StarWhite[i], false);
  }

  nowStageNo = gm->miStageNo;
  // Read before ShowClear can overwrite the same key. ActionGetStar needs the old value: 1 stored
  // and 3 earned means that 2 stars fly.
  beforeCnt = EncryptedPlayerPrefs::GetInt("miStarNum_" + std::to_string(nowStageNo), 0);
  SetText(StarBoxCountLabel, std::to_string(gm->GetStarBoxCount()) + " / " + std::to_string(GoalStars()));
  IsBoss = false;
  mbClear = gm->mgamestate == GameState::ResultClear;
  if (mbClear) ShowClear();
  else ShowFailure();

  // Common end.
  if (mbClear) SettingMapImg();
  LookAd_bool = false;
  SetActive(AD_Look_Mark, true);
  SetActive(AD_LookComplete_Mark, false);
  SetActive(AD_Boost1_Btn, false);
  gm->showNoMovesCount = 0;
  stageflow::TalkResetInGame();
  // Built after the result was booked, so the coin figure already contains gold paid by a boss
  // clear.
  std::string status = "StageID : " + std::to_string(nowStageNo) + "_Gold : " + std::to_string(gm->GetiCoin()) + "_Item : ";
  for (int i = 0; i < 4; ++i) status += std::to_string(gm->GetItemNum(i)) + "_";
  status += "Boost : ";
  for (int i = 0; i < 3; ++i) status += std::to_string(gm->GetBoostNum(i)) + "_";
  platform::Analytics::LogEvent("Result_UserStatus", "StageID", status);
}

// Lengthens the run of cleared stages by one and lifts the record when the run reaches it: a run
// of 4 with a record of 4 makes both 5. ShowClear calls this for first clears, and ShowFailure
// sets the run back to 0 while the record stays.
void ResultPopupUI::RaiseStreak() {
  GameManager* gm = GameManager::Instance();
  const int run = gm->GetContinueStage() + 1;
  gm->SetContinueStage(run);
  if (run >= gm->GetMaxContinueStage()) gm->SetMaxContinueStage(run);
}

// Books the clear first and paints it afterwards. The star box total has to be final before the
// score routine starts and before Show calls SettingMapImg, since both read it from GameManager.
void ResultPopupUI::ShowClear() {
  GameManager* gm = GameManager::Instance();
  const std::string stage = std::to_string(nowStageNo);
  const std::string starKey = "miStarNum_" + stage;
  stageflow::HudMoveIllustAllHide();
  SetActive(BottomObj, true);
  SettingSpineCharacter();
  gm->ToDayMissionPlus(DailyMissionDay::SaturDay);

  // The mission slots looked at: those below the first map's slot count that this map has.
  const MapData* map = gm->mCurMapData;
  // Without a map this is 0: no slot is looked at, and the stage counts as an ordinary one.
  const int slots = map ? std::min<int>(stageflow::MissionTypeCount(), static_cast<int>(map->m_ListMissionType.size())) : 0;
  for (int i = 0; i < slots; ++i)
    if (map->m_ListMissionType[static_cast<size_t>(i)] == MissionType::Boss_Stage) IsBoss = true;

  // Stage 1 has index 0. The max keeps a stage number below 1 from wrapping round to a huge
  // unsigned index, and the lambda writes inside the list or not at all.
  const size_t starIndex = static_cast<size_t>(std::max(nowStageNo - 1, 0));
  auto setStarText = [&](const std::string& t) {
    if (nowStageNo >= 1 && starIndex < gm->StageStarCount.size()) gm->StageStarCount[starIndex] = t;
  };
  miStars = 0;
  if (IsBoss) {
    // A boss stage keeps no stars; only its first clear counts for the streak.
    const bool firstClear = !EncryptedPlayerPrefs::HasKey(starKey);
    // For a boss stage the presence of the key marks it as cleared, not its value, so the 0 has to
    // be stored. The test above must stay ahead of this write, or no clear would ever count as the
    // first.
    EncryptedPlayerPrefs::SetInt(starKey, 0);
    if (firstClear) RaiseStreak();
    setStarText("0");
  } else {
    miStars = gm->GetStarCount();
    StageData* row = gm->mStageTable.Get(nowStageNo);
    const int stored = EncryptedPlayerPrefs::GetInt(starKey, 0);
    if (row && row->miStarNum < miStars) row->miStarNum = miStars;
    // Only a result above the stored best is recorded: a replay for fewer stars lowers nothing.
    if (miStars > stored) {
      // Inside the branch for a better result, so repeating a stage that already has 3 stars adds
      // nothing to this mission.
      if (miStars == 3) gm->ToDayMissionPlus(DailyMissionDay::ThursDay);
      EncryptedPlayerPrefs::SetInt(starKey, miStars);
      // The first stars of a stage go into the box in full and lengthen the streak. A better
      // replay adds the difference alone: with 1 stored and 3 earned the box gains 2 and the
      // streak stays as it was.
      if (stored < 1) {
        gm->SetStarBoxCount(gm->GetStarBoxCount() + miStars);
        RaiseStreak();
      } else {
        gm->SetStarBoxCount(gm->GetStarBoxCount() + miStars - stored);
      }
    }
    const int best = std::max(stored, miStars);
    // A result of 0 stars is written when the stage has a stored key; without one the entry keeps
    // its text.
    if (best > 0 || EncryptedPlayerPrefs::HasKey(starKey)) setStarText(std::to_string(best));
    for (int i = 0; i < miStars && i < 3; ++i) {
      SetSprite(oImg_Star[i], "Clear_StarYellow");
      SetActive(oGObj_Star[i], true);
      SetActive(oGObj_StarWhite[i], true);
    }
  }

  const std::string lang = stageflow::SystemLanguageName();
  platform::Analytics::LogEvent("StageClear", "StageID", lang + "_" + stage);
  platform::Analytics::LogEvent("ScoreMoveLog", "Log",
                                "Stage : " + stage + "_" + "Score : " + std::to_string(gm->miStageScore) + "_" +
                                    "MyMoveCount : " + std::to_string(gm->logMoveCount));

  stageflow::StopMusic();
  stageflow::PlayEffect("Effect_StageClearPopup");
  SetActive(Deco_Win, true);
  SetText(sStage, LM::GetMsg("Lobby_Start_Button") + "  " + stage);
  SetActiveLabel(sScore, true);
  SetActiveLabel(oLab_Score, true);
  SetActiveLabel(sFailText, false);
  SetText(sScore, LM::GetMsg("Game_Score"));
  SetText(sNextStageLabel, LM::GetMsg("Popup_Result_NextStageBtn"));
  SetText(sGotoLobbyLabel, LM::GetMsg("Popup_Result_GotoLobbyBtn"));
  SetActive(Btn_Close, true);
  if (eng::Object* boost = GetObject()->Find("Popup/Center/Boost")) boost->SetActive(false);

  // Chapter end, the last stage, or the next stage.
  const int c = gm->GetInt_ChapterNumber();
  // Stays false when the table or the chapter's entry is missing, and the stage is then handled
  // like one inside a chapter.
  bool chapterEnd = false;
  if (TableReader::instance) {
    auto it = TableReader::instance->ChapterStructDic.find(c);
    chapterEnd = it != TableReader::instance->ChapterStructDic.end() && it->second.ch_EndNum == nowStageNo;
  }
  const std::string chapterKey = "Chapter_" + std::to_string(c) + "_Reward";
  // The stored key makes the chapter end count once. The first clear shows the lobby button and
  // writes 1; a replay of the same stage falls through to the tests below and gets "next" if more
  // stages follow.
  if (chapterEnd && EncryptedPlayerPrefs::GetInt(chapterKey, 0) == 0) {
    SetActive(Btn_Lobby, true);
    EncryptedPlayerPrefs::SetInt(chapterKey, 1);
    if (gm->GetInt_CheckChapterClear() == 0) gm->SetInt_CheckChapterClear(1);
  } else if (nowStageNo >= gm->miMaxStageNo) {
    SetActive(Btn_Lobby, true);
  } else {
    SetActive(Btn_Next, true);
  }

  StartRoutine(Co_ShowScore_Gold(false), "ShowScore_Gold");

  // The recent stage moves one on but not past the last: with 100 stages, clearing 99 gives 100
  // and clearing 100 leaves 100.
  gm->SetRecentStageNum(nowStageNo >= gm->miMaxStageNo ? nowStageNo : nowStageNo + 1);
  stageflow::DailyMissionClear();

  if (map && GoalGrid) {
    for (int i = 0; i < slots; ++i) {
      const MissionType type = map->m_ListMissionType[static_cast<size_t>(i)];
      // An empty slot adds no icon, and a boss slot lights the gauge in place of one. For DisColor
      // the slot's value in miM_Value is the block type whose picture is shown.
      if (type == MissionType::None) continue;
      if (type == MissionType::Boss_Stage) {
        FillBossBoxes();
        continue;
      }
      std::string icon = type == MissionType::DisColor
                             ? GameManager::GetBlockSpriteNameByType(static_cast<BlockType>(map->miM_Value[static_cast<size_t>(i)]), SBlockType::None)
                             : stageflow::MissionIcon(type, i);
      if (eng::Object* o = eng::Layouts::Instantiate("Prefabs/UI/Icon", GoalGrid.get()))
        if (auto* s = o->GetComponent<eng::Sprite>()) s->SetSpriteName(icon);
    }
    // Laid out once, after the loop has added the icons.
    if (auto* g = GoalGrid.get()->GetComponent<eng::Grid>()) g->Reposition();
  }

  gm->gameLobbyBackState = 8;
  stageflow::LifeCreateOrSpend(true);
  // The native advert area: none is ever loaded, so its click areas stay off and what waits
  // for it is hidden.
  if (AdmobManager* ads = AdmobManager::Instance()) {
    // The manager holds this popup's object from here until CB_Close clears it.
    ads->SetResultPopupObj(GetObject());
    ads->SettingNativeADColliderActive(ads->nativeAdLoaded);
    // With a native advert loaded the method ends here and the advert group stays in view. In the
    // other cases, a missing manager included, the loop below hides it.
    if (ads->nativeAdLoaded) return;
  }
  for (auto& o : noAdsHideObj) SetActive(o, false);
}

// Opens the boss gauge's boxes and pays out their gold. HudBossClear fills in the flags and
// amounts, the lambda paints the box at index i, and LightBossGauge returns how far the front bar
// is filled.
void ResultPopupUI::FillBossBoxes() {
  GameManager* gm = GameManager::Instance();
  SetActive(BossGaugeTotal, true);
  std::array<bool, 3> flags{};  // a copy: the stored record is written below, never shared
  std::array<int, 3> gold{};
  stageflow::HudBossClear(flags, gold);
  const float fill = stagepopup::LightBossGauge(flags, [&](int i) {
    eng::Object* s = GaugeStar[i].get();
    if (!s) return;
    SetChildActive(s, "Light", true);
    SetChildActive(s, "Off", false);
    // A box with less than 1 gold gets the plain open picture, without the count or the glow.
    const bool hasGold = gold[i] >= 1;
    if (auto* box = s->GetComponent<eng::Sprite>()) box->SetSpriteName(hasGold ? "tresurebox_open_gold" : "tresurebox_open");
    if (hasGold) {
      SetChildActive(s, "Light/ParticleShow_ScaleDown", true);
      SetChildActive(s, "Light/Gold", true);
      SetChildActive(s, "Light/GetLight", true);
      if (auto* l = At<eng::Label>(s, "Light/Gold/GoldCount")) l->SetText(std::to_string(gold[i]));
    }
  });
  // Without the first flag nothing is recorded or paid, whatever the other two say. Otherwise the
  // gold of the set flags is added up: amounts 50, 30 and 20 with the first two flags set pay 80.
  if (flags[0]) {
    gm->SettingBossStageReWordCount_UseStage(nowStageNo, flags);
    gm->SetiCoin(gm->GetiCoin() + (flags[0] ? gold[0] : 0) + (flags[1] ? gold[1] : 0) + (flags[2] ? gold[2] : 0));
  }
  if (eng::Sprite* f = GaugeFront.get()) f->fillAmount = fill;
}

void ResultPopupUI::ShowStock(int i) { stagepopup::ShowBoostStock(BoostIcons[i], i); }

void ResultPopupUI::ChooseBoost(int i, bool chosen) { stagepopup::ChooseBoost(BoostIcons[i], Boost, i, chosen); }

// Shows the losing side, ends the streak and offers a retry with boosts. It writes no star record,
// so the best result from earlier clears stays as it is.
void ResultPopupUI::ShowFailure() {
  GameManager* gm = GameManager::Instance();
  SetActive(BottomObj, false);
  for (auto& o : noAdsHideObj) SetActive(o, false);
  GetObject()->localPosition = {0, -100, 0};
  const std::string stage = std::to_string(nowStageNo);
  platform::Analytics::LogEvent("StageFail", "StageID", stageflow::SystemLanguageName() + "_" + stage);
  stageflow::DailyMissionFail(false);
  stageflow::StopMusic();
  stageflow::PlayEffect("Effect_StageFailPopup");
  SetActive(Deco_Lose, true);
  SetActive(ADGr, false);
  // The star box has nothing new to say after a failure.
  if (eng::Object* box = GetObject()->Find("Popup/Center/StarBox")) box->SetActive(false);
  SetActiveLabel(sScore, false);
  SetActiveLabel(oLab_Score, false);
  SetActiveLabel(sFailText, true);
  SetText(sFailText, LM::GetMsg("Popup_Result_StageFail_Label"));
  SetText(sTryAgainLabel, LM::GetMsg("Popup_Result_TryAgainBtn"));
  SetText(sBoostLabel, LM::GetMsg("Popup_StartPopup_Center"));
  SetActive(Btn_Close, true);
  SetActive(Btn_Retry, true);
  SetActive(ADGoldBtn, false);
  SetText(sStage, LM::GetMsg("Lobby_Start_Button") + "  " + stage);
  SetText(sScore, LM::GetMsg("Game_Score"));
  gm->SetContinueStage(0);
  StartRoutine(Co_ShowScore_Gold(true), "ShowScore_Gold");
  // A failed stage stays the recent one, where a clear moves it on by one.
  gm->SetRecentStageNum(nowStageNo);
  gm->gameLobbyBackState = 9;
  // No boost is chosen when the popup opens after a failure; the player picks them again for the
  // next try.
  for (int i = 0; i < 3; ++i) {
    ChooseBoost(i, false);
    ShowStock(i);
  }
}

// ---------------------------------------------------------------------------------------------
// The sequence after the opening: stars pop, the star box counts, the score rolls.

eng::Routine ResultPopupUI::Co_ShowScore_Gold(bool noGold) {
  // Picks one of three sequences. After a failure the score roll runs alone. After a boss clear
  // the star notice is timed for 0.6 s while the score is already rolling. After an ordinary clear
  // the stars pop first, and the score follows half a second later.
  if (noGold) {
    co_await Co_UpdateScore();
    co_return;
  }
  if (IsBoss) {
    eng::Weak<ResultPopupUI> self(this);
    // Worked out now and copied into the timer, which reaches the popup through the weak reference
    // because it may be gone 0.6 s later.
    const bool reached = GameManager::Instance()->GetStarBoxCount() >= GoalStars();
    Invoke(0.6f, [self, reached] {
      if (ResultPopupUI* p = self.get()) {
        p->HideStarBoxCount();
        p->ActionMapImg(reached);
      }
    });
    co_await Co_UpdateScore();
    co_return;
  }
  co_await Co_PopStar();
  co_await eng::WaitForSeconds(0.5);
  co_await Co_UpdateScore();
}

// Turns on all three stars, 0.3 s apart, but plays a sound for the earned ones alone: with 2 stars
// the third appears grey and silent. With the first 0.2 s the waits add up to 1.1 s.
eng::Routine ResultPopupUI::Co_PopStar() {
  co_await eng::WaitForSeconds(0.2);
  static const char* kSounds[3] = {"Effect_StageClearStar1", "Effect_StageClearStar2", "Effect_StageClearStar3"};
  for (int i = 0; i < 3; ++i) {
    if (eng::Sprite* s = oImg_Star[i].get()) {
      s->SetEnabled(true);
      PlayTweeners(s->GetObject());
    }
    if (miStars >= i + 1) stageflow::PlayEffect(kSounds[i]);
    co_await eng::WaitForSeconds(0.3);
  }
  // This sets timers and returns at once, so the score can begin to roll while stars are still on
  // their way.
  ActionGetStar();
}

// Returns which star figures fly, as indexes from 0 to 2. Stored 0 and earned 2 gives {0, 1};
// stored 1 and earned 3 gives {1, 2}; stored 2 and earned 3 gives {2}. An equal or worse replay
// makes the difference 0 or negative, which ends in the default case with an empty list.
std::vector<int> ResultPopupUI::FlyingStars(int before, int stars) {
  const int fresh = (before <= 2 && stars >= 1) ? stars - before : 0;
  switch (fresh) {
    case 1: return {stars - 1};
    case 2: return stars == 3 ? std::vector<int>{1, 2} : std::vector<int>{0, 1};
    case 3: return {0, 1, 2};
    default: return {};
  }
}

void ResultPopupUI::ShowStarBoxCount(int count) {
  SetText(StarBoxCountLabel, std::to_string(count) + " / " + std::to_string(GoalStars()));
}

void ResultPopupUI::HideStarBoxCount() {
  if (eng::Label* l = StarBoxCountLabel.get()) l->SetEnabled(false);
}

// Shows one of the two notices, by whether the star box has reached its goal. A boss stage gets
// neither here and loses the count as well. It runs when a clear opens and again when the last
// flying star has landed.
void ResultPopupUI::SettingMapImg() {
  if (IsBoss) {
    HideStarBoxCount();
    SetActive(Enough_Star_MapImg, false);
    SetActive(Lack_Star_MapImg, false);
    return;
  }
  const bool reached = GameManager::Instance()->GetStarBoxCount() >= GoalStars();
  SetActive(Enough_Star_MapImg, reached);
  SetActive(Lack_Star_MapImg, !reached);
}

// Turns on the fitting notice and replays its tweens. It leaves the other one alone, relying on
// SettingMapImg to have hidden it.
void ResultPopupUI::ActionMapImg(bool reached) {
  const eng::Weak<eng::Object>& notice = reached ? Enough_Star_MapImg : Lack_Star_MapImg;
  if (eng::Object* o = notice.get()) {
    o->SetActive(true);
    PlayTweeners(o);
  }
}

void ResultPopupUI::ActionGetStar() {
  // The stars newly earned fly one after another to the star box, which counts up to its new
  // total; then the counter steps aside for the star-puzzle notice.
  const int total = GameManager::Instance()->GetStarBoxCount();
  // Fixed now for the timers below, which may run well over a second later.
  const bool reached = total >= GoalStars();
  const std::vector<int> flying = FlyingStars(beforeCnt, miStars);
  eng::Weak<ResultPopupUI> self(this);
  // Wraps Invoke so that a step runs if the popup still exists and is skipped otherwise. The plain
  // `this` is used for setting the timer; the delayed part goes through the weak reference.
  auto later = [this, self](float t, std::function<void(ResultPopupUI&)> fn) {
    Invoke(t, [self, fn] {
      if (ResultPopupUI* p = self.get()) fn(*p);
    });
  };
  const auto n = static_cast<int>(flying.size());
  // Nothing new was earned, so the counter makes way for the notice after 0.6 s without any
  // flight.
  if (n == 0) {
    later(0.6f, [reached](ResultPopupUI& p) {
      p.HideStarBoxCount();
      p.ActionMapImg(reached);
    });
    return;
  }
  // The stored total already holds the new stars, so the label first steps back by their number:
  // with a total of 12 and 2 flying it shows 10, then 11, then 12.
  ShowStarBoxCount(total - n);
  // One star figure carries both kinds of tween. With alpha false the ones other than TweenAlpha
  // run, which is the flight; with alpha true the TweenAlpha ones run, which is the fade.
  auto fly = [](ResultPopupUI& p, int entry, bool alpha) {
    eng::Object* o = p.StarGoTopObj[static_cast<size_t>(entry)].get();
    if (!o) return;
    o->SetActive(true);
    for (size_t i = 0; i < o->ComponentCount(); ++i)
      if (auto* t = dynamic_cast<eng::Tweener*>(o->ComponentAt(i)); t && (dynamic_cast<eng::TweenAlpha*>(t) != nullptr) == alpha) {
        t->SetEnabled(true);
        t->ResetToBeginning();
        t->PlayForward();
      }
  };
  // One step more than there are stars, because each step launches a star and lands the one before
  // it. With 2 stars, the first leaves at 0 s, it fades and the second leaves at 0.6 s, and the
  // second fades at 1.2 s, when the count reaches the total.
  for (int k = 0; k <= n; ++k) {
    // Copies the list, the helper and the numbers, since these locals are gone when the timer
    // fires.
    later(0.6f * static_cast<float>(k), [=](ResultPopupUI& p) {
      if (k < n) fly(p, flying[static_cast<size_t>(k)], false);     // this star sets off
      if (k > 0) fly(p, flying[static_cast<size_t>(k - 1)], true);  // the one before fades in the box
      if (k > 0) p.ShowStarBoxCount(total - n + k);
      if (k == n) p.SettingMapImg();
    });
  }
  // 0.3 s after the last landing, so the final count can be read first: 1.5 s in all for 2 stars.
  later(0.6f * static_cast<float>(n) + 0.3f, [reached](ResultPopupUI& p) {
    p.HideStarBoxCount();
    p.ActionMapImg(reached);
  });
}

eng::Routine ResultPopupUI::Co_UpdateScore() {
  const int score = GameManager::Instance()->miStageScore;
  int from = 0;
  // Sets the lower bound to ten to the power of digits minus two, which keeps the rolling figures
  // near the length of the real one. A score of 3500 has 4 digits and gives 100; 10 to 99 gives 1;
  // below 10 the bound stays 0.
  if (score >= 10) {
    int digits = 0;
    for (int v = score; v > 0; v /= 10) ++digits;
    from = 1;
    for (int i = 0; i < digits - 2; ++i) from *= 10;
  }
  // Counted with an integer: the same 51 figures every time (0 to 2.5 s in steps of 0.05).
  miScoreRollSteps = 0;
  for (int step = 0; step <= kScoreRollSteps; ++step) {
    SetText(oLab_Score, ScorePart::ScoreText(eng::Random::Presentation().Range(from, score + 1)));
    ++miScoreRollSteps;
    co_await eng::WaitForSeconds(0.01);
  }
  // The loop ends on a random figure, so the true score has to be written last.
  SetText(oLab_Score, ScorePart::ScoreText(score));
}

// Counts up in steps of 5 and ends on the exact target: 0 to 12 shows 0, 5, 10, 12. When `from` is
// not below `to`, the target is written at once.
eng::Routine ResultPopupUI::Co_UpdateGoldText(int from, int to) {
  for (int v = from; v < to; v += 5) {
    SetText(Label_RewardGold, std::to_string(v));
    co_await eng::WaitForSeconds(0.001);
  }
  SetText(Label_RewardGold, std::to_string(to));
}

// ---------------------------------------------------------------------------------------------
// Buttons

void ResultPopupUI::OnClick(eng::Object* o) {
  if (mbLeaving) return;
  GameManager* gm = GameManager::Instance();
  const std::string& n = o->Name();
  if (n == "BtnRetry") {
    stageflow::PlayEffect("Effect_ButtonNormal");
    // With no lives left mbLeaving stays false, so this popup can still be used once the
    // out-of-lives popup is gone.
    if (stageflow::Lives() <= 0) stageflow::OpenOutOfLivesPopup(GetObject());
    else ClickStartBtn();
  } else if (n == "BtnNext") {
    stageflow::PlayEffect("Effect_ButtonNormal");
    if (nowStageNo < gm->miMaxStageNo) {
      mbLeaving = true;
      // Copied before Close, so the call below does not depend on what closing does to the member.
      ResultCallback next = mNextCallBack;
      eng::Weak<ResultPopupUI> self(this);
      Close([self] {
        if (ResultPopupUI* p = self.get()) p->CB_Close();
      });
      if (next) next();
    } else {
      // After the last story stage "next" goes back to the lobby.
      ClickCloseButton();
    }
  } else if (n == "BtnLobby" || n == "BtnEpisode") {
    stageflow::PlayEffect("Effect_ButtonNormal");
    ClickCloseButton();
  } else if (n == "BtnClose") {
    stageflow::PlayEffect("Effect_ButtonCancel");
    ClickCloseButton();
  } else if (n == "Icon1" || n == "Icon2" || n == "Icon3") {
    // The last character of the name gives the index: "Icon1" is 0 and "Icon3" is 2.
    const int i = n.back() - '1';
    // A tap drops a chosen boost, chooses one that is in stock, or opens the shop for one that is
    // not. The flag set for the shop is handed to RefreshShoppedBoosts when UpdateData runs.
    if (Boost[i]) ChooseBoost(i, false);
    else if (gm->GetBoostNum(i) > 0) ChooseBoost(i, true);
    else {
      stageflow::OpenBoostShop(i);
      OpenBoostShop[i] = true;
    }
    stageflow::PlayEffect("Effect_ButtonNormal");
  } else if (n == "ADBtn_Move") {
    eng::Weak<ResultPopupUI> self(this);
    // One reward for each opening: Show clears LookAd_bool and the reward callback sets it.
    if (!LookAd_bool)
      AskForRewardedAdvert(AdmobManager::ADRewardType::COIN, false, [self] {
        if (ResultPopupUI* p = self.get()) p->CB_RefreshADUI_Move();
      });
  } else if (n == "ADBtn_Gold") {
    eng::Weak<ResultPopupUI> self(this);
    AskForRewardedAdvert(AdmobManager::ADRewardType::COIN, false, [self] {
      if (ResultPopupUI* p = self.get()) p->CB_RefreshADUI_Gold();
    });
  } else if (n == "ADBtn_Boost1") {
    eng::Weak<ResultPopupUI> self(this);
    if (!Boost[0])
      AskForRewardedAdvert(AdmobManager::ADRewardType::FailBoost, true, [self] {
        if (ResultPopupUI* p = self.get()) p->CB_RefeshADUI_Boost1();
      });
  } else if (n == "ADBtn") {
    stageflow::PlayEffect("Effect_ButtonNormal");
  }
  UIContainer::OnClick(o);
}

void ResultPopupUI::OnBackKey() {
  if (mbLeaving) return;
  ClickCloseButton();
}

void ResultPopupUI::UpdateData() {
  stagepopup::RefreshShoppedBoosts(BoostIcons, OpenBoostShop, Boost);
  UIContainer::UpdateData();
}

void ResultPopupUI::ResultSetAfterBuyBoost(int index) {
  // The boost arrays are used with indexes 0 to 2, so anything else is turned away before it
  // reaches them.
  if (index < 0 || index > 2) return;
  ChooseBoost(index, true);
  if (eng::Label* l = BoostIcons[index].count.get()) l->SetText(std::to_string(GameManager::Instance()->GetBoostNum(index)));
}

// The advert rewards.
void ResultPopupUI::CB_RefreshADUI_Move() {
  LookAd_bool = true;
  SetActive(AD_Look_Mark, false);
  SetActive(AD_LookComplete_Mark, true);
}

// Chooses the first boost without looking at the stock and notes that an advert paid for it.
// ClickStartBtn passes that note on with the choice.
void ResultPopupUI::CB_RefeshADUI_Boost1() {
  ChooseBoost(0, true);
  LookAd_Boost1_bool = true;
  SetActive(AD_Boost1_Btn, false);
}

void ResultPopupUI::CB_RefreshADUI_Gold() {
  // The gold figure doubles and what it shows lands in the player's coins at once: a story
  // stage credits no gold of its own, so a reward shown and not credited would be a reward lost.
  GameManager* gm = GameManager::Instance();
  // The old figure is kept as the start of the count. With PlusCoin at 50 it becomes 100, the
  // player's coins rise by 100 and the label rolls from 50 to 100.
  const int before = PlusCoin;
  PlusCoin *= 2;
  gm->SetiCoin(gm->GetiCoin() + PlusCoin);
  StartRoutine(Co_UpdateGoldText(before, PlusCoin), "UpdateGoldText");
  SetActive(ADGoldBtn, false);
}

void ResultPopupUI::SettingSpineCharacter() {
  if (auto* c = At<eng::SkeletonFigure>(BottomObj.get(), "Corwin")) c->SetAnimation(0, "happy", true);
  if (auto* s = At<eng::SkeletonFigure>(BottomObj.get(), "Silver")) s->SetAnimation(0, "happy2", true);
}

// Starts the stage over. The lives are checked before mbLeaving is set, so a refusal leaves the
// popup working. After that the life call and the boosts come before LoadGame, so the choice is in
// place when the stage loads.
void ResultPopupUI::ClickStartBtn() {
  if (mbLeaving) return;
  GameManager* gm = GameManager::Instance();
  if (stageflow::Lives() <= 0) {
    stageflow::PlayEffect("Effect_ButtonCancel");
    stageflow::OpenOutOfLivesPopup(GetObject());
    return;
  }
  mbLeaving = true;
  // The advert boost is used up here, at the retry, and not when the advert was watched; a player
  // who leaves instead keeps it.
  if (LookAd_Boost1_bool && gm->GetResult_BoostADTime() == 1) gm->SetResult_BoostADTime(0);
  stageflow::LifeCreateOrSpend(false);
  stagepopup::HandOverBoosts(*gm, Boost, LookAd_bool, LookAd_Boost1_bool);
  platform::Analytics::LogEvent("StageRetry", "StageID",
                                "StageID : " + std::to_string(nowStageNo) + "_" + TrueFalse(Boost[0]) + "_" +
                                    TrueFalse(Boost[1]) + "_" + TrueFalse(Boost[2]));
  gm->LoadGame();
  eng::Weak<ResultPopupUI> self(this);
  Close([self] {
    if (ResultPopupUI* p = self.get()) p->CB_Close();
  });
}

// The way out used by the close, lobby and back buttons, and by "next" after the last stage. The
// first call sets mbLeaving, so a second tap cannot run the callback again.
void ResultPopupUI::ClickCloseButton() {
  if (mbLeaving) return;
  mbLeaving = true;
  GameManager* gm = GameManager::Instance();
  eng::Weak<ResultPopupUI> self(this);
  Close([self] {
    if (ResultPopupUI* p = self.get()) p->CB_Close();
  });
  if (!mbClear)
    platform::Analytics::LogEvent("StageNoRetry", "StageID",
                                  "StageID : " + std::to_string(nowStageNo) + "_Gold : " + std::to_string(gm->GetiCoin()) +
                                      "_Flower : " + std::to_string(stageflow::Lives()));
  stageflow::CurtainComing(0, 4);
  // When Show was given no close callback, the way out leads to the lobby.
  if (!mCloseCallBack) mCloseCallBack = [gm] { gm->CB_ResultUI_GoLobby(); };
  // A local copy keeps the function alive while it runs, even if it destroys the popup that owns
  // the member.
  OptionCallback cb = mCloseCallBack;
  cb();
}

// The end of each exit, called when Close reports back. Routines and timers are stopped before the
// popup is hidden, so a late star or score step does not work on a closed popup.
void ResultPopupUI::CB_Close() {
  if (AdmobManager* ads = AdmobManager::Instance()) ads->ClearResultPopupObj();
  StopAllRoutines();
  CancelInvokes();
  GameManager* gm = GameManager::Instance();
  gm->HidePopup(GetObject());
  // Cleared only while it still points here, so that another result popup registered in the
  // meantime is not forgotten.
  if (gm->mResultPopupUI.get() == this) gm->mResultPopupUI = nullptr;
}
