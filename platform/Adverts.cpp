/*
 * Runs rewarded adverts as a small state machine that one shared provider advances. Load answers,
 * failed shows and rewards are delivered from Step, while the opening and closing events fire
 * inside StartShow and CloseShowing. The provider lists its adverts through weak pointers, so the
 * caller must hold an advert for its load to be answered; the one on screen is kept alive by
 * showing_.
 */
#include "platform/Adverts.h"

#include <algorithm>

#include "platform/Log.h"

namespace platform {

void RewardedAd::LoadAd() { Ads().StartLoad(*this); }

void RewardedAd::Show() { Ads().StartShow(*this); }

void AdProvider::Initialize(std::function<void()> done) {
  initialized_ = true;
  if (done) due_.push_back(std::move(done));
}

std::shared_ptr<RewardedAd> AdProvider::CreateRewardedAd(const std::string& unit) {
  auto ad = std::make_shared<RewardedAd>(unit);
  ads_.erase(std::remove_if(ads_.begin(), ads_.end(), [](const auto& w) { return w.expired(); }), ads_.end());
  ads_.push_back(ad);
  return ad;
}

void AdProvider::StartLoad(RewardedAd& ad) {
  // A shown advert is spent: asking it to load again does nothing and fires no event.
  if (ad.state_ == RewardedAd::State::Shown) return;
  ad.state_ = RewardedAd::State::Loading;
  ad.loadLeft_ = std::max(0.0, config_.loadSeconds);
}

void AdProvider::StartShow(RewardedAd& ad) {
  std::weak_ptr<RewardedAd> weak = ad.weak_from_this();
  // Failures are queued, so their handler runs in a later Step and not inside the caller's Show.
  // The weak pointer lets an advert dropped in the meantime be skipped.
  auto fail = [this, weak](const std::string& why) {
    due_.push_back([weak, why] {
      if (auto a = weak.lock(); a && a->OnAdFailedToShow) a->OnAdFailedToShow(why);
    });
  };
  if (ad.state_ != RewardedAd::State::Loaded) return fail("the advert is not loaded");
  if (showing_) return fail("another advert is on screen");
  if (config_.failToShow) {
    ad.state_ = RewardedAd::State::Shown;
    return fail("the advert could not be shown");
  }
  ad.state_ = RewardedAd::State::Shown;
  showing_ = AdShowing{ad.shared_from_this(), 0.0, std::max(0.0, config_.rewardSeconds), false};
  if (ad.OnAdOpening) ad.OnAdOpening();
  if (presenter_) presenter_();
}

void AdProvider::Step(double seconds) {
  // Events queued by the last frame first, in order.
  std::vector<std::function<void()>> due;
  // Events queued by these handlers land in the emptied due_ and wait for the next Step.
  due.swap(due_);
  for (auto& fn : due) fn();

  for (size_t i = 0; i < ads_.size(); ++i) {
    std::shared_ptr<RewardedAd> ad = ads_[i].lock();
    if (!ad || ad->state_ != RewardedAd::State::Loading) continue;
    ad->loadLeft_ -= seconds;
    if (ad->loadLeft_ > 0) continue;
    if (config_.fill) {
      ad->state_ = RewardedAd::State::Loaded;
      if (ad->OnAdLoaded) ad->OnAdLoaded();
    } else {
      ad->state_ = RewardedAd::State::Failed;
      if (ad->OnAdFailedToLoad) ad->OnAdFailedToLoad("No fill");
    }
  }

  if (showing_ && !showing_->rewarded) {
    showing_->elapsed += seconds;
    if (showing_->elapsed >= showing_->length) {
      showing_->rewarded = true;
      // This copy keeps the advert alive if its reward handler calls CloseShowing.
      std::shared_ptr<RewardedAd> ad = showing_->ad;
      for (int n = config_.rewardTwice ? 2 : 1; n > 0; --n)
        if (ad->OnUserEarnedReward) ad->OnUserEarnedReward();
    }
  }
}

void AdProvider::CloseShowing() {
  if (!showing_) return;
  std::shared_ptr<RewardedAd> ad = showing_->ad;
  // Cleared before the event, so a close handler can show another advert at once.
  showing_.reset();
  if (ad->OnAdClosed) ad->OnAdClosed();
}

void AdProvider::Reset() {
  const Presenter keep = presenter_;
  *this = AdProvider();
  presenter_ = keep;
}

AdProvider& Ads() {
  static AdProvider provider;
  return provider;
}

}  // namespace platform
