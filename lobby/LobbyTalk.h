#pragma once
// The lobby talk: the two partner characters greet the player in the lobby's two talk boxes
// (first start, a run's first lobby, back from a cleared or failed stage, a chapter just
// cleared), and the lobby story queue that the lobby talk panel plays (the first-visit talk and
// each chapter's opening talk).
//
// It lives on the lobby screen's object, so every lobby routine ends with the lobby scene.
#include <memory>
#include <string>
#include <vector>

#include "core/GameTypes.h"
#include "data/TableReader.h"
#include "engine/Engine.h"

// Rewinds the fade tweeners of a talk box's label and picture (on each lobby talk box).
class DailyDialogTweenReset : public eng::Component {
 public:
  eng::Weak<eng::Object> ChildLabel;
  eng::Weak<eng::Object> ChildTexture;
  void tweenReset();
};

class LobbyTalk : public eng::Component {
 public:
  using Rows = std::vector<RowPtr<LobbyDefaultMentRow>>;
  using StoryQueue = std::vector<RowPtr<LobbyMentRow>>;

  // The lobby talk of the lobby screen in front (null outside the lobby).
  static LobbyTalk* Current();

  // The two talk boxes; each has a child "Label".
  eng::Weak<eng::Object> LeftTalkBox;
  eng::Weak<eng::Object> RightTalkBox;
  float boxShowSeconds = 2.5f;

  // --- lobby default lines and the story queue ---
  Rows Default_LobbyData;
  Rows lobbyMent_Login, lobbyMent_StageClear, lobbyMent_StageFail, lobbyMent_ChapterClear;
  int loginMentNum = 0, stageClearMentNum = 0, stageFailMentNum = 0, chapterClearMentNum = 0;
  std::vector<RowPtr<LobbyMentRow>> LobbyTalkData;
  std::shared_ptr<StoryQueue> lobbyTalk = std::make_shared<StoryQueue>();
  int lobbyTalk_StageClearNum = 0, lobbyTalk_ChapterClearNum = 0;
  int chTalkIndex = 0;

  // --- state ---
  bool lobby_PlayingDialog = false;
  bool lobby_CharacterTouchState = false;
  bool lobby_WaitDialog = false;
  bool playingDel = false;
  bool touchLeftClick = false;
  bool co_LobbyEntrance = false, co_LobbyDialog = false, co_LobbyWait = false, co_LobbyCharacterDialog = false,
       co_LobbyDel = false;

  void OnDestroy() override;

  void StartLobby();
  void ResetLobbyDialogData();
  void SettingLobbyMent(int typeNum);
  std::shared_ptr<StoryQueue> GetLobbyTalkData() const { return lobbyTalk; }
  void ResetLobbyMent();
  void ResetLobbyDefaultMent();
  void InitLobbyDefaultMent();
  // One step of a lobby greeting case; true while the greeting goes on.
  bool CheckTalker(TalkSituation sit, int cNum);

  void StopDialog();
  void StopWaitDialog();
  void StopWaitTimer();
  void StopDelegateTalk();
  void AllStopDialog();
  void ResetWaitTime() { AllStopDialog(); }

  // The talk boxes.
  void ShowDialogBox(TalkSituation sit, bool left, const std::string& line);
  void StopDialogBox();

  eng::Routine CheckLobbyDialog();
  eng::Routine LobbyDailyDialog();

  // Hook for the in-app review prompt (the review service asks the platform).
  static std::function<void()>& ReviewHook();

 private:
  const Rows* ListOf(TalkSituation sit) const;
  void HideBox(bool left);
  uint64_t hideLeft_ = 0, hideRight_ = 0;
};
