/*
 * Runs a test panel that jumps to chapters and stages, grants coins and stars, and switches
 * boosts. OnClick turns a button name into request fields such as chNum, stageNum or goStageNum,
 * calls the operation that reads them, and clears them afterwards so that the next tap starts
 * clean. In those fields zero means "not requested". Operations that load a scene are preceded by
 * Leave, which closes the panel, while the other buttons keep it open and refresh its state line.
 */
#include "core/EpContoller.h"

#include <algorithm>
#include <string>

#include "core/EncryptedPlayerPrefs.h"
#include "core/GameLanguage.h"
#include "core/GameManager.h"
#include "core/PopupLayoutTypes.h"
#include "core/PopupServices.h"
#include "core/DebugTools.h"
#include "data/DialogManager.h"
#include "data/TableReader.h"
#include "engine/Log.h"
#include "engine/Widgets.h"
#include "lobby/LobbyTalk.h"
#include "lobby/LobbyUI.h"

namespace {

bool InScene(const char* name) { return eng::Engine::Current().ActiveSceneName() == name; }

// At least 1 even without a table, so the upper limit of the chapter buttons does not fall below
// their lower limit.
int ChapterCount() { return TableReader::instance ? std::max(1, TableReader::instance->allChapterCnt) : 1; }

}  // namespace

void EpContoller::Start() {
  // Under the persistent popup root the panel survives scene loads; made elsewhere, it is kept.
  if (!GetObject()->Parent()) GetObject()->DontDestroyOnLoad();
  Boost_LineBomb = Boost_Bomb = Boost_ColorBomb = false;
  UIContainer::Start();
  SetChildBtn(GetObject()->Find("Popup"));
  // A tap on the dim around the panel is taken and does nothing.
  SetBtnObject(GetObject()->Find("Dim"));
  GameManager* gm = GameManager::Instance();
  // Both selections start at 1 or more, because ChangeEp and ClearStage treat 0 as no request.
  panelChapter_ = std::max(1, gm->GetInt_ChapterNumber());
  panelStage_ = std::max(1, gm->GetiClearLevel());
  if (eng::Object* t = GetObject()->Find("Popup/Title"))
    if (auto* l = t->GetComponent<eng::Label>()) l->SetText("Test panel");
  UpdateStateLine();
}

void EpContoller::UpdateStateLine() {
  GameManager* gm = GameManager::Instance();
  // Indexed by boostChoice_, so the order and the count must match the cycle of five in OnClick.
  const char* boosts[] = {"none", "line bomb", "bomb", "colour bomb", "all three"};
  const std::string line = "chapter " + std::to_string(panelChapter_) + "   stage " + std::to_string(panelStage_) +
                           "   boosts: " + boosts[boostChoice_] + "\ncoins " + std::to_string(gm->GetiCoin()) +
                           "   stars " + std::to_string(gm->GetStarBoxCount()) + "   cleared " +
                           std::to_string(gm->GetiClearLevel()) + "   language " + gm->mCountryStr;
  if (eng::Object* s = GetObject()->Find("Popup/State"))
    if (auto* l = s->GetComponent<eng::Label>()) l->SetText(line);
}

// ---- the operations -------------------------------------------------------------------------

void EpContoller::ResetTalk() {
  // Each scene has its own dialog owner, so the active scene decides which one is stopped. In
  // other scenes nothing happens.
  if (InScene("Lobby")) {
    if (LobbyTalk* t = LobbyTalk::Current()) t->AllStopDialog();
  } else if (InScene("Game")) {
    if (DialogManager::Exists()) DialogManager::Instance()->GameAllStopDialog();
  }
}

void EpContoller::ChangeEp() {
  if (!activateController || chNum == 0) {
    eng::LogInfo("EpController No Action");
    return;
  }
  GameManager* gm = GameManager::Instance();
  // The chapter is stored before the lobby loads, so the lobby comes up with the new number in
  // place.
  gm->SetInt_ChapterNumber(chNum);
  ResetTalk();
  gm->LoadLobby();
}

