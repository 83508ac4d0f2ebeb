/*
 * Chooses and plays the short talk the characters hold when the player enters the lobby.
 * SettingLobbyMent loads and sorts the table rows, then StartLobby runs a routine that starts
 * LobbyDailyDialog, which picks a situation and a case and shows its lines through CheckTalker and
 * ShowDialogBox. The data must be loaded before the talk starts, or there is no case to find.
 * Boolean flags record which talk is running and routine names serve as the keys for stopping it,
 * so the stop methods must keep both in step.
 */
#include "lobby/LobbyTalk.h"

#include <algorithm>

#include "core/GameManager.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Tweener.h"
#include "engine/Widgets.h"
#include "lobby/LobbyGlue.h"
#include "lobby/LobbyUI.h"

// ---------------------------------------------------------------------------------------------
// Talk box tween reset

void DailyDialogTweenReset::tweenReset() {
  // Restarts each tweener on the label and the picture. All components are scanned because one
  // object can carry several tweeners.
  for (eng::Object* o : {ChildLabel.get(), ChildTexture.get()}) {
    if (!o) continue;
    for (size_t i = 0; i < o->ComponentCount(); ++i)
      if (auto* t = dynamic_cast<eng::Tweener*>(o->ComponentAt(i))) {
        t->ResetToBeginning();
        t->SetEnabled(true);
      }
  }
}

// ---------------------------------------------------------------------------------------------

LobbyTalk* LobbyTalk::Current() {
  if (!GameManager::Exists()) return nullptr;
  LobbyUI* lobby = GameManager::Instance()->mLobbyUI.get();
  return lobby ? lobby->GetObject()->GetComponent<LobbyTalk>() : nullptr;
}

// Returned by reference so that other code can install the review prompt. While nothing is
// installed the hook is empty, and callers must test it before the call.
std::function<void()>& LobbyTalk::ReviewHook() {
  static std::function<void()> hook;
  return hook;
}

// The box timers capture `this`, so they must be cancelled before the object goes away.
void LobbyTalk::OnDestroy() { AllStopDialog(); }

// Resets flags only. Running routines and box timers go on, so use AllStopDialog to end a talk.
void LobbyTalk::ResetLobbyDialogData() {
  touchLeftClick = false;
  lobby_WaitDialog = false;
  lobby_CharacterTouchState = false;
  lobby_PlayingDialog = false;
  playingDel = false;
  co_LobbyEntrance = co_LobbyDialog = co_LobbyWait = co_LobbyCharacterDialog = co_LobbyDel = false;
}

void LobbyTalk::ResetLobbyDefaultMent() {
  lobbyMent_Login.clear();
  lobbyMent_StageClear.clear();
  lobbyMent_StageFail.clear();
  lobbyMent_ChapterClear.clear();
}

void LobbyTalk::ResetLobbyMent() {
  // A new queue is made rather than the old one cleared, so a holder of the previous shared
  // pointer keeps its rows.
  lobbyTalk = std::make_shared<StoryQueue>();
  chTalkIndex = 0;
  lobbyTalk_StageClearNum = 0;
  lobbyTalk_ChapterClearNum = 0;
  ResetLobbyDefaultMent();
}

