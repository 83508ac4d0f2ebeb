#pragma once
// The game manager's share of the extra stages: the openers of the challenge's popups (the lobby's
// extra list, the unlock notice, the level list, the start and result popups of an extra stage and
// the level reward) and the callbacks through which an extra stage's result moves the player on.
#include <functional>

#include "engine/Engine.h"

class ExtraType1Popup;
class StartExtraPopup;
class ResultExtraPopup;
class ExtraLevelRewardPopup;
class panel_ExtraList;
class panel_UnlockExtraStage;

class ExtraStagesPart {
 public:
  using Callback = std::function<void()>;

  // The challenge's level list (one row per level of extra type 1).
  ExtraType1Popup* ShowExtraType1Popup();
  // The start popup of an extra stage: `StageNumber` is absolute (story stages + position),
  // `LvNum` the level (-1: no level mark); `CB_StartBtn` runs when it closes after a start.
  StartExtraPopup* ShowStartExtraPopup(int StageNumber, int LvNum, Callback CB_StartBtn = {});
  // The result popup of an extra stage: a clear when the turn state is ResultClear, else a
  // failure. It applies the level's progress rules.
  ResultExtraPopup* ShowResultExtraPopup(Callback RetryCallback, Callback NextCallback, Callback CloseCallback);
  // The reward of a finished level: shown and credited at once.
  ExtraLevelRewardPopup* ShowExtraLevelRewardPopup(int levelNum);
  // The lobby's full-screen list of the extra types.
  panel_ExtraList* ShowPanel_ExtraList();
  // The notice that the extra stages are open (type `num`); it closes itself after 2.5 s.
  panel_UnlockExtraStage* ShowPanel_UnlockExtraStage(int num);

  // The result popup's next button: the start popup of the level's next stage, over the board.
  void CB_ResultExtraUI_Next();
  // The result popup's way out: back to the lobby, the list focused on the stage just played.
  void CB_ResultExtraUI_GoLobby();
  // The quit popup's give-up during an extra stage: the result popup, reporting a failure.
  void CB_MsgResultExtra();

  // Starting an extra stage (absolute number): it becomes the stage being played, and the level
  // holding it becomes the current level with the stage as its next one (in memory only).
  void SelectExtraStage(int stageNumber);
  // True when some level of extra type 1 is finished with its reward waiting.
  bool IsExtraRewardReady() const;

  eng::Weak<ExtraType1Popup> mExtraType1Popup;
  eng::Weak<ExtraLevelRewardPopup> mExtraLevelRewardPopup;
  eng::Weak<panel_UnlockExtraStage> mPanelUnlockExtraStage;
};
