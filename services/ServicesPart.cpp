/*
 * Signs the player in to the games service for a stated purpose and tells the player how a cloud
 * save or load ended. A confirmed question raises the wait display and starts a sign-in whose
 * success callback runs the save or load through the PublicSaveLoad facade; SaveCheck or LoadCheck
 * then reads and clears the facade's flags and picks the message. The asking screen is held weakly
 * and looked up again at each step, because it may close while an answer is pending.
 */
#include "services/ServicesPart.h"

#include "core/EncryptedPlayerPrefs.h"
#include "core/GameManager.h"
#include "core/MsgPopupUI.h"
#include "core/PopupServices.h"
#include "engine/Log.h"
#include "platform/GamesService.h"
#include "platform/Http.h"
#include "services/CloudSaveScreen.h"
#include "services/PublicSaveLoad.h"

namespace {

// The downcast holds only while the part is a base of a real GameManager; a ServicesPart created
// on its own must not reach it.
GameManager& Gm(ServicesPart& p) { return static_cast<GameManager&>(p); }

// The games-service stand-in has no screens of its own for these.
void ShowGamesServiceScreen(const char* which) { eng::LogInfo("Games service: the ", which, " screen is not on this desktop"); }

}  // namespace

// Kept as text under the key, so a reader has to compare with "True" rather than parse a number. A
// successful sign-in sets it and a log-out clears it; a failed sign-in leaves it as it was.
void ServicesPart::SetisAutoLogin(bool v) {
  m_isAutoLogIn = v;
  EncryptedPlayerPrefs::SetString("isAutoLogin", v ? "True" : "False");
}

void ServicesPart::InitLogIn() {
  platform::GamesServiceConfig config;
  config.enableSavedGames = true;
  config.debugLog = false;
  config.packageName = "com.quorvel.fernwick";
  platform::GamesService().Configure(config);
  platform::GamesService().Activate();
}

void ServicesPart::TryGoogleLogIn(eLogInType type) {
  isProgressLogIn = true;
  GameManager& gm = Gm(*this);
  eng::Weak<GameManager> self(&gm);
  // Wraps a GameManager method so that a late answer does nothing once the manager is gone.
  auto with = [self](void (GameManager::*fn)()) -> LogInCallBack {
    return [self, fn] {
      if (GameManager* g = self.get()) (g->*fn)();
    };
  };
  LogInCallBack success, failure = with(&GameManager::CB_GoogleLoginFail);
  switch (type) {
    case eLogInType::Title:
      // Title goes on to the lobby whether or not the sign-in succeeds, so a refusal cannot hold
      // the player at the title.
      success = failure = with(&GameManager::LoadLobby);
      break;
    case eLogInType::Achieve: success = [] { ShowGamesServiceScreen("achievements"); }; break;
    case eLogInType::LeaderBoard: success = [] { ShowGamesServiceScreen("leaderboard"); }; break;
    case eLogInType::Save: success = with(&GameManager::CB_GoogleLogin_Save); break;
    case eLogInType::Load: success = with(&GameManager::CB_GoogleLogin_Load); break;
    case eLogInType::Option:
      success = [self] {
        if (GameManager* g = self.get()) g->ShowMsgPopup(MsgPopupType::OK, PopupMsg("Connected"));
      };
      break;
    case eLogInType::Null: return;
  }
  GoogleLogIn(std::move(success), std::move(failure));
}

void ServicesPart::GoogleLogIn(LogInCallBack successCB, LogInCallBack failCB) {
  eng::Weak<GameManager> self(&Gm(*this));
  // Both callbacks are copied into the closure, since the answer may come after this call has
  // returned.
  platform::GamesService().Authenticate([self, successCB, failCB](bool ok) {
    GameManager* g = self.get();
    if (!g) return;
    if (ok) {
      g->SetisAutoLogin(true);
      if (successCB) successCB();
    } else if (failCB) {
      failCB();
    }
  });
  // Cleared once the request is handed over, not when it is answered, so false does not mean that
  // the sign-in has finished.
  isProgressLogIn = false;
}

bool ServicesPart::GoogleLogInCheck() const { return platform::GamesService().IsAuthenticated(); }

void ServicesPart::GoogleNoTryLogIn() { GoogleLogIn({}, {}); }

void ServicesPart::GoogleLogOut() {
  SetisAutoLogin(false);
  platform::GamesService().SignOut();
  Gm(*this).ShowMsgPopup(MsgPopupType::OK, PopupMsg("Not Connected"));
}

void ServicesPart::UnlockAchievement(AchieveState, int) { mStateMent = AchieveState::None; }

// Null when the screen is gone, is already closing, or is a container of another kind. Callers
// treat all three as nobody waiting for the outcome.
CloudSaveScreen* ServicesPart::OpenCloudSaveScreen() const {
  UIContainer* c = mCloudSaveScreen.get();
  if (!c || c->mbClose) return nullptr;
  return dynamic_cast<CloudSaveScreen*>(c);
}

