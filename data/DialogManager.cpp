/*
 * Picks and shows talk lines, mostly those of a stage. SettingInGameMent sorts the table rows into
 * lists by occasion and must run before the talks that read them. Each talk is a routine that
 * draws a case, then calls CheckTalker and waits for as long as that returns true; a line goes
 * through ShowRow to ShowDialogBox, whose NoDialog timer hides the box. The routines share
 * chTalkIndex as their place in the talk, and flags and handles keep them from talking over one
 * another. Hooks, where set, stand in for the stage HUD and the lobby.
 */
#include "data/DialogManager.h"

#include <algorithm>

#include "core/GameManager.h"
#include "data/TableReader.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Tweener.h"
#include "engine/Widgets.h"
#include "lobby/LobbyTalk.h"
#include "stage/CharacterSpineController.h"
#include "stage/FieldUI.h"

eng::Weak<DialogManager> DialogManager::sInstance;
DialogManager::GameHooks DialogManager::sGameHooks;
std::function<bool(TalkSituation, int)> DialogManager::sLobbyTalker;
std::function<void()> DialogManager::sLobbyAllStop;

namespace {

constexpr const char* kNone = "none";

// What the talk reaches of the stage HUD, used only where the HUD offers it.
template <class F>
eng::Object* HudTalkBox(F* field) {
  if constexpr (requires { field->LeftTalkBox; }) {
    auto& box = field->LeftTalkBox;
    if constexpr (std::is_pointer_v<std::remove_reference_t<decltype(box)>>) return box;
    else if constexpr (requires { box.get(); }) return box.get();
  }
  return field ? field->GetObject()->Find("LeftTalkBox") : nullptr;
}
template <class F>
void HudMotion(F* field, const std::string& motion) {
  if constexpr (requires { field->characterSpineController->SettingMotion(motion); }) {
    if (field->characterSpineController) field->characterSpineController->SettingMotion(motion);
  }
}
template <class F>
float HudMissionState(F* field) {
  if constexpr (requires { field->CheckNowMissionState(); }) return static_cast<float>(field->CheckNowMissionState());
  return 0.f;
}
template <class F>
void HudHideComboText(F* field) {
  if constexpr (requires { field->HideComboText(); }) field->HideComboText();
}
template <class G>
int StageMoveBudget(G* gm) {
  if constexpr (requires { gm->GetMoveCount(); }) return gm->GetMoveCount();
  return gm->miMoveCount;
}

FieldUI* GameHud() {
  // Outside the Game scene there is no HUD to reach, and the callers take null as nothing to do.
  if (eng::Engine::Current().ActiveSceneName() != "Game") return nullptr;
  return GameManager::Instance()->Field();
}

// A random case below `count` (0 when there are none).
int DrawCase(int count) { return count > 0 ? eng::Random::Gameplay().Range(0, count) : 0; }

void RewindTweens(eng::Object* box) {
  if (!box) return;
  std::vector<eng::Tweener*> tweens;
  box->GetComponentsInChildren<eng::Tweener>(tweens, true);
  for (eng::Tweener* t : tweens) t->ResetToBeginning();
}

}  // namespace

const char* TalkSituationName(TalkSituation s) {
  switch (s) {
    case TalkSituation::Lobby_In_Entrance: return "Lobby_In_Entrance";
    case TalkSituation::Lobby_In_StageClear: return "Lobby_In_StageClear";
    case TalkSituation::Lobby_In_StageFail: return "Lobby_In_StageFail";
    case TalkSituation::Lobby_In_ChapterClear: return "Lobby_In_ChapterClear";
    case TalkSituation::Game_In_Entrance: return "Game_In_Entrance";
    case TalkSituation::Game_In_FiveMove: return "Game_In_FiveMove";
    case TalkSituation::Game_In_Combo: return "Game_In_Combo";
    case TalkSituation::Game_In_Wait_Cheer: return "Game_In_Wait_Cheer";
    case TalkSituation::Game_In_Wait_Help: return "Game_In_Wait_Help";
  }
  return "";
}

