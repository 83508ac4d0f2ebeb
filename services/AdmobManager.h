#pragma once
// The rewarded adverts: five slots, one per reward kind, each an advert loaded from the advert
// network (here the local one of platform/Adverts.h). A screen asks whether its slot holds a
// loaded advert, shows it with a callback, and the callback runs once, in the frame after the
// network reports that the player earned the reward; an advert closed early grants nothing.
// A slot is loaded again when an advert of its kind closes.
//
// Callbacks that reach a popup hold it through a weak handle: a popup closed while its advert ran
// gets nothing, and nothing is granted to a screen that is gone.
//
//   AdmobManager* ads = AdmobManager::Instance();
//   eng::Weak<MyPopup> self(this);
//   ads->ShowRewardAD([self] { if (MyPopup* p = self.get()) p->GrantTheReward(); });
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "engine/Engine.h"

namespace platform {
class RewardedAd;
}

class AdmobManager : public eng::Component {
 public:
  enum class ADRewardType { NONE = 0, COIN = 1, StartBoost = 2, FailBoost = 3, Roulette = 4, MoveMore = 5 };
  using RewardCloseCallBack = std::function<void()>;

  // The manager of the run (made with the services at start-up); null before.
  static AdmobManager* Instance();

  // Settings: the advert network's application ID and units (the five slots share one unit).
  std::string App_ID = "gullhaven-local-app";
  std::string Reward_ID = "gullhaven-local-rewarded";
  std::string Reward_ID_Test = "gullhaven-local-rewarded-test";
  bool isTest = false;

  // --- Queries: whether the slot holds a loaded advert ---
  bool IsLoadedRewardAD() const { return IsLoaded(ADRewardType::COIN); }
  bool IsLoadedRewardAD_StartBoostRocekt() const { return IsLoaded(ADRewardType::StartBoost); }
  bool IsLoadedRewardAD_ResultFailBoostRocekt() const { return IsLoaded(ADRewardType::FailBoost); }
  bool IsLoadRewardAD_RouletteOneMore() const { return IsLoaded(ADRewardType::Roulette); }
  bool IsLoadedRewardAD_MoveMore() const { return IsLoaded(ADRewardType::MoveMore); }
  bool IsLoaded(ADRewardType type) const;

  // --- Shows: keep `cb` as the pending reward and show the slot's advert. A slot without a
  // loaded advert shows the message "Popup_Msg_AD_Center_NoAds" instead and keeps nothing.
  void ShowRewardAD(RewardCloseCallBack cb) { Show(ADRewardType::COIN, std::move(cb)); }
  void Show_rewardedAD_StartBoostRoket(RewardCloseCallBack cb) { Show(ADRewardType::StartBoost, std::move(cb)); }
  void Show_rewardedAD_ResultFaildBoostRoket(RewardCloseCallBack cb) { Show(ADRewardType::FailBoost, std::move(cb)); }
  void Show_rewardedAD_RouletteOneMore(RewardCloseCallBack cb) { Show(ADRewardType::Roulette, std::move(cb)); }
  void Show_rewardedAD_MoveMore(RewardCloseCallBack cb) { Show(ADRewardType::MoveMore, std::move(cb)); }
  void Show(ADRewardType type, RewardCloseCallBack cb);

  // Runs the pending callback, if any, and clears it.
  void PlayRewardCallBack();

  // The result popup's native advert area: no native advert is ever requested, so the popup
  // binds itself, finds nativeAdLoaded false and turns the area's click boxes off.
  void SetResultPopupObj(eng::Object* popup);
  void SettingNativeADColliderActive(bool isActive);
  void ClearResultPopupObj();
  bool nativeAdLoaded = false;

  // State, for the screens and tests.
  ADRewardType ADType = ADRewardType::NONE;  // the kind shown last
  bool isRewarded = false;                   // a reward arrived and its callback has not run
  bool isInit = false;
  bool isGoldRewardAD = false, IsShowRewardInStage = false;
  bool HasPendingCallback() const { return static_cast<bool>(CB_Close_Reward); }

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  // Sets the network up and loads the five slots (once).
  void Initialise();

 private:
  std::shared_ptr<platform::RewardedAd> LoadSlot(ADRewardType type);
  std::shared_ptr<platform::RewardedAd>& Slot(ADRewardType type);
  const std::shared_ptr<platform::RewardedAd>& Slot(ADRewardType type) const;

  std::array<std::shared_ptr<platform::RewardedAd>, 5> slots_;
  RewardCloseCallBack CB_Close_Reward;
  uint64_t rewardSeenFrame_ = 0;  // the frame whose network step reported the reward
  eng::Weak<eng::Object> ResultPopupObj;
  static inline eng::Weak<AdmobManager> sInstance;
};

// The screens' way to a rewarded advert: the shared question (OK and Cancel,
// "Popup_Msg_AD_Center", advert flag on) whose OK shows the advert of `type`; `reward` runs once,
// when the advert has earned it. With `querySlot` the slot is looked at first: with a loaded
// advert the voice "Voice_ShowReadyAds" plays before the question, without one the message
// "Popup_Msg_AD_Center_NoAds" shows instead. `reward` must hold its screen through a weak handle.
void AskForRewardedAdvert(AdmobManager::ADRewardType type, bool querySlot, AdmobManager::RewardCloseCallBack reward);
