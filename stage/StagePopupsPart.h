#pragma once
// The game manager's share for opening the stage popups (start and result) and the callbacks
// through which they move the player on: retry the stage, go to the next stage, go back to the
// lobby, or confirm a retry or a give-up.
#include <array>
#include <functional>
#include <map>
#include <string>

class StartPopupUI;
class ResultPopupUI;
class NoMovesPopupUI;
class NoFlowerPopup;
class PausePopupUI;
namespace eng {
class Object;
}

class StagePopupsPart {
 public:
  using Callback = std::function<void()>;

  // --- Values the popups hand over or record ---
  int iFocusStateIndex = 0;     // the stage the lobby's stage list centres on when it opens
  int gameLobbyBackState = 0;   // 8 after a clear, 9 after a failure (the lobby's greeting)
  int showNoMovesCount = 0;     // continue offers shown in this stage
  // Start boosts chosen for the next stage start (0 line bomb, 1 bomb, 2 colour bomb) and the
  // +3 moves advert boost; the stage set-up places them.
  bool BoostOne = false, BoostTwo = false, BoostThree = false, BoostAD = false;
  // Stage number to the gold of each of its three boss reward stars (content/tables/BossReword).
  std::map<int, std::array<int, 3>> BossReword_Dic;
  // Reads BossReword_Dic from its table; a missing or broken table is logged and leaves it empty,
  // a broken row is logged and left out.
  void LoadBossRewordTable();
  // Reads it once, the first time a stage popup needs it.
  void EnsureBossRewordTable();
  bool mbBossRewordLoaded = false;

  // --- Openers ---
  // The start popup for a story stage; `callBack` runs after it closes in the lobby.
  StartPopupUI* ShowStartPopup(int StageNumber, Callback callBack = {});
  // The result popup of a story stage: a clear when the turn state is ResultClear, else a
  // failure.
  ResultPopupUI* ShowResultPopup(Callback RetryCallback, Callback NextCallback, Callback CloseCallback);
  // The continue popup (the stage ran out of moves with its goals unmet; the turn state is
  // ResultFail). At most one at a time.
  NoMovesPopupUI* ShowNoMovesPopup();
  // The out-of-lives popup over `UIObject` (the popup that asked, or none).
  NoFlowerPopup* ShowAdmissionBuyPopup(eng::Object* UIObject);
  // The pause popup: the stage's clock stops (time scale 0) until it closes.
  PausePopupUI* ShowPausePopup(Callback ListCallback, Callback RetryCallback, Callback NextCallback);

  // --- Callbacks ---
  void CB_ResultUI_Retry();
  void CB_ResultUI_Next();
  void CB_ResultUI_GoLobby();
  void CB_MsgRetry();
  void CB_MsgResult();
  void CB_MsgGoLobby();
  void SettingNowStageForStageItemScroll(int _stage) { iFocusStateIndex = _stage; }

  // Quitting a stage: the turn state moves to one where the hint timer and the shuffle no
  // longer run.
  void StopStagePlayForLeave();
};