// Serves two requests. With activateClearController set, stageNum becomes the cleared level and
// the lobby loads; for example 12 sets both the cleared level and the recent stage to 12.
// Otherwise a stage is opened for play, a normal one from goStageNum or an extra one from
// ExtraStageNum.
void EpContoller::ClearStage() {
  GameManager* gm = GameManager::Instance();
  if (activateClearController) {
    if (stageNum == 0) return;
    gm->nowGameType = StageValues::GameType::Normal;
    gm->miStageNo = stageNum;
    gm->SetiClearLevel(stageNum);
    gm->SetRecentStageNum(stageNum);
    ResetTalk();
    gm->LoadLobby();
    return;
  }
  auto closeOpenPopup = [gm] {
    // A count of 1 means that just the main screen is left on the stack, and that one must stay.
    if (gm->GetCountUIFocusStack() > 1) gm->HidePopup();
  };
  // A leftover stageNum would block this branch, which is why OnClick zeroes it before asking for
  // play.
  if (stageNum == 0 && goStageNum != 0) {
    gm->nowGameType = StageValues::GameType::Normal;
    gm->miStageNo = goStageNum;
    ResetTalk();
    closeOpenPopup();
    // The boosts go to the manager before LoadGame. The extra-stage branch leaves the manager's
    // boosts as they are.
    gm->BoostOne = Boost_LineBomb;
    gm->BoostTwo = Boost_Bomb;
    gm->BoostThree = Boost_ColorBomb;
    gm->LoadGame();
  } else if (ExtraStageNum != 0) {
    ResetTalk();
    // Extra stages are numbered after the normal ones: with 300 normal stages, extra stage 1
    // becomes 301.
    gm->miExtraStageNo = ExtraStageNum + gm->miMaxStageNo;
    gm->nowGameType = StageValues::GameType::Type1;
    closeOpenPopup();
    gm->LoadGame();
  }
}

// Applies all four request fields on each call, so fields that are not wanted must be 0.
void EpContoller::GetCoin_Star() {
  GameManager* gm = GameManager::Instance();
  // The deduction stops at zero before the gain is added: 400 coins minus 1000 leaves 0, not -600.
  gm->SetiCoin(std::max(0, gm->GetiCoin() - minusCoin));
  gm->SetiCoin(gm->GetiCoin() + getCoin);
  gm->SetStarBoxCount(gm->GetStarBoxCount() + getStar);
  // Without a table the count is 0, so no reward key is written.
  const int chapters = TableReader::instance ? TableReader::instance->allChapterCnt : 0;
  if (getEpReward != 0 && getEpReward <= chapters)
    EncryptedPlayerPrefs::SetInt("Chapter_" + std::to_string(getEpReward) + "_Reward", 1);
  if (InScene("Lobby"))
    if (LobbyUI* lobby = gm->mLobbyUI.get()) lobby->UpdateText();
}

void EpContoller::Change_Language() {
  struct Choice {
    bool* flag;
    LanguageType type;
    const char* log;
  };
  const Choice order[] = {{&Korean, LanguageType::Korean, "다시 읽음 한글"},
                          {&Japanese, LanguageType::Japanese, "다시 읽음 일어"},
                          {&English, LanguageType::English, "다시 읽음 영어"},
                          {&Spanish, LanguageType::Spanish, "다시 읽음 스페인어"},
                          {&French, LanguageType::French, "다시 읽음 프랑스어"}};
  const Choice* chosen = nullptr;
  // The first raised flag in list order wins and is the one that gets lowered. If two are up, the
  // second waits for the next call.
  for (const Choice& c : order)
    if (*c.flag) {
      chosen = &c;
      break;
    }
  if (!chosen) {
    eng::LogInfo("No Action");
  } else {
    *chosen->flag = false;
    // Stored, tables and partner lines read again, every open screen re-texted.
    SwitchGameLanguage(chosen->type);
    eng::LogInfo(chosen->log);
  }
  // The current screen's texts: the lobby's, or the stage screen's (the main screen at the bottom
  // of the focus stack).
  GameManager* gm = GameManager::Instance();
  // Runs even when no flag was raised, so the current screen is re-texted either way.
  if (InScene("Lobby")) {
    if (LobbyUI* lobby = gm->mLobbyUI.get()) lobby->Localizing_Funtion();
  } else if (InScene("Game") && !gm->mUIFocusStack.empty()) {
    if (eng::Object* screen = gm->mUIFocusStack.front().get())
      if (auto* c = screen->GetComponent<UIContainer>()) c->ChangeLanguage();
  }
}

// ---- the panel's controls -------------------------------------------------------------------

