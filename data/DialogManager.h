#pragma once
// The talk manager: one of the two partner characters comments on play with short lines that
// appear in the scene's talk box and vanish 2.5 s later. For each occasion (a TalkSituation)
// a talk case is drawn from lists built out of the talk tables; its lines follow 2.5 s apart.
// In a stage it also sorts the stage's story rows into the queues the story popup and the HUD
// read.
//
// In-game entry points (the stage code calls them):
//   SettingInGameMent + GameResetDialogData   at every stage start and restart
//   Game_StartTalk                            when the goal announcement has left
//   StartFiveMove, StartFieldTalk             after each counted move
//   CheckChainGimmic                          each time the board comes to rest in the match loop
//   GameAllStopDialog                         stage cleared, finale result
//   ChangeSceneStopTalk                       before the lobby or the game scene loads
#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/GameTypes.h"
#include "engine/Engine.h"

namespace GameTableInGameMent {
struct TableDialogT;
}
namespace GameTableGameDefaultMent {
struct TableDialogT;
}

const char* TalkSituationName(TalkSituation s);

class DialogManager : public eng::Component {
 public:
  using StoryRow = std::shared_ptr<const GameTableInGameMent::TableDialogT>;
  using DefaultRow = std::shared_ptr<const GameTableGameDefaultMent::TableDialogT>;

  static constexpr float NoShowTime = 2.5f;  // seconds a line stays in the talk box

  // Adopts a DialogManager in the loaded scenes or creates "DialogManager".
  static DialogManager* Instance();
  static bool Exists();

  void Awake() override;
  void OnApplicationQuit() override;

  void Init() {}
  void StartDialog() {}

  // What the talk needs of the stage screen. Each hook left empty reaches the HUD of the loaded
  // "Game" scene (its partner figure, talk box, goal state, combo text) when it has one.
  struct GameHooks {
    std::function<void(const std::string& motion)> playMotion;  // the partner figure's motion
    std::function<eng::Object*()> talkBox;                       // the stage's talk box
    std::function<float()> missionState;                         // FieldUI.CheckNowMissionState
    std::function<void()> hideComboText;                         // FieldUI.HideComboText
    std::function<int()> totalMoves;                             // GameManager.GetMoveCount
  };
  static GameHooks sGameHooks;
  // The lobby talk (situations 0 to 3) and its stop, filled in by the lobby's talk.
  static std::function<bool(TalkSituation, int)> sLobbyTalker;
  static std::function<void()> sLobbyAllStop;

  // ---- building the stage's talk ------------------------------------------------------------
  void SettingInGameMent();
  void GameResetDialogData();
  void ResetInGameMent();
  void ResetGameDefaultMent();
  void InitGameDefaultMent();
  // 1 before mission, 2 before finale, 3 result; null for any other number.
  std::deque<StoryRow>* GetGameTalkData(int caseNum);

  // ---- in-game talks ------------------------------------------------------------------------
  void Game_StartTalk();
  void StartFiveMove();
  void StartFieldTalk();
  void CheckChainGimmic();
  void GameAllStopDialog();
  void StopTalkBox();
  void StopWaitTalk();
  void stopChainTalk();
  void ChangeSceneStopTalk();

  // Shows the next line of case cNum of situation sit; true while the talk goes on.
  bool CheckTalker(TalkSituation sit, int cNum);
  void ShowDialogBox(TalkSituation tmpState, bool rightTrue, const std::string& talkStr);
  void StopDialogBox();

  // The idle talk's interval in moves for a stage of `total` moves.
  static int IdleInterval(int total);
  // The combo tier of a chain count: -1 (no talk) below 3, 0 for 3 to 5, 1 for 6 to 8, 2 above.
  static int ComboTier(int chainCount);

  // ---- state --------------------------------------------------------------------------------
  int nowCharacterNum = 0;  // 0 "Corwin", 1 "Silver"
  std::vector<DefaultRow> Default_GameData;
  std::vector<DefaultRow> gameMent_Start, gameMent_Combo, gameMent_FiveMove, gameMent_WaitCheer, gameMent_WaitHelp;
  int game_StartMentNum = 0, game_ComboMentNum = 0, game_FiveMoveMentNum = 0, game_WaitCheerMentNum = 0,
      game_WaitHelpMentNum = 0;
  std::vector<StoryRow> GameTalkData;
  std::deque<StoryRow> beforMissionTalk, playMoveTalk, beforFinaleTalk, resultTalk;
  std::array<bool, 2> stateValue{};
  int playMoveTalkCount = 0;
  bool playingDialog = false, waitDialog = false, fiveMoveDialog = false, chainGimDialog = false,
       playingCombo = false;
  eng::RoutineHandle intro_Talk, fiveMove_Talk, Wait_Talk, chain_Talk;
  int chTalkIndex = 0;
  eng::RoutineHandle LiveTimeDialog;
  eng::Weak<eng::Object> NowLabel;
  // The line shown last (for tests and the headless log).
  std::string lastShownLine;

 private:
  eng::Routine Intro_Box();
  eng::Routine FiveMoves_Box();
  eng::Routine ChainGimmicTalk(int gimmicChain);
  eng::Routine CheckFiedlTalk1();
  eng::Routine NoDialog(eng::Weak<eng::Object> box);
  bool CheckListTalker(TalkSituation sit, const std::vector<DefaultRow>& list, int cNum);
  void ShowRow(TalkSituation sit, const std::string& motion, const std::string& line);

  static eng::Weak<DialogManager> sInstance;
  int linesShown_ = 0;
};