DialogManager* DialogManager::Instance() {
  if (!sInstance) {
    if (DialogManager* found = eng::FindObjectOfType<DialogManager>()) sInstance = found;
  }
  if (!sInstance) sInstance = eng::Object::Create("DialogManager")->AddComponent<DialogManager>();
  return sInstance.get();
}

bool DialogManager::Exists() { return static_cast<bool>(sInstance); }

void DialogManager::Awake() {
  if (!GetObject()->Parent()) GetObject()->DontDestroyOnLoad();
}

void DialogManager::OnApplicationQuit() { sInstance.reset(); }

// ---- building the stage's talk ----------------------------------------------------------------

void DialogManager::ResetGameDefaultMent() {
  gameMent_Start.clear();
  gameMent_Combo.clear();
  gameMent_FiveMove.clear();
  gameMent_WaitCheer.clear();
  gameMent_WaitHelp.clear();
  Default_GameData.clear();
}

void DialogManager::InitGameDefaultMent() {
  // Draws 0 or 1, the upper bound being left out. Only rows with that PlayerNum are kept below, so
  // a stage's default lines all belong to one character.
  nowCharacterNum = eng::Random::Gameplay().Range(0, 2);
  Default_GameData.clear();
  if (TableReader::instance)
    for (auto& r : TableReader::instance->GetAllGameDefaultMent())
      if (r->StageNum == 0) Default_GameData.push_back(r);
  // The order matters twice: CheckListTalker expects the rows of one case side by side, and the
  // count below is taken from the last row of each list. Rows with an equal Index keep their table
  // order.
  std::stable_sort(Default_GameData.begin(), Default_GameData.end(),
                   [](const auto& a, const auto& b) { return a->Index < b->Index; });
  for (const DefaultRow& r : Default_GameData) {
    if (r->PlayerNum != nowCharacterNum) continue;
    std::vector<DefaultRow>* list = nullptr;
    int* count = nullptr;
    if (r->StartMent == 1) list = &gameMent_Start, count = &game_StartMentNum;
    else if (r->ComboMent == 1) list = &gameMent_Combo, count = &game_ComboMentNum;
    else if (r->FiveMoveMent == 1) list = &gameMent_FiveMove, count = &game_FiveMoveMentNum;
    else if (r->WaitCheerMent == 1) list = &gameMent_WaitCheer, count = &game_WaitCheerMentNum;
    else if (r->WaitHelpMent == 1) list = &gameMent_WaitHelp, count = &game_WaitHelpMentNum;
    if (!list) continue;
    // The last row sets the count, so case numbers must start at 0 and rise with Index: cases 0,
    // 0, 1, 2 give 3, and DrawCase then picks 0 to 2.
    list->push_back(r);
    *count = r->CaseNum + 1;
  }
}

void DialogManager::ResetInGameMent() {
  GameTalkData.clear();
  beforMissionTalk.clear();
  playMoveTalk.clear();
  beforFinaleTalk.clear();
  resultTalk.clear();
  stateValue = {false, false};
  chTalkIndex = 0;
  playMoveTalkCount = 0;
  ResetGameDefaultMent();
}

void DialogManager::SettingInGameMent() {
  ResetInGameMent();
  InitGameDefaultMent();
  std::vector<StoryRow> all;
  if (TableReader::instance) all = TableReader::instance->GetAllInGameMent();
  std::stable_sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a->Index < b->Index; });
  const int stage = GameManager::Instance()->miStageNo;
  for (const StoryRow& r : all)
    if (r->StageNum == stage) GameTalkData.push_back(r);
  for (const StoryRow& r : GameTalkData) {
    if (r->BeforeMission == 1) {
      stateValue[0] = true;
      beforMissionTalk.push_back(r);
    } else if (r->MoveMent == 1) {
      playMoveTalk.push_back(r);
      // Counts the rows read and is not lowered as CheckTalker uses them up, so it still tells
      // later that the stage had move rows.
      ++playMoveTalkCount;
    } else if (r->BeforeFinale == 1) {
      stateValue[1] = true;
      beforFinaleTalk.push_back(r);
    } else if (r->Result == 1) {
      resultTalk.push_back(r);
    }
  }
  // A stage without a result line gets one at random from the general rows, those of stage 0.
  // GameTalkData is reused for them and no longer holds the stage's rows; the queues filled above
  // are not affected.
  if (resultTalk.empty()) {
    GameTalkData.clear();
    for (const StoryRow& r : all)
      if (r->StageNum == 0) GameTalkData.push_back(r);
    if (GameTalkData.empty()) {
      eng::LogOnce(eng::LogLevel::Warning, "Stage talk table has no general rows; no result line");
    } else {
      resultTalk.push_back(GameTalkData[static_cast<size_t>(DrawCase(static_cast<int>(GameTalkData.size())))]);
    }
  }
}

