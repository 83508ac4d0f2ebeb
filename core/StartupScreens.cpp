/*
 * Takes the game from its first screen to the lobby. The splash waits five seconds and loads the
 * title, which switches on the loading step and shows its start button once everything is ready.
 * The loading step runs its loaders side by side; each raises a flag when done, and a polling
 * routine turns those flags into LoadingComplete. The title combines that with the push setup, the
 * game manager's load and the block pool preload in one gate, tested both before the button
 * appears and again when it is clicked.
 */
#include "core/StartupScreens.h"

#include <chrono>

#include "core/EffectManager.h"
#include "core/FakeLoading.h"
#include "core/FlowHooks.h"
#include "core/GameManager.h"
#include "core/PopupLayoutTypes.h"
#include "core/PopupServices.h"
#include "core/SoundHooks.h"
#include "data/LM.h"
#include "data/RecollectionTextureLoader.h"
#include "data/SoundManager.h"
#include "data/TableReader.h"
#include "engine/Layouts.h"
#include "engine/Log.h"
#include "engine/Widgets.h"

namespace {

// Taken during static initialisation, so it lies slightly after the real process start. The steady
// clock is used because a change of the system time can't disturb the measured spans.
const auto kProcessStart = std::chrono::steady_clock::now();

double SecondsSinceProcessStart() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - kProcessStart).count();
}

void SetLabelMsg(eng::Object* root, const char* path, const char* key) {
  if (!root) return;
  if (eng::Object* o = root->Find(path))
    if (auto* l = o->GetComponent<eng::Label>()) l->SetText(LM::GetMsg(key));
}

}  // namespace

// --- FakeTitle -----------------------------------------------------------------------------------

void FakeTitleUI::Awake() {
  // The first screen: the logo rising out of the night sea while the game gets going.
  if (!GetObject()->GetComponent<eng::Panel>()) GetObject()->AddComponent<eng::Panel>();
  EnsurePopupLayoutTypes();
  // A screen object that already has children keeps them; the layout is only added to an empty
  // one.
  if (GetObject()->ChildCount() == 0) eng::Layouts::Instantiate("Prefabs/UI/FakeTitleScreen", GetObject());
}

void FakeTitleUI::Start() {
  GameManager::Instance()->mbApplicationStart = true;
  StartRoutine(Co_GoTitle(), "Co_GoTitle");
}

eng::Routine FakeTitleUI::Co_GoTitle() {
  // Real time, so the splash lasts five seconds whatever the time scale is. The end is noted
  // before the title loads, because the title's log line measures from it.
  co_await eng::WaitForSecondsRealtime(5);
  sSplashEndedAt = SecondsSinceProcessStart();
  GameManager::Instance()->LoadTitle();
}

// --- Loading step --------------------------------------------------------------------------------

void LoadingUI::Start() {
  // LoadingData tests these flags as soon as it runs, so they are cleared before it starts.
  EffectManagerLoading = false;
  GameManagerGameLoading = false;
  SoundLoadingComplete = false;
  LoadingComplete = false;
  StartRoutine(LoadingData(), "LoadingData");
}

eng::Routine LoadingUI::LoadingData() {
  StartRoutine(GameManager_GameLoading(), "GameManager_GameLoading");
  for (;;) {
    if (EffectManagerLoading && GameManagerGameLoading && SoundLoadingComplete && TextureLoadingComplete) {
      LoadingComplete = true;
      co_return;
    }
    // Looked at every frame: the loaders' end shows in the frame it happens.
    co_await eng::NextFrame();
  }
}

eng::Routine LoadingUI::GameManager_GameLoading() {
  // The persistent roots and pools are set up first, and the loaders start a frame later.
  // GameManagerGameLoading then means only that this setup is done and the loaders are started;
  // each loader reports its own end.
  GameManager::Instance()->InitLodding();
  flowhooks::CloudSaveInitLoading();
  co_await eng::NextFrame();
  StartRoutine(EffectLoading(), "EffectLoading");
  StartRoutine(SoundLoading(), "SoundLoading");
  StartRoutine(TextureLoading(), "TextureLoading");
  GameManagerGameLoading = true;
}

eng::Routine LoadingUI::EffectLoading() {
  GameManager* gm = GameManager::Instance();
  EffectManager* effects = EffectManager::Instance();
  effects->Init();
  flowhooks::StartDialog();
  gm->LoadStageTables();
  gm->MakeBossStageTable();
  // Without a table reader the extra-stage step is skipped and loading goes on.
  if (TableReader::instance) TableReader::instance->SettingExtraStageData();
  co_await eng::NextFrame();
  eng::Weak<EffectManager> weak(effects);
  for (;;) {
    // A manager destroyed while loading counts as finished, since its flag could never be read
    // again and the title would wait for ever.
    if (!weak || weak->EffectLoadingComplete) {
      EffectManagerLoading = true;
      co_await eng::NextFrame();
      co_return;
    }
    co_await eng::NextFrame();
  }
}

