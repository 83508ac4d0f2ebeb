#include "services/Services.h"

#include "engine/Engine.h"
#include "platform/GamesService.h"
#include "platform/Http.h"
#include "platform/Review.h"
#include "platform/Store.h"
#include "core/GameManager.h"
#include "lobby/CoinShopPopupUI.h"
#include "lobby/DailyPopups.h"
#include "lobby/LobbyTalk.h"
#include "lobby/LobbyUI.h"
#include "services/AdmobManager.h"
#include "services/GameManagerTool.h"
#include "services/GoogleInappReviewManager.h"
#include "services/PublicSaveLoad.h"

namespace services {

namespace {

// Delivers the platform's answers on the game thread, before the services' own steps.
class ServicePump : public eng::Component {
 public:
  void Update() override {
    platform::Http().Pump();
    platform::GamesService().Pump();
    platform::Review().Pump();
    platform::Store().Pump();
    // A push message's gold waits for the lobby with nothing above it.
    if (GameManager::Exists()) {
      GameManager* gm = GameManager::Instance();
      if (!gm->PushRewardDic.empty() && gm->mSceneType == SceneType::Lobby && gm->mLobbyUI &&
          gm->PeekUIFocus() == gm->mLobbyUI->GetObject() && !gm->mLobbyUI->isPlayingItemEffect)
        lobbydaily::ShowPushRewardPopup();
    }
  }
};

eng::Weak<eng::Object> sServices;

}  // namespace

void EnsureServices() {
  if (sServices) return;
  eng::Object* o = eng::Object::Create("Services");
  o->DontDestroyOnLoad();
  sServices = o;
  o->AddComponent<ServicePump>();
  o->AddComponent<AdmobManager>()->Initialise();
  o->AddComponent<GameManagerTool>();
  o->AddComponent<GoogleInappReviewManager>();
  PublicSaveLoad::Instance()->InitLoadding();
  // Purchases an earlier run did not see through are granted now.
  CoinShopPopupUI::ResumePendingPurchases();
  // The first lobby visit of a calendar day opens the attendance gift.
  LivesClockPart::sShowAttendPopup = [] { lobbydaily::ShowAttendPopup(); };
  // The lobby's entrance talk asks for the review prompt.
  LobbyTalk::ReviewHook() = [] {
    if (GoogleInappReviewManager* r = GoogleInappReviewManager::instance()) r->ShowReview();
  };
}

}  // namespace services
