#pragma once
// Rewarded adverts, as a local advert network. An advert object is loaded for a unit, shown once,
// and reports its events (loaded, failed to load, opening, failed to show, reward earned,
// closed) from Step() on the game thread, as a network's SDK would. How long a load takes,
// whether it finds an advert, whether a show fails, how long an advert runs before its reward
// and whether the reward is reported twice are settings (settings.json), so every path can be
// seen by a player and by the tests.
//
// While an advert runs the game draws it: the presenter set with SetPresenter is told when one
// opens, reads its progress from Showing() and ends it with CloseShowing() (the player's close
// button). Closing before the reward time ends it without a reward.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct AdConfig {
  double loadSeconds = 1.0;    // a load's answer comes this long after it was asked for
  bool fill = true;            // false: every load fails ("no fill")
  bool failToShow = false;     // true: every show fails
  double rewardSeconds = 5.0;  // an advert runs this long before the reward is earned
  bool rewardTwice = false;    // the network reports each reward twice
};

class RewardedAd : public std::enable_shared_from_this<RewardedAd> {
 public:
  explicit RewardedAd(std::string unit) : unit_(std::move(unit)) {}

  std::function<void()> OnAdLoaded;
  std::function<void(const std::string& message)> OnAdFailedToLoad;
  std::function<void()> OnAdOpening;
  std::function<void(const std::string& message)> OnAdFailedToShow;
  std::function<void()> OnUserEarnedReward;
  std::function<void()> OnAdClosed;

  // Asks the network for an advert; the answer comes from a later Step.
  void LoadAd();
  bool IsLoaded() const { return state_ == State::Loaded; }
  // Shows the loaded advert (an advert is shown once; a later Show fails).
  void Show();
  const std::string& Unit() const { return unit_; }

 private:
  friend class AdProvider;
  enum class State { New, Loading, Loaded, Failed, Shown };
  std::string unit_;
  State state_ = State::New;
  double loadLeft_ = 0;
};

// The advert on screen.
struct AdShowing {
  std::shared_ptr<RewardedAd> ad;
  double elapsed = 0;     // seconds it has run
  double length = 0;      // seconds before the reward
  bool rewarded = false;  // the reward was earned
};

class AdProvider {
 public:
  void SetConfig(const AdConfig& c) { config_ = c; }
  const AdConfig& Config() const { return config_; }

  // The network's start-up; `done` runs at the next Step.
  void Initialize(std::function<void()> done);
  bool Initialized() const { return initialized_; }
  // Test devices and the adverts' volume: kept, for the record.
  void SetTestDevices(std::vector<std::string> ids) { testDevices_ = std::move(ids); }
  void SetAppVolume(float v) { volume_ = v; }
  float AppVolume() const { return volume_; }

  std::shared_ptr<RewardedAd> CreateRewardedAd(const std::string& unit);

  // Advances loads and the advert on screen by `seconds` (real time) and fires their events.
  void Step(double seconds);

  using Presenter = std::function<void()>;
  // Told when an advert opens; the presenter draws it until it closes.
  void SetPresenter(Presenter p) { presenter_ = std::move(p); }
  // The advert on screen, or null.
  const AdShowing* Showing() const { return showing_ ? &*showing_ : nullptr; }
  // The player closed the advert on screen.
  void CloseShowing();

  // Back to a fresh network (tests).
  void Reset();

 private:
  friend class RewardedAd;
  void StartLoad(RewardedAd& ad);
  void StartShow(RewardedAd& ad);

  AdConfig config_;
  bool initialized_ = false;
  std::function<void()> initDone_;
  std::vector<std::string> testDevices_;
  float volume_ = 1.0f;
  std::vector<std::weak_ptr<RewardedAd>> ads_;
  std::vector<std::function<void()>> due_;  // events to fire at the next Step
  std::optional<AdShowing> showing_;
  Presenter presenter_;
};

AdProvider& Ads();

}  // namespace platform