eng::Routine LoadingUI::SoundLoading() {
  SoundManager* sound = SoundManager::Instance();
  sound->LoadingSound();
  flowhooks::LoadVoices();
  SoundPlayerSetBgmMute(GameManager::Instance()->GetbBgmMute());
  eng::Weak<SoundManager> weak(sound);
  for (;;) {
    // Both the sounds and the voices must be in. Losing the sound manager settles only the first
    // half; the voices are still waited for.
    if ((!weak || weak->SoundLoadingComplete) && flowhooks::VoicesLoaded()) {
      SoundLoadingComplete = true;
      co_return;
    }
    co_await eng::NextFrame();
  }
}

eng::Routine LoadingUI::TextureLoading() {
  RecollectionTextureLoader::Instance()->StartObject();
  for (;;) {
    if (RecollectionTextureLoader::TextureLoadComplete) {
      TextureLoadingComplete = true;
      co_return;
    }
    co_await eng::NextFrame();
  }
}

// --- Title ---------------------------------------------------------------------------------------

void TitleUI::Awake() {
  mbMainScreen = true;
  if (!GetObject()->GetComponent<eng::Panel>()) GetObject()->AddComponent<eng::Panel>();
  EnsurePopupLayoutTypes();
  if (GetObject()->ChildCount() == 0) eng::Layouts::Instantiate("Prefabs/UI/TitleScreen", GetObject());
  // The parts are looked up under the first child, which is the screen the layout made, or under
  // this object when there is none. A part that isn't found leaves an empty handle, so later code
  // tests each one before use.
  eng::Object* screen = GetObject()->ChildCount() > 0 ? GetObject()->Child(0) : GetObject();
  BtnStartObj = screen->Find("Btn_Start");
  LoadingTextureImg = screen->Find("LoadingTexture");
  LogoUI = screen->Find("LogoUI");
  BgmTitle = screen->Find("BgmTitle");
  if (eng::Object* b = BtnStartObj.get()) BtnStartImg = b->GetComponent<eng::Sprite>();
  if (eng::Object* l = LoadingTextureImg.get()) LoadTitleTextureImg = l->GetComponent<eng::Sprite>();
  // The loading step waits, switched off, until the title starts it.
  LoadingUI* loading = GetObject()->GetComponent<LoadingUI>();
  if (!loading) loading = GetObject()->AddComponent<LoadingUI>();
  // Switched off here and on again in LoadingStartTween, so that loading begins only after Start
  // has prepared the game manager and the focus stack.
  loading->SetEnabled(false);
  mLoading = loading;
  UIContainer::Awake();
}

void TitleUI::Start() {
  GameManager* gm = GameManager::Instance();
  gm->isDialog = false;
  gm->mbApplicationStart = true;
  gm->InitTitle();
  gm->SetupUIRoots();
  // Cleared before the push, so no entry of an earlier screen stays beneath the title.
  gm->ClearUIFocusStack();
  gm->PushUIFocus(GetObject());
  gm->LoadTime_Admission();
  eng::Engine::Current().SetTargetFrameRate(60);
  // The tween package has no fixed pool here: it grows as needed, 700 at once included.
  flowhooks::InitLogIn();
  StartRoutine(Co_PushSetup(), "Co_PushSetup");
  SoundPlayerSetBgmMute(gm->GetbBgmMute());
  SoundPlayerSetEffectMute(gm->GetbWaveMute());
  LoadingStartTween();
  SetBtnObject(BtnStartObj.get());
  if (eng::Object* o = BtnStartObj.get()) o->SetActive(false);
  if (eng::Object* o = LogoUI.get()) o->SetActive(false);
  if (eng::Object* o = BgmTitle.get()) o->SetActive(false);
  if (eng::Object* o = LoadingTextureImg.get()) o->SetActive(true);
  // The loading picture while the loading step runs (the layout's own look when it is missing).
  if (eng::Object* o = LoadingTextureImg.get(); o && o->ActiveSelf())
    if (eng::Sprite* s = LoadTitleTextureImg.get())
      if (std::string picture = RecollectionTextureLoader::Picture(kLoadingPicture); !picture.empty())
        s->SetSpriteName(picture);
  ChangeLanguage();
  UIContainer::Start();
}