void DialogManager::GameResetDialogData() {
  // The five-move talk leaves playingDialog set once it has spoken, and this clears it. The
  // handles below are emptied without a StopRoutine; stopping a talk that still runs is the job of
  // GameAllStopDialog.
  playingDialog = waitDialog = fiveMoveDialog = chainGimDialog = false;
  intro_Talk = fiveMove_Talk = Wait_Talk = chain_Talk = {};
  playingCombo = false;
}

std::deque<DialogManager::StoryRow>* DialogManager::GetGameTalkData(int caseNum) {
  switch (caseNum) {
    case 1: return &beforMissionTalk;
    case 2: return &beforFinaleTalk;
    case 3: return &resultTalk;
    default: return nullptr;
  }
}

// ---- lines ----------------------------------------------------------------------------------

void DialogManager::ShowRow(TalkSituation sit, const std::string& motion, const std::string& line) {
  if (sGameHooks.playMotion) sGameHooks.playMotion(motion);
  else if (FieldUI* hud = GameHud()) HudMotion(hud, motion);
  ShowDialogBox(sit, true, line);
  ++chTalkIndex;
  // FiveMoves_Box compares this count before and after its loop to learn whether anything was
  // said.
  ++linesShown_;
}

bool DialogManager::CheckListTalker(TalkSituation sit, const std::vector<DefaultRow>& list, int cNum) {
  // Index 0 means the talk has just begun: the first row of the case is searched for and its
  // position kept. True asks the routine to wait and call again. With rows of cases 0, 0, 1, 1 and
  // case 1 drawn, it finds position 2, shows that row and leaves the index at 3.
  if (chTalkIndex == 0) {
    auto it = std::find_if(list.begin(), list.end(), [&](const DefaultRow& r) { return r->CaseNum == cNum; });
    // A case with no row, or whose first row names no speaker, has nothing to show: it ends.
    if (it == list.end() || (*it)->NameLeft == kNone) return false;
    chTalkIndex = static_cast<int>(it - list.begin());
    ShowRow(sit, (*it)->MotionLeft, (*it)->Line);
    return true;
  }
  if (chTalkIndex >= static_cast<int>(list.size())) return false;
  const DefaultRow& r = list[static_cast<size_t>(chTalkIndex)];
  if (r->CaseNum != cNum || r->NameLeft == kNone) return false;
  // In the same example position 3 is shown here. False then ends the talk without a further wait,
  // and NoDialog hides the box later, so a case shows two lines at most.
  ShowRow(sit, r->MotionLeft, r->Line);
  return false;
}