// Appends to the four lists, so they must be emptied first, as ResetLobbyMent does; otherwise each
// line would appear twice. A row goes into one list only, by the first flag that is 1.
void LobbyTalk::InitLobbyDefaultMent() {
  Default_LobbyData.clear();
  TableReader* store = TableReader::instance;
  if (!store) return;
  for (const auto& r : store->GetAllLobbyDefaultMent())
    if (r->StageNum == 0) Default_LobbyData.push_back(r);
  std::stable_sort(Default_LobbyData.begin(), Default_LobbyData.end(),
                   [](const auto& a, const auto& b) { return a->Index < b->Index; });
  for (const auto& r : Default_LobbyData) {
    if (r->LoginMent == 1) {
      lobbyMent_Login.push_back(r);
      // The last row in Index order decides the count. Cases 0, 0, 1, 2, 2 leave 3, so the table
      // must number cases from 0 and keep the highest one last.
      loginMentNum = r->CaseNum + 1;
    } else if (r->StageClearMent == 1) {
      lobbyMent_StageClear.push_back(r);
      stageClearMentNum = r->CaseNum + 1;
    } else if (r->StageFailMent == 1) {
      lobbyMent_StageFail.push_back(r);
      stageFailMentNum = r->CaseNum + 1;
    } else if (r->ChapterClear == 1) {
      lobbyMent_ChapterClear.push_back(r);
      chapterClearMentNum = r->CaseNum + 1;
    }
  }
}

void LobbyTalk::SettingLobbyMent(int typeNum) {
  ResetLobbyMent();
  InitLobbyDefaultMent();
  TableReader* store = TableReader::instance;
  if (!store) return;
  GameManager& gm = *GameManager::Instance();
  LobbyTalkData.clear();
  for (const auto& r : store->GetAllLobbyMent()) {
    // A non-zero type selects by game type. Type 0 selects by chapter, with the chapter 0 rows on
    // first access; LobbyDailyDialog clears that mark, so this has to run before it.
    bool take;
    if (typeNum != 0) take = r->GameType == typeNum;
    else if (gm.GetFirstAccess() == 1) take = r->ChNum == 0;
    else take = r->ChNum == gm.GetInt_ChapterNumber();
    if (take) LobbyTalkData.push_back(r);
  }
  std::stable_sort(LobbyTalkData.begin(), LobbyTalkData.end(), [](const auto& a, const auto& b) { return a->Index < b->Index; });
  // LobbyTalkData keeps the whole selection, while the queue receives just the talk rows of the
  // requested type, in Index order.
  for (const auto& r : LobbyTalkData)
    if (r->IsTalk == 1 && r->GameType == typeNum) lobbyTalk->push_back(r);
}

const LobbyTalk::Rows* LobbyTalk::ListOf(TalkSituation sit) const {
  switch (sit) {
    case TalkSituation::Lobby_In_Entrance: return &lobbyMent_Login;
    case TalkSituation::Lobby_In_StageClear: return &lobbyMent_StageClear;
    case TalkSituation::Lobby_In_StageFail: return &lobbyMent_StageFail;
    case TalkSituation::Lobby_In_ChapterClear: return &lobbyMent_ChapterClear;
    default: return nullptr;
  }
}

// Shows at most one line per call and returns true while the caller should wait and call again. If
// case 1 occupies rows 3 and 4, the first call shows row 3, the second row 4, and the third meets
// another case and returns false.
bool LobbyTalk::CheckTalker(TalkSituation sit, int cNum) {
  const Rows* list = ListOf(sit);
  if (!list) return false;
  auto isLeft = [](const LobbyDefaultMentRow& r) { return r.NameLeft != "none" && r.NameRight == "none"; };
  auto isRight = [](const LobbyDefaultMentRow& r) { return r.NameLeft == "none" && r.NameRight != "none"; };
  // Index 0 means the talk has not begun, so the first row of the case is searched. Later calls
  // continue from the stored index.
  if (chTalkIndex == 0) {
    auto it = std::find_if(list->begin(), list->end(), [cNum](const auto& r) { return r->CaseNum == cNum; });
    if (it == list->end()) return false;
    chTalkIndex = static_cast<int>(it - list->begin());
    const LobbyDefaultMentRow& row = **it;
    if (isLeft(row)) ShowDialogBox(sit, true, row.Line);
    else if (isRight(row)) ShowDialogBox(sit, false, row.Line);
    else return false;  // both speakers or neither: nothing can be shown, the talk ends here
    ++chTalkIndex;
    return true;
  }
  if (chTalkIndex >= static_cast<int>(list->size())) return false;
  const LobbyDefaultMentRow& row = *(*list)[chTalkIndex];
  if (row.CaseNum != cNum) return false;
  if (isLeft(row)) {
    ShowDialogBox(sit, true, row.Line);
    ++chTalkIndex;
    return true;
  }
  if (isRight(row)) {
    ShowDialogBox(sit, false, row.Line);
    ++chTalkIndex;
    // After the opening line, a right-hand line ends an entrance or stage-clear talk; the other
    // two situations continue with their next row.
    return sit == TalkSituation::Lobby_In_StageFail || sit == TalkSituation::Lobby_In_ChapterClear;
  }
  return false;
}