void EpContoller::OnClick(eng::Object* o) {
  GameManager* gm = GameManager::Instance();
  const std::string& n = o->Name();
  PopupPlayEffect("Effect_ButtonNormal");
  // The four step buttons keep the selections within 1 and the last chapter or stage. They change
  // just the panel's own numbers; game state moves when a Go, Clear or Play button is tapped.
  if (n == "ChDown") panelChapter_ = std::max(1, panelChapter_ - 1);
  else if (n == "ChUp") panelChapter_ = std::min(ChapterCount(), panelChapter_ + 1);
  else if (n == "StDown") panelStage_ = std::max(1, panelStage_ - 1);
  else if (n == "StUp") panelStage_ = std::min(std::max(1, gm->miMaxStageNo), panelStage_ + 1);
  else if (n == "BoostToggle") {
    // Steps through 0 to 4 and back to 0. Choice 2 raises the bomb flag alone, choice 4 raises all
    // three.
    boostChoice_ = (boostChoice_ + 1) % 5;
    Boost_LineBomb = boostChoice_ == 1 || boostChoice_ == 4;
    Boost_Bomb = boostChoice_ == 2 || boostChoice_ == 4;
    Boost_ColorBomb = boostChoice_ == 3 || boostChoice_ == 4;
  } else if (n == "ChGo") {
    activateController = true;
    chNum = panelChapter_;
    // The panel survives scene loads, so it has to be closed here or it would stay open over the
    // lobby. The return skips the state line and the base handler, as the panel is on its way out.
    Leave();
    ChangeEp();
    activateController = false;
    return;
  } else if (n == "StClear") {
    activateClearController = true;
    stageNum = panelStage_;
    Leave();
    ClearStage();
    activateClearController = false;
    stageNum = 0;
    return;
  } else if (n == "PlayStage" || n == "PlayExtra") {
    activateClearController = false;
    stageNum = 0;
    // One of the two numbers is set and the other is 0, which selects the branch in ClearStage.
    // The extra button opens extra stage 1 whatever stage the panel shows.
    goStageNum = n == "PlayStage" ? panelStage_ : 0;
    ExtraStageNum = n == "PlayExtra" ? 1 : 0;
    Leave();
    ClearStage();
    goStageNum = ExtraStageNum = 0;
    return;
  } else if (n == "Tutorial") {
    // The panel's stage, opened with its stage tutorial shown.
    activateClearController = false;
    stageNum = ExtraStageNum = 0;
    goStageNum = panelStage_;
    // Set before ClearStage, because that call starts loading the game.
    gm->mTutorialOnStart = panelStage_;
    Leave();
    ClearStage();
    goStageNum = 0;
    return;
  } else if (n == "CoinMinus" || n == "CoinPlus" || n == "StarPlus" || n == "EpReward") {
    // One button fills one field: with CoinPlus, getCoin is 1000 and the other three are 0.
    minusCoin = n == "CoinMinus" ? 1000 : 0;
    getCoin = n == "CoinPlus" ? 1000 : 0;
    getStar = n == "StarPlus" ? 10 : 0;
    getEpReward = n == "EpReward" ? panelChapter_ : 0;
    GetCoin_Star();
    minusCoin = getCoin = getStar = getEpReward = 0;
  } else if (n == "ResetTalk") {
    ResetTalk();
  } else if (n == "Language") {
    gm->ShowLanguagePopup();
  } else if (n == "BtnClose") {
    Leave();
    return;
  }
  // Reached by the buttons that leave the panel open, after their change, so the line shows the
  // new values.
  UpdateStateLine();
  UIContainer::OnClick(o);
}

void EpContoller::OnBackKey() {
  Leave();
  UIContainer::OnBackKey();
}

void EpContoller::Leave() {
  // Makes a repeated call harmless once closing has begun, for example a back key pressed after a
  // button that already left.
  if (mbClose) return;
  // The callback may run after the panel is gone, so it holds a weak reference and does nothing if
  // that is empty. It names this panel's object, so that another popup opened meanwhile is not the
  // one hidden.
  eng::Weak<EpContoller> self(this);
  Close([self] {
    if (EpContoller* p = self.get()) GameManager::Instance()->HidePopup(p->GetObject());
  });
}

// ---- the Show entry and the layout type ----------------------------------------------------

EpContoller* PopupPart::ShowEpController() {
  // Callers have to accept null, which is the result in any build that is not a debug build.
  if (!Debugtt::isDebugBuild()) return nullptr;  // a player never sees the panel
  return ShowFromTemplate<EpContoller>(PopupTemplate::Panel_EpController, ShowOrder::ShowThenPush,
                                       [](EpContoller& p) { p.ShowInit(0, true); });
}

void RegisterEpControllerLayoutType() { RegisterContainerLayout<EpContoller>("EpContoller"); }