bool DialogManager::CheckTalker(TalkSituation sit, int cNum) {
  switch (sit) {
    case TalkSituation::Game_In_Entrance: return CheckListTalker(sit, gameMent_Start, cNum);
    case TalkSituation::Game_In_FiveMove: return CheckListTalker(sit, gameMent_FiveMove, cNum);
    case TalkSituation::Game_In_Combo: return CheckListTalker(sit, gameMent_Combo, cNum);
    case TalkSituation::Game_In_Wait_Cheer:
    case TalkSituation::Game_In_Wait_Help: {
      const bool help = sit == TalkSituation::Game_In_Wait_Help;
      // The stage's own move rows come first; a row that names no left speaker is dropped.
      while (!playMoveTalk.empty() && playMoveTalk.front()->NameLeft == kNone) playMoveTalk.pop_front();
      if (!playMoveTalk.empty()) {
        // Taken as a copy, since pop_front destroys the queue's element before the row is shown.
        const StoryRow f = playMoveTalk.front();
        // The help talk leaves a two-speaker row to the cheer talk, and ends.
        if (help && chTalkIndex == 0 && f->NameRight != kNone) return false;
        playMoveTalk.pop_front();
        ShowRow(sit, f->MotionLeft, f->Line);
        // True brings the routine back, so one talk goes on through the queued rows, a line per
        // wait, until none is left.
        return true;
      }
      // Past the first line, a stage that had move rows adds no default line.
      const bool onlyFirst = playMoveTalkCount > 0;
      // With two move rows, the third call comes with index 2 and count 2 and ends here. The next
      // talk begins at index 0 and may go on to the default lines.
      if (chTalkIndex > 0 && onlyFirst) return false;
      return CheckListTalker(sit, help ? gameMent_WaitHelp : gameMent_WaitCheer, cNum);
    }
    default:
      return sLobbyTalker ? sLobbyTalker(sit, cNum) : false;
  }
}

void DialogManager::ShowDialogBox(TalkSituation tmpState, bool rightTrue, const std::string& talkStr) {
  const std::string name = TalkSituationName(tmpState);
  const std::string scene = eng::Engine::Current().ActiveSceneName();
  auto show = [&](eng::Object* box) {
    if (!box) return;
    NowLabel = box;
    // Switched off first so that a box still showing an earlier line is activated afresh.
    box->SetActive(false);
    box->SetActive(true);
    if (eng::Object* labelObj = box->Find("Label"))
      if (auto* label = labelObj->GetComponent<eng::Label>()) label->SetText(talkStr);
  };
  if (name.find("Lobby_") != std::string::npos && scene == "Lobby") {
    // The earlier line's timer would otherwise hide the new line before its time.
    if (LiveTimeDialog) StopRoutine(LiveTimeDialog);
    eng::Object* box = nullptr;
    if (eng::Object* lobby = eng::Object::FindGlobal("UI Root/LobbyUI"))
      box = lobby->Find(rightTrue ? "LeftTalkBox" : "RightTalkBox");
    show(box);
    lastShownLine = talkStr;
    LiveTimeDialog = StartRoutine(NoDialog(NowLabel));
  } else if (name.find("Game_") != std::string::npos && scene == "Game") {
    if (LiveTimeDialog) StopRoutine(LiveTimeDialog);
    if (rightTrue) {
      eng::Object* box = sGameHooks.talkBox ? sGameHooks.talkBox() : nullptr;
      if (!sGameHooks.talkBox)
        if (FieldUI* hud = GameHud()) box = HudTalkBox(hud);
      show(box);
      lastShownLine = talkStr;
    }
    LiveTimeDialog = StartRoutine(NoDialog(NowLabel));
  }
}

eng::Routine DialogManager::NoDialog(eng::Weak<eng::Object> box) {
  co_await eng::WaitForSeconds(NoShowTime);
  if (box) {
    box->SetActive(false);
    RewindTweens(box.get());
  }
}

void DialogManager::StopDialogBox() {
  if (!LiveTimeDialog) return;
  auto hide = [&](eng::Object* box) {
    if (!box || !box->ActiveSelf()) return;
    NowLabel = box;
    RewindTweens(box);
    StopRoutine(LiveTimeDialog);
    box->SetActive(false);
  };
  const std::string scene = eng::Engine::Current().ActiveSceneName();
  if (scene == "Lobby") {
    if (eng::Object* lobby = eng::Object::FindGlobal("UI Root/LobbyUI")) {
      hide(lobby->Find("LeftTalkBox"));
      hide(lobby->Find("RightTalkBox"));
    }
  } else if (scene == "Game") {
    eng::Object* box = sGameHooks.talkBox ? sGameHooks.talkBox() : nullptr;
    if (!sGameHooks.talkBox)
      if (FieldUI* hud = GameHud()) box = HudTalkBox(hud);
    hide(box);
  }
}