void LobbyTalk::StartLobby() {
  co_LobbyEntrance = true;
  StartRoutine(CheckLobbyDialog(), "co_LobbyEntrance");
}

eng::Routine LobbyTalk::CheckLobbyDialog() {
  // Stops a daily talk still running under this name, so two do not fill the boxes together.
  StopRoutine("co_LobbyDialog");
  co_LobbyDialog = true;
  StartRoutine(LobbyDailyDialog(), "co_LobbyDialog");
  if (LobbyTimeEventOn())
    if (LobbyUI* lobby = GameManager::Instance()->mLobbyUI.get()) lobby->LobbyEventBellPlay();
  co_LobbyEntrance = false;
  co_return;
}

eng::Routine LobbyTalk::LobbyDailyDialog() {
  // Gives way to a talk already in progress. The two flags set below make a second start fail this
  // same test.
  if (lobby_WaitDialog || lobby_PlayingDialog || lobby_CharacterTouchState) {
    co_LobbyDialog = false;
    co_return;
  }
  lobby_CharacterTouchState = true;
  lobby_PlayingDialog = true;
  GameManager& gm = *GameManager::Instance();
  // The greeting's draws come from the presentation stream, so a seeded run stays reproducible
  // whatever the clock says.
  auto draw = [](int below) { return eng::Random::Presentation().Range(0, std::max(below, 0)); };
  // caseNum -1 means no talk. First access comes first, then first lobby entry, then chapter
  // clear, stage clear and stage fail; each mark is cleared when used so the greeting is not
  // repeated.
  TalkSituation sit = TalkSituation::Lobby_In_Entrance;
  int caseNum = -1;
  if (gm.GetFirstAccess() == 1) {
    gm.SetFirstAccess(0);
    gm.SetFirstLobby(0);
    caseNum = draw(loginMentNum);
  } else if (gm.GetFirstLobby() == 1) {
    gm.SetFirstLobby(0);
    caseNum = 0;
  } else {
    // Needs clear level 10 or more. The counter rises at 0 and 1, so the prompt is asked for at
    // most twice, and it counts even with no hook installed.
    if (gm.GetiClearLevel() > 9 && gm.GetInt_ReviewShowCount() <= 1) {
      gm.SetInt_ReviewShowCount(gm.GetInt_ReviewShowCount() + 1);
      if (auto& review = ReviewHook()) review();
    }
    if (gm.GetInt_CheckChapterClear() == 1) {
      gm.SetInt_CheckChapterClear(0);
      sit = TalkSituation::Lobby_In_ChapterClear;
      caseNum = draw(chapterClearMentNum);
    } else if (LobbyBackState() == GameState::ResultClear) {
      SetLobbyBackState(GameState::None);
      sit = TalkSituation::Lobby_In_StageClear;
      caseNum = draw(stageClearMentNum);
    } else if (LobbyBackState() == GameState::ResultFail) {
      gm.mgamestate = GameState::None;
      SetLobbyBackState(GameState::None);
      sit = TalkSituation::Lobby_In_StageFail;
      caseNum = draw(stageFailMentNum);
    }
  }
  if (caseNum >= 0) {
    // CheckTalker looks for the start of the case only at index 0, so a leftover index from an
    // earlier talk must be cleared.
    chTalkIndex = 0;
    while (CheckTalker(sit, caseNum)) co_await eng::WaitForSeconds(2.5);
  }
  // Reached only when the talk ends by itself. A routine stopped during the wait never gets here,
  // so StopDialog clears the same flags.
  lobby_CharacterTouchState = false;
  lobby_PlayingDialog = false;
  co_LobbyDialog = false;
}