// The failure path of every purpose except Title. With no cloud save screen open it stays silent,
// so a failed Achieve or Option sign-in shows nothing unless that screen is up.
void ServicesPart::CB_GoogleLoginFail() {
  CloudSaveScreen* screen = OpenCloudSaveScreen();
  if (!screen) return;
  screen->HideWaitObj();
  Gm(*this).ShowMsgPopup(MsgPopupType::OK, PopupMsg("Please login again"));
}

void ServicesPart::CB_GoogleLogin_Save() { PublicSaveLoad::Instance()->SaveData_(); }
void ServicesPart::CB_GoogleLogin_Load() { PublicSaveLoad::Instance()->LoadData_(); }

void ServicesPart::SaveCheck() {
  PublicSaveLoad* f = PublicSaveLoad::Instance();
  GameManager& gm = Gm(*this);
  eng::Weak<GameManager> self(&gm);
  // Success is "no longer running, and ended"; any other combination falls through to the failure
  // message. Clearing both flags uses up the result, so a second call does not announce the same
  // success again.
  if (!f->isSaving && f->isSaveEnd) {
    f->isSaving = f->isSaveEnd = false;
    gm.ShowMsgPopup(MsgPopupType::OK, PopupMsg("Save Complete"), [self] {
      if (GameManager* g = self.get())
        if (CloudSaveScreen* s = g->OpenCloudSaveScreen()) s->HideWaitObj();
    });
    return;
  }
  CloudSaveScreen* screen = OpenCloudSaveScreen();
  if (!screen) return;
  f->isSaving = f->isSaveEnd = false;
  screen->HideWaitObj();
  gm.ShowMsgPopup(MsgPopupType::OK, PopupMsg("Save Failed"));
}

void ServicesPart::LoadCheck() {
  PublicSaveLoad* f = PublicSaveLoad::Instance();
  GameManager& gm = Gm(*this);
  eng::Weak<GameManager> self(&gm);
  CloudSaveScreen* screen = OpenCloudSaveScreen();
  if (!f->isLoading && f->isLoadEnd) {
    f->isLoading = f->isLoadEnd = false;
    // Unlike a completed save, a completed load is announced only while the asking screen is open;
    // the flags are cleared either way.
    if (!screen) return;
    screen->HideWaitObj();
    gm.ShowMsgPopup(MsgPopupType::OK, PopupMsg("Load Complete"), [self] {
      GameManager* g = self.get();
      if (!g) return;
      // The screen is looked up again on OK because it may have closed while the message was up.
      // The lobby is then loaded anew, after the remaining popups are hidden.
      if (CloudSaveScreen* s = g->OpenCloudSaveScreen()) s->ClickCloseButton();
      g->HideAllPopup();
      g->LoadLobby();
    });
    return;
  }
  if (!screen) return;
  f->isLoading = f->isLoadEnd = false;
  screen->HideWaitObj();
  gm.ShowMsgPopup(MsgPopupType::OK, PopupMsg("Load Failed"));
}

void ServicesPart::DeleteCloudData() {
  if (AOS_SaveLoad* s = PublicSaveLoad::Instance()->AOSSave) s->DeleteCloudData();
}

namespace services {

namespace {

void AskCloud(CloudSaveScreen& screen, const char* question, ServicesPart::eLogInType purpose) {
  GameManager* gm = GameManager::Instance();
  UIContainer* container = dynamic_cast<UIContainer*>(&screen);
  // Recorded before anything can fail, because the outcome methods find the wait display to hide
  // through this handle.
  gm->mCloudSaveScreen = container;
  if (!platform::Network().Reachable()) {
    gm->ShowMsgPopup(MsgPopupType::OK, PopupMsg("Msg_BadNetwork_Center"));
    return;
  }
  eng::Weak<UIContainer> weak(container);
  gm->ShowMsgPopup(MsgPopupType::OKCancel, PopupMsg(question), [weak, purpose] {
    GameManager* g = GameManager::Instance();
    // The wait display goes up before the sign-in starts; in the reverse order an immediate answer
    // would hide it first and leave it showing. The sign-in goes ahead even if the screen has
    // closed meanwhile.
    if (auto* s = dynamic_cast<CloudSaveScreen*>(weak.get())) s->ShowWaitObj();
    g->TryGoogleLogIn(purpose);
  }, {}, true);
}

}  // namespace

void AskCloudSave(CloudSaveScreen& screen) {
  AskCloud(screen, "Do you want to Save Game Data?", ServicesPart::eLogInType::Save);
}

void AskCloudLoad(CloudSaveScreen& screen) {
  AskCloud(screen, "Do you want to Load Game Data?", ServicesPart::eLogInType::Load);
}

}  // namespace services
