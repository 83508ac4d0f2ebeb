/*
 * Keeps five rewarded adverts ready and turns an earned reward into one call of the asking
 * screen's callback. AskForRewardedAdvert puts the question, Show stores the callback and the kind
 * and starts the advert, and the advert's events do the rest: earning raises isRewarded, closing
 * loads the slot anew. Update steps the network and runs the callback a frame after it first sees
 * the flag. All slots share one pending callback, one kind and one flag, so the code handles one
 * shown advert at a time. Until Initialise has run the slots are null and count as not loaded.
 */
#include "services/AdmobManager.h"

#include "core/GameManager.h"
#include "core/PopupServices.h"
#include "data/VoiceManager.h"
#include "engine/Log.h"
#include "engine/Widgets.h"
#include "lobby/LobbyUI.h"
#include "platform/Adverts.h"
#include "services/AdvertPanel.h"

namespace {

// Must match the size of slots_ and the highest value of ADRewardType.
constexpr int kSlots = 5;
// COIN (1) gives 0 and MoveMore (5) gives 4; NONE gives -1, which IsSlot refuses.
int Index(AdmobManager::ADRewardType t) { return static_cast<int>(t) - 1; }
bool IsSlot(AdmobManager::ADRewardType t) { return Index(t) >= 0 && Index(t) < kSlots; }

const char* kNativeWidgets[] = {
    "Popup/Button/ADGroup/ImageTexture", "Popup/Button/ADGroup/IconTexture", "Popup/Button/ADGroup/AdChoicesLogoTexture",
    "Popup/Button/ADGroup/HeadlineText", "Popup/Button/ADGroup/BodyText",    "Popup/Button/ADGroup/CallToActionText",
};

}  // namespace

AdmobManager* AdmobManager::Instance() { return sInstance.get(); }

// The first manager to wake stays the instance; a later one does not replace it.
void AdmobManager::Awake() {
  if (!sInstance) sInstance = this;
  GetObject()->DontDestroyOnLoad();
}

void AdmobManager::OnDestroy() {
  // The network outlives the manager: its adverts must not call into a manager that is gone.
  for (auto& s : slots_)
    if (s) s->OnAdLoaded = nullptr, s->OnAdFailedToLoad = nullptr, s->OnAdOpening = nullptr,
           s->OnAdFailedToShow = nullptr, s->OnUserEarnedReward = nullptr, s->OnAdClosed = nullptr;
  platform::Ads().SetPresenter(nullptr);
}

void AdmobManager::Initialise() {
  if (isInit) return;
  platform::AdProvider& net = platform::Ads();
  net.Initialize({});
  net.SetTestDevices({"GULLHAVEN-DESKTOP"});
  net.SetPresenter([] { ShowAdvertPanel(); });
  for (int i = 0; i < kSlots; ++i) slots_[i] = LoadSlot(static_cast<ADRewardType>(i + 1));
  net.SetAppVolume(0.5f);
  isInit = true;
}

// Returns at once with an advert that may still be loading; IsLoaded tells when it can be shown.
// The handlers are set before LoadAd so that an event raised during the load finds them.
std::shared_ptr<platform::RewardedAd> AdmobManager::LoadSlot(ADRewardType type) {
  auto ad = platform::Ads().CreateRewardedAd(isTest ? Reward_ID_Test : Reward_ID);
  eng::Weak<AdmobManager> self(this);
  ad->OnAdLoaded = [] { eng::LogInfo("HandleRewardedAdLoaded event received"); };
  ad->OnAdFailedToLoad = [type](const std::string& why) {
    eng::LogInfo("Rewarded advert of slot ", static_cast<int>(type), " did not load: ", why);
  };
  ad->OnAdOpening = [] { eng::LogInfo("HandleRewardedAdOpening event received"); };
  ad->OnAdFailedToShow = [](const std::string& why) {
    eng::LogInfo("HandleRewardedAdFailedToShow event received with message: ", why);
  };
  ad->OnUserEarnedReward = [self] {
    // The reward only raises the flag; the callback runs from the per-frame step.
    if (AdmobManager* m = self.get()) m->isRewarded = true;
  };
  ad->OnAdClosed = [self] {
    eng::LogInfo("HandleRewardedAdClosed event received");
    AdmobManager* m = self.get();
    // The slot to refill comes from ADType, which Show set, and is refilled whether or not the
    // reward was earned.
    if (m && IsSlot(m->ADType)) m->Slot(m->ADType) = m->LoadSlot(m->ADType);
  };
  ad->LoadAd();
  return ad;
}

