#include "core/GameManager.h"

#include <cstdlib>
#include <string>

#include "core/EncryptedPlayerPrefs.h"
#include "core/GameLanguage.h"
#include "core/SoundHooks.h"
#include "data/LM.h"
#include "data/SoundManager.h"
#include "engine/Log.h"
#include "platform/Clock.h"
#include "services/Services.h"
#include "lobby/LobbyUI.h"
#include "stage/FieldUI.h"

eng::Weak<GameManager> GameManager::sInstance;
eng::Weak<eng::Object> GameManager::sCarrierObject;

GameManager* GameManager::Instance() {
  if (!sInstance) {
    // A manager that has quit is never taken up again: the next access starts afresh.
    if (GameManager* found = eng::FindObjectOfType<GameManager>(); found && !found->mbQuit) {
      sInstance = found;
      found->Init();
    }
  }
  if (!sInstance) {
    eng::Object* carrier = eng::Object::Create("GameManager Instance");
    sCarrierObject = carrier;
    GameManager* gm = carrier->AddComponent<GameManager>();
    sInstance = gm;
    gm->Init();
  }
  return sInstance.get();
}

bool GameManager::Exists() { return static_cast<bool>(sInstance); }

void GameManager::Awake() {
  // The manager's object survives every scene load.
  GetObject()->DontDestroyOnLoad();
}

void GameManager::Init() {
  mbApplicationStart = false;
  ClearUIFocusStack();
  meCurLanguageType = StartLanguage();  // the stored choice, else the desktop's
  mCountryStr = LM::GetLanguageTypeStr(meCurLanguageType);
  StartRoutine(LoadData(), "LoadData");
  ReadStoredProgress();
  StartRoutine(StartTimeSpin(), "StartTimeSpin");
  // The free-coin cooldown poll runs on every start path, not only the recovery start.
  StartAdCoolDown();
  // The adverts, the cloud save, the service server's client and the review prompt.
  services::EnsureServices();
  // The shaking sound effects (bomb blasts) shake the board.
  SoundManager::sShakeCamera = [](float duration, float amount) {
    if (GameManager::Exists()) GameManager::Instance()->ShakeCamera(duration, amount);
  };
}

void GameManager::Update() { TurnUpdate(); }

FieldUI* GameManager::Field() {
  if (!mFieldUI) mFieldUI = eng::FindObjectOfType<FieldUI>();
  return mFieldUI.get();
}

void GameManager::OnApplicationPause(bool paused) {
  if (paused) {
    StopRoutine("Co_Admission_GameTime");
    StoreEndGameDate();
  } else {
    LoadTime_Admission();
    if (mSceneType == SceneType::Lobby && mLobbyUI) mLobbyUI->TimeTextFuntion();
  }
}

void GameManager::OnApplicationQuit() {
  StopRoutine("Co_Admission_GameTime");
  StoreEndGameDate();
  StopRoutine("StartTimeSpin");
  StopRoutine("AdCoolDown_Co");
  mbQuit = true;
  if (eng::Object* carrier = sCarrierObject.get(); carrier && carrier == GetObject()) carrier->Destroy();
  sInstance.reset();
  sCarrierObject.reset();
}

void GameManager::ApplicationStart() {
  if (!mbApplicationStart) {
    eng::Engine::Current().LoadScene("FakeTitle");
    mbApplicationStart = true;
  }
  StartAdCoolDown();
}

void GameManager::StartAdCoolDown() {
  // One poll is enough however often the recovery start runs.
  if (!IsRoutineRunning("AdCoolDown_Co")) StartRoutine(AdCoolDown_Co(), "AdCoolDown_Co");
}

void GameManager::OnApplicationEnd() {
  StoreEndGameDate();
  eng::Engine::Current().Quit();
}

// An audio interruption: before the player has started playing the music is simply on; after
// that, a player who keeps the music on gets it muted for the interruption and back after it.
void GameManager::IOSBGMMUTEPauseTrue() { AudioInterruption(true); }
void GameManager::IOSBGMMUTEPausefalse() { AudioInterruption(false); }

void GameManager::AudioInterruption(bool muteMusic) {
  if (GetFirstAccess() == 1) {
    SoundPlayerSetBgmMute(false);
    SetbBgmMute(false);
  } else if (EncryptedPlayerPrefs::GetInt("BgmMute") == 0) {
    SoundPlayerSetBgmMute(muteMusic);
  }
}

void GameManager::InitTitle() { mSceneType = SceneType::Title; }

void GameManager::InitLobby() {
  if (GetFirstLobby() == 1) mgamestate = GameState::None;
  mSceneType = SceneType::Lobby;
  if (eng::Object* o = eng::Object::FindGlobal("UI Root/LobbyUI")) mLobbyUI = o->GetComponent<LobbyUI>();
}


eng::Vec3 GameManager::ScreenToUIScreenPos(eng::Vec3 p) const {
  return {p.x * 720.f / eng::Screen::width() - 360.f, p.y * 1280.f / eng::Screen::height() - 640.f, p.z};
}

// The routines of lives, the daily clock and the advert cooldown live in core/LivesClock.cpp.

LanguageType SystemLanguageType() {
  // The desktop stand-in for the phone's system language: the locale of the environment.
  const char* vars[] = {"LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"};
  std::string lang;
  for (const char* v : vars)
    if (const char* s = std::getenv(v); s && *s) {
      lang = s;
      break;
    }
  auto starts = [&](const char* p) { return lang.rfind(p, 0) == 0; };
  if (starts("ko")) return LanguageType::Korean;
  if (starts("ja")) return LanguageType::Japanese;
  if (starts("es")) return LanguageType::Spanish;
  if (starts("fr")) return LanguageType::French;
  return LanguageType::English;
}

const char* LanguageCountryStr(LanguageType t) {
  switch (t) {
    case LanguageType::Korean: return "Kr";
    case LanguageType::English: return "En";
    case LanguageType::Japanese: return "Jp";
    case LanguageType::Spanish: return "Es";
    case LanguageType::French: return "Fre";
  }
  return "En";
}