void TitleUI::ChangeLanguage() {
  eng::Object* root = GetObject();
  // The paths start at this object, so the layout's root must be named "Screen"; a label that
  // isn't found is skipped.
  SetLabelMsg(root, "Screen/Btn_Start/Label", "Title_Start");
  SetLabelMsg(root, "Screen/LoadingTexture/Label", "Title_Loading");
}

void TitleUI::LoadingStartTween() {
  if (LoadingUI* l = mLoading.get()) l->SetEnabled(true);
  StartRoutine(isLoadingComplete(), "isLoadingComplete");
}

bool TitleUI::LoadingGateMet() const {
  // Asks whether the manager exists first, so that a mere test doesn't go through Instance()
  // without one. No manager or no loading step means the gate is closed.
  const GameManager* gm = GameManager::Exists() ? GameManager::Instance() : nullptr;
  const LoadingUI* l = mLoading.get();
  return gm && l && PushSetupComplete && gm->CompliteLoad && l->LoadingComplete && gm->mbPreLoadBlockComplete;
}

eng::Routine TitleUI::isLoadingComplete() {
  for (;;) {
    // Waits before the first test because Start launches this routine and only then hides the
    // button and logo. If the gate were already open, testing at once could show them just before
    // Start hides them again.
    co_await eng::NextFrame();
    if (LoadingGateMet()) {
      if (eng::Object* o = LoadingTextureImg.get()) o->SetActive(false);
      if (eng::Object* o = LogoUI.get()) o->SetActive(true);
      LoadingComplete_unenableTextrue();
      co_return;
    }
  }
}

void TitleUI::LoadingComplete_unenableTextrue() {
  if (eng::Sprite* s = BtnStartImg.get())
    if (std::string picture = RecollectionTextureLoader::Picture(kStartPicture); !picture.empty())
      s->SetSpriteName(picture);
  if (eng::Object* o = BtnStartObj.get()) o->SetActive(true);
  if (eng::Object* o = BgmTitle.get()) o->SetActive(true);
  // Negative means not yet shown, so only the first title of a run is timed. With the splash
  // ending at 5.5 s and the button shown at 7.0 s, the log gives 7.0 and 1.5; if no splash ran,
  // the second figure is 0.
  if (sStartButtonShownAt < 0) {
    sStartButtonShownAt = SecondsSinceProcessStart();
    eng::LogInfo("Title: start button shown ", sStartButtonShownAt, " s after the process started, ",
                 FakeTitleUI::sSplashEndedAt < 0 ? 0.0 : sStartButtonShownAt - FakeTitleUI::sSplashEndedAt,
                 " s after the splash");
  }
  flowhooks::PlayTitleMusic();
}

eng::Routine TitleUI::CheckCloudData() {
  co_await eng::WaitForSeconds(0.5);
  if (eng::Object* o = BtnStartObj.get()) o->SetActive(true);
}

eng::Routine TitleUI::Co_WaitLogin() {
  // Sign-in runs only from the options popup here, so there is nothing to wait for.
  co_await eng::NextFrame();
  GameManager::Instance()->LoadLobby();
}

eng::Routine TitleUI::Co_PushSetup() {
  PushSetupComplete = false;
  flowhooks::SetupPush(&TitleUI::OnMessageReceived);
  // Set as soon as SetupPush returns, so the gate waits for the call itself and not for any
  // message to arrive.
  PushSetupComplete = true;
  co_await eng::NextFrame();
}

void TitleUI::OnMessageReceived(const std::string& from, const std::map<std::string, std::string>& data) {
  eng::LogInfo("Received a new message from: ", from);
  auto it = data.find("gold");
  // A message without "gold" leaves the stored reward alone; one with it replaces the whole
  // dictionary, so rewards don't add up. The amount is kept as text.
  if (it == data.end()) return;
  GameManager* gm = GameManager::Instance();
  gm->PushRewardDic.clear();
  gm->PushRewardDic["gold"] = it->second;
}

void TitleUI::OnClick(eng::Object* o) {
  if (!o || o->Name() != "Btn_Start") return;
  // The first accepted click sets the flag and switches off the collider, so a quick double click
  // can't ask for the lobby twice. A click before the gate opens is ignored without using up that
  // one chance.
  if (isClickedScreen || !LoadingGateMet()) return;
  isClickedScreen = true;
  if (auto* c = o->GetComponent<eng::BoxCollider>()) c->SetEnabled(false);
  PopupPlayEffect("Effect_ButtonNormal", 1.f);
  GameManager::Instance()->LoadLobby();
}

void TitleUI::OnBackKey() {
  PopupPlayEffect("Effect_ButtonNormal", 1.f);
  // Quitting is passed to the popup as an action instead of being run by the key itself.
  GameManager::Instance()->ShowExitPopup([] { GameManager::Instance()->OnApplicationEnd(); });
}