// ---- the in-game talks ----------------------------------------------------------------------

void DialogManager::Game_StartTalk() { intro_Talk = StartRoutine(Intro_Box(), "Intro_Box"); }

eng::Routine DialogManager::Intro_Box() {
  if (playingDialog || waitDialog) co_return;
  playingDialog = true;
  chTalkIndex = 0;
  const int c = DrawCase(game_StartMentNum);
  while (CheckTalker(TalkSituation::Game_In_Entrance, c)) co_await eng::WaitForSeconds(NoShowTime);
  playingDialog = false;
  intro_Talk = {};
}

void DialogManager::StartFiveMove() { fiveMove_Talk = StartRoutine(FiveMoves_Box(), "FiveMoves_Box"); }

eng::Routine DialogManager::FiveMoves_Box() {
  if (playingDialog || fiveMoveDialog || GameManager::Instance()->mgamestate == GameState::Finale) {
    // This very routine is the one the handle will name; the older copy is what stops here.
    if (fiveMove_Talk) StopRoutine(fiveMove_Talk);
    co_return;
  }
  // The five-move talk takes precedence over a combo line: that one is cut off, its box first, and
  // its handle emptied.
  if (chain_Talk) {
    StopDialogBox();
    StopRoutine(chain_Talk);
    chain_Talk = {};
  }
  if (Wait_Talk) co_return;
  chTalkIndex = 0;
  fiveMoveDialog = true;
  playingDialog = true;
  const int c = DrawCase(game_FiveMoveMentNum);
  const int before = linesShown_;
  while (CheckTalker(TalkSituation::Game_In_FiveMove, c)) co_await eng::WaitForSeconds(NoShowTime);
  fiveMoveDialog = false;
  // Once the partner has spoken of the last moves it stays quiet for the rest of the stage; a
  // case with nothing to say leaves the other talks free.
  if (linesShown_ == before) playingDialog = false;
  fiveMove_Talk = {};
}

int DialogManager::ComboTier(int c) {
  if (c >= 3 && c <= 5) return 0;
  if (c >= 6 && c <= 8) return 1;
  if (c > 8) return 2;
  return -1;
}

void DialogManager::CheckChainGimmic() {
  GameManager* gm = GameManager::Instance();
  const int tier = ComboTier(gm->chainGimCount);
  if (tier >= 0) chain_Talk = StartRoutine(ChainGimmicTalk(tier));
  // Cleared after the tier is taken, whether or not a talk starts, so the next chain is counted
  // from zero.
  gm->chainGimCount = 0;
}

eng::Routine DialogManager::ChainGimmicTalk(int gimmicChain) {
  if (playingDialog || fiveMoveDialog || chainGimDialog || (waitDialog && Wait_Talk)) {
    GameManager::Instance()->chainGimCount = 0;
    co_return;
  }
  chainGimDialog = true;
  chTalkIndex = 0;
  // Splits the cases evenly among three tiers and leaves out any remainder. Seven cases give t =
  // 2, so tier 1 starts at 2 and draws case 2 or 3. With fewer than three cases t is 0 and each
  // tier uses case 0.
  const int t = game_ComboMentNum / 3;
  const int lo = t * gimmicChain;
  const int c = t > 0 ? eng::Random::Gameplay().Range(lo, lo + t) : lo;
  while (CheckTalker(TalkSituation::Game_In_Combo, c)) co_await eng::WaitForSeconds(NoShowTime);
  chTalkIndex = 0;
  chainGimDialog = false;
}

int DialogManager::IdleInterval(int total) {
  // The result is the number of used moves from one idle talk to the next: 15% of the total,
  // rounded down, and at least 1 for a positive total. A total of 30 gives 4 and one of 6 gives 1.
  // Zero means there is no interval, and the caller must not divide by it.
  if (total <= 0) return 0;
  if (total <= 6) return 1;
  return static_cast<int>(total * 0.15);
}

