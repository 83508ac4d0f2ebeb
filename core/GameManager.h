#pragma once
// The one long-lived controller of the game. It lives on an object that survives every scene
// change and is reached everywhere through GameManager::Instance().
//
// The manager is assembled from parts: each subsystem declares its share of the manager's state
// and operations in its own folder, and GameManager derives from those parts.
#include <array>
#include <string>
#include <vector>

#include "blocks/BlockColoursPart.h"
#include "blocks/BurstPart.h"
#include "blocks/FlightPart.h"
#include "blocks/HintPart.h"
#include "blocks/MatchPart.h"
#include "blocks/SettlePart.h"
#include "board/BoardGimmicksPart.h"
#include "board/BoardRegistriesPart.h"
#include "board/ContraptionsPart.h"
#include "board/GimmickPassPart.h"
#include "board/TileHitPart.h"
#include "core/GameTypes.h"
#include "core/LivesClock.h"
#include "core/PopupPart.h"
#include "core/SavedProgress.h"
#include "core/SceneFlowPart.h"
#include "core/StageValues.h"
#include "data/GameDataPart.h"
#include "engine/Engine.h"
#include "lobby/LobbyPart.h"
#include "services/ServicesPart.h"
#include "stage/ExtraStagesPart.h"
#include "stage/FinalePart.h"
#include "stage/HudNotices.h"
#include "stage/ScorePart.h"
#include "stage/StagePopupsPart.h"
#include "stage/MissionPart.h"
#include "stage/SkillPart.h"
#include "stage/StagePart.h"
#include "stage/TurnPart.h"

class LobbyUI;
class FieldUI;

class GameManager : public eng::Component,
                    public StageValues,
                    public SavedProgress,
                    public LivesClockPart,
                    public GameDataPart,
                    public PopupPart,
                    public BoardRegistriesPart,
                    public BlockColoursPart,
                    public TileHitPart,
                    public MatchPart,
                    public SettlePart,
                    public BurstPart,
                    public ScorePart,
                    public FinalePart,
                    public StagePopupsPart,
                    public ExtraStagesPart,
                    public LobbyPart,
                    public HintPart,
                    public FlightPart,
                    public ClearPopupPart,
                    public SceneFlowPart,
                    public GimmickPassPart,
                    public BoardGimmicksPart,
                    public ContraptionsPart,
                    public StagePart,
                    public MissionPart,
                    public TurnPart,
                    public SkillPart,
                    public ServicesPart {
 public:
  using GameState = ::GameState;
  // The daily mission's progress is counted by the lives and daily-clock share.
  using LivesClockPart::ToDayMissionPlus;

  GameManager() : SavedProgress(static_cast<StageValues&>(*this)) {}

  // The accessor: adopts a GameManager already in the loaded scenes, or creates the object
  // "GameManager Instance" to carry one; Init runs once per instance.
  static GameManager* Instance();
  // True while an instance exists (does not create one).
  static bool Exists();

  void Awake() override;
  void Update() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

  // Start-up of the instance; run only by the accessor.
  void Init();
  // Recovery start when the lobby or the stage scene is the first scene to run.
  void ApplicationStart();
  // The exit popup's confirm: stores the end date and quits.
  void OnApplicationEnd();
  // Platform audio-interruption entry points.
  void IOSBGMMUTEPauseTrue();
  void IOSBGMMUTEPausefalse();
  void AudioInterruption(bool muteMusic);

  // Set-up operations called by each scene's main screen when it starts.
  void InitTitle();
  void InitLobby();
  // (The field set-up, InitField, is stage play's: see StagePart.)

  // Screen position to the 720 x 1280 UI space centred on the origin.
  eng::Vec3 ScreenToUIScreenPos(eng::Vec3 screenPos) const;

  // --- Start-up and scene state ---
  bool mbApplicationStart = false;
  SceneType mSceneType = SceneType::FakeTitle;
  LanguageType meCurLanguageType = LanguageType::English;
  std::string mCountryStr = "En";
  bool CompliteLoad = false;
  bool isDialog = false;
  bool mbDebug = false;
  bool mbPause = false;
  bool mbQuit = false;  // the manager has quit; a new one takes its place at the next access

  // --- Screens ---
  eng::Weak<LobbyUI> mLobbyUI;
  eng::Weak<FieldUI> mFieldUI;
  // The stage HUD: mFieldUI, or the one in the loaded scenes when none was handed over.
  FieldUI* Field();

  // --- Turn state (stepped by TurnPart::TurnUpdate) ---
  GameState mgamestate = GameState::None;

  // Stage numbers that have a tutorial.
  static constexpr std::array<int, 20> arrTutorialStageIndex = {1,  2,  3,  4,   8,   9,   10,  11,  17,  38,
                                                                47, 54, 68, 75, 81, 115, 180, 202, 237, 273};

  // Routines of the daily clock and advert cooldown (their bodies live with the lives logic).
  eng::Routine StartTimeSpin();
  eng::Routine AdCoolDown_Co();
  eng::Routine Co_Admission_GameTime();
  void StartAdCoolDown();
  void StoreEndGameDate();
  void LoadTime_Admission();

 private:
  static eng::Weak<GameManager> sInstance;
  static eng::Weak<eng::Object> sCarrierObject;
};

// The language the phone (here: the desktop locale) is set to.
LanguageType SystemLanguageType();
// Country code of a language: "Kr", "En", "Jp", "Es", "Fre".
const char* LanguageCountryStr(LanguageType t);