// Indexes without a range check: callers test IsSlot first.
std::shared_ptr<platform::RewardedAd>& AdmobManager::Slot(ADRewardType type) { return slots_[Index(type)]; }
const std::shared_ptr<platform::RewardedAd>& AdmobManager::Slot(ADRewardType type) const {
  return slots_[Index(type)];
}

bool AdmobManager::IsLoaded(ADRewardType type) const {
  if (!IsSlot(type)) return false;
  const auto& ad = Slot(type);
  return ad && ad->IsLoaded();
}

void AdmobManager::Show(ADRewardType type, RewardCloseCallBack cb) {
  if (!IsSlot(type)) return;
  if (!IsLoaded(type)) {
    eng::LogInfo("Rewarded advert of slot ", static_cast<int>(type), " asked for while none is loaded");
    GameManager::Instance()->ShowMsgPopup(MsgPopupType::OK, PopupMsg("Popup_Msg_AD_Center_NoAds"));
    return;
  }
  // Both are stored before the advert is shown, because its events lead back to them. A callback
  // left from an advert closed early is replaced here.
  CB_Close_Reward = std::move(cb);
  ADType = type;
  Slot(type)->Show();
}

void AdmobManager::PlayRewardCallBack() {
  // Taken out and cleared before the call, so a callback that shows another advert can store a new
  // one without losing it afterwards.
  RewardCloseCallBack cb = std::move(CB_Close_Reward);
  CB_Close_Reward = nullptr;
  if (cb) cb();
}

void AdmobManager::Update() {
  // The advert network's step (real time: adverts run while the stage is paused), then the
  // reward step. A reward reported in this frame's network step waits for the next frame.
  platform::Ads().Step(eng::Time::unscaledDeltaTime());
  if (!isRewarded) {
    rewardSeenFrame_ = 0;
    return;
  }
  const uint64_t frame = eng::Engine::Current().FrameCount();
  // 0 means no reward seen yet. A flag first seen in frame 120 stores 120 and returns; in frame
  // 121 the test below passes and the callback runs.
  if (rewardSeenFrame_ == 0) {
    rewardSeenFrame_ = frame;
    return;
  }
  if (frame <= rewardSeenFrame_) return;
  if (isGoldRewardAD && GameManager::Instance()->mSceneType == SceneType::Lobby) {
    if (LobbyUI* lobby = GameManager::Instance()->mLobbyUI.get()) lobby->RefreshADUI();
  }
  // The flags are cleared after the callback, which can therefore still read them; values it gives
  // them itself do not last.
  PlayRewardCallBack();
  IsShowRewardInStage = false;
  isGoldRewardAD = false;
  isRewarded = false;
  rewardSeenFrame_ = 0;
}

void AdmobManager::SetResultPopupObj(eng::Object* popup) { ResultPopupObj = popup; }

// Does nothing once the popup is gone or hidden; a widget or click box that is absent is skipped.
void AdmobManager::SettingNativeADColliderActive(bool isActive) {
  eng::Object* popup = ResultPopupObj.get();
  if (!popup || !popup->ActiveInHierarchy()) return;
  for (const char* path : kNativeWidgets)
    if (eng::Object* w = popup->Find(path))
      if (auto* box = w->GetComponent<eng::BoxCollider>()) box->SetEnabled(isActive);
}

void AdmobManager::ClearResultPopupObj() { ResultPopupObj.reset(); }

void AskForRewardedAdvert(AdmobManager::ADRewardType type, bool querySlot, AdmobManager::RewardCloseCallBack reward) {
  GameManager* gm = GameManager::Instance();
  AdmobManager* ads = AdmobManager::Instance();
  if (querySlot) {
    if (!ads || !ads->IsLoaded(type)) {
      gm->ShowMsgPopup(MsgPopupType::OK, PopupMsg("Popup_Msg_AD_Center_NoAds"));
      return;
    }
    VoiceManager::Instance()->Play_Voice("Voice_ShowReadyAds", 1.f);
  }
  gm->ShowMsgPopup(MsgPopupType::OKCancel, PopupMsg("Popup_Msg_AD_Center"), [type, reward] {
    // The manager is looked up again because the question may stay open for long, and Show checks
    // the slot once more when OK is pressed.
    if (AdmobManager* m = AdmobManager::Instance()) m->Show(type, reward);
  }, {}, true);
}