void DialogManager::StartFieldTalk() {
  // While an idle talk runs, Wait_Talk must keep naming it, or StopWaitTalk could not stop it. A
  // second routine would end at once but take over the handle.
  if (waitDialog) return;
  Wait_Talk = StartRoutine(CheckFiedlTalk1(), "CheckFiedlTalk1");
}

eng::Routine DialogManager::CheckFiedlTalk1() {
  if (playingDialog || fiveMoveDialog || waitDialog) co_return;
  GameManager* gm = GameManager::Instance();
  const int total = sGameHooks.totalMoves ? sGameHooks.totalMoves() : StageMoveBudget(gm);
  const int left = gm->miMoveCount;
  const int used = std::abs(total - left);
  const int b = IdleInterval(total);
  // A talk comes only when the used moves are a multiple of the interval. With 30 moves and 22
  // left, 8 are used and 8 % 4 is 0, so it goes on; with 21 left, 9 % 4 is 1 and it ends. For an
  // interval of 0 the remainder is not taken, and only zero used moves pass.
  if (b == 0 ? used != 0 : used % b != 0) {
    waitDialog = false;
    co_return;
  }
  waitDialog = true;
  chTalkIndex = 0;
  float m = 0.f;
  if (sGameHooks.missionState) m = sGameHooks.missionState();
  else if (FieldUI* hud = GameHud()) m = HudMissionState(hud);
  const float r = total != 0 ? static_cast<float>(left / total) : 0.f;
  const TalkSituation sit = m >= r ? TalkSituation::Game_In_Wait_Cheer : TalkSituation::Game_In_Wait_Help;
  const int c = DrawCase(sit == TalkSituation::Game_In_Wait_Cheer ? game_WaitCheerMentNum : game_WaitHelpMentNum);
  while (CheckTalker(sit, c)) co_await eng::WaitForSeconds(NoShowTime);
  chTalkIndex = 0;
  waitDialog = false;
}

// ---- stopping -------------------------------------------------------------------------------

void DialogManager::StopTalkBox() {
  if (intro_Talk) {
    StopRoutine(intro_Talk);
    StopRoutine("Intro_Box");
    intro_Talk = {};
  }
  if (fiveMove_Talk) {
    StopRoutine(fiveMove_Talk);
    StopRoutine("FiveMoves_Box");
    fiveMove_Talk = {};
  }
  StopDialogBox();
}

void DialogManager::StopWaitTalk() {
  if (!Wait_Talk) return;
  StopDialogBox();
  StopRoutine(Wait_Talk);
  Wait_Talk = {};
  // The stopped routine does not reach its own end, where this flag is cleared; left set, it would
  // turn away every later idle talk.
  waitDialog = false;
}

void DialogManager::stopChainTalk() {
  if (!chain_Talk) return;
  StopDialogBox();
  StopRoutine(chain_Talk);
  chain_Talk = {};
  GameManager::Instance()->chainGimCount = 0;
  if (sGameHooks.hideComboText) sGameHooks.hideComboText();
  else if (FieldUI* hud = GameHud()) HudHideComboText(hud);
  playingCombo = false;
  // Cleared by hand because the routine was cut off before it could do so; ChainGimmicTalk refuses
  // to start while this is set.
  chainGimDialog = false;
}

void DialogManager::GameAllStopDialog() {
  StopTalkBox();
  StopWaitTalk();
  stopChainTalk();
}

void DialogManager::ChangeSceneStopTalk() {
  // The active scene decides whose talk is stopped, so the call has to come while the scene being
  // left is still the active one.
  const std::string scene = eng::Engine::Current().ActiveSceneName();
  if (scene == "Lobby") {
    if (sLobbyAllStop) sLobbyAllStop();
    else if (LobbyTalk* talk = LobbyTalk::Current()) talk->AllStopDialog();
  } else if (scene == "Game") {
    GameAllStopDialog();
  }
  if (scene == "Lobby" || scene == "Game") {
    // StopDialogBox stops the timer only when it finds a box showing. This stops it in any case,
    // so it does not run on past the scene change.
    if (LiveTimeDialog) StopRoutine(LiveTimeDialog);
    LiveTimeDialog = {};
  }
}