// ---------------------------------------------------------------------------------------------
// Stops

void LobbyTalk::StopDialog() {
  StopDialogBox();
  StopRoutine("co_LobbyDialog");
  StopRoutine("co_LobbyCharacterDialog");
  StopRoutine("co_LobbyEntrance");
  co_LobbyDialog = co_LobbyCharacterDialog = co_LobbyEntrance = false;
  lobby_CharacterTouchState = false;
  lobby_PlayingDialog = false;
}

// Ends the waiting talk and hides both boxes, unlike StopWaitTimer, which leaves a visible box to
// its own hide timer.
void LobbyTalk::StopWaitDialog() {
  if (!co_LobbyWait) return;
  StopDialogBox();
  StopRoutine("co_LobbyWait");
  co_LobbyWait = false;
  lobby_WaitDialog = false;
}

void LobbyTalk::StopWaitTimer() {
  if (!co_LobbyWait) return;
  StopRoutine("co_LobbyWait");
  co_LobbyWait = false;
  lobby_WaitDialog = false;
}

void LobbyTalk::StopDelegateTalk() {
  if (!co_LobbyDel) return;
  co_LobbyDel = false;
  playingDel = false;
}

void LobbyTalk::AllStopDialog() {
  StopDialog();
  StopWaitDialog();
  StopDelegateTalk();
}

// ---------------------------------------------------------------------------------------------
// Talk boxes

void LobbyTalk::ShowDialogBox(TalkSituation, bool left, const std::string& line) {
  eng::Object* box = (left ? LeftTalkBox : RightTalkBox).get();
  if (!box) return;
  if (eng::Object* l = box->Find("Label"))
    if (auto* label = l->GetComponent<eng::Label>()) {
      label->SetText(line);
      // The bubble grows with the line.
      if (auto* bubble = box->GetComponent<eng::Sprite>()) bubble->size.y = std::max(104.f, label->PrintedSize().y + 40.f);
      // The tail hangs 8 units below the bubble's lower edge. Text 80 units high gives a bubble of
      // 120 and a tail at -68; short text is held at the minimum height of 104.
      if (eng::Object* tail = box->Find("Tail"))
        if (auto* bubble = box->GetComponent<eng::Sprite>()) tail->localPosition.y = -bubble->size.y * 0.5f - 8.f;
    }
  box->SetActive(true);
  if (auto* reset = box->GetComponent<DailyDialogTweenReset>()) reset->tweenReset();
  // Each side has its own hide timer, with 0 for none. The old timer is cancelled first, or it
  // would hide the new line too early.
  uint64_t& pending = left ? hideLeft_ : hideRight_;
  if (pending) CancelInvoke(pending);
  pending = Invoke(boxShowSeconds, [this, left] {
    (left ? hideLeft_ : hideRight_) = 0;
    HideBox(left);
  });
}

// The tweens are rewound after hiding, so the next showing starts from their beginning.
void LobbyTalk::HideBox(bool left) {
  eng::Object* box = (left ? LeftTalkBox : RightTalkBox).get();
  if (!box) return;
  box->SetActive(false);
  if (auto* reset = box->GetComponent<DailyDialogTweenReset>()) reset->tweenReset();
}

// Cancels both timers before hiding, so none fires later on a box that has been shown again.
void LobbyTalk::StopDialogBox() {
  for (uint64_t* pending : {&hideLeft_, &hideRight_})
    if (*pending) {
      CancelInvoke(*pending);
      *pending = 0;
    }
  HideBox(true);
  HideBox(false);
}
