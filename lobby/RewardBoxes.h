#pragma once
// The lobby's reward boxes: the star box that a solved star puzzle opens (two different rewards,
// coins or skill items) and a finished chapter's reward box (two different skill items and
// coins), with their "not yet" notices.
//
// Both grant their rewards in the frame the box opens, together with the mark of what pays for
// them (the puzzle's stars spent, the chapter box opened): one commit of the saved progress, so
// a game killed at any moment never leaves a box spent without its rewards, nor rewards
// without the box spent. Closing before opening grants and spends nothing.
#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/UIContainer.h"

// The reward kinds of both boxes, by the item they grant: colour bomb 2, cross bomb 1, hammer 0,
// swap 3.
enum class StarboxRewardType { Coin = 0, RainBowChance = 1, CrossChance = 2, HammerChance = 3, SwapChance = 4 };

class RewardBoxPopup : public UIContainer {
 public:
  using Reward = std::pair<StarboxRewardType, int>;

  void OnBackKey() override;
  void OnClick(eng::Object* o) override;

  bool isOpen = false;   // the opening animation runs
  bool opened = false;   // the rewards were drawn and granted
  bool GetRewardx2 = false;
  std::function<void()> callBackFunc;
  std::vector<Reward> rewards;

  // The sprite and the skill item of a kind (-1 for coins).
  static const char* IconOf(StarboxRewardType t);
  static int ItemOf(StarboxRewardType t);
  // Grants one reward (times `factor`) through the coins and the item setters.
  static void Grant(const Reward& r, int factor = 1);

 protected:
  // The box's own: draw its rewards, grant them with what pays for them, place them on screen.
  virtual std::vector<Reward> Draw() = 0;
  virtual void Spend() = 0;
  virtual eng::Vec3 RewardPlace(size_t i, float v) const = 0;
  virtual void FlyIcons() = 0;
  virtual const char* OpenSound() const = 0;
  void Open(const char* sound);
  void Take();
  void CloseBox(bool taken);
  void FlyFrom(size_t reward, eng::Vec3 from);
  void ShowReward(size_t i, const Reward& r);
  eng::Object* Part(const std::string& path) const;
  std::string mButtons = "Popup/Button";
};

class StarBoxPopupUI : public RewardBoxPopup {
 public:
  static constexpr int CoinChance = 25, SwapChance = 45, CrossChance = 60, HammerChance = 90, RainBowChance = 100;
  void Show(std::function<void()> callBack);
  void ChangeLanguage() override;
  // The star puzzle's spend: set by the puzzle, run in the frame the rewards are granted.
  std::function<void()> spend;

 protected:
  std::vector<Reward> Draw() override;
  void Spend() override;
  eng::Vec3 RewardPlace(size_t i, float v) const override;
  void FlyIcons() override;
  const char* OpenSound() const override { return "Effect_StarOpen"; }
};

class Daruma_Box_Open : public RewardBoxPopup {
 public:
  static constexpr int RainBowChance = 15, SwapChance = 40, CrossChance = 60, HammerChance = 100;
  int BoxNum = 0;
  void Show(int num, std::function<void()> callBack);
  void ChangeLanguage() override;

 protected:
  std::vector<Reward> Draw() override;
  void Spend() override;
  eng::Vec3 RewardPlace(size_t i, float v) const override;
  void FlyIcons() override;
  const char* OpenSound() const override { return "Effect_DarumaOpen"; }
};

// The two "not yet" notices.
class BoxWarnPopup : public UIContainer {
 public:
  void ShowStarBox();
  void ShowChapter(int num);
  void OnClick(eng::Object* o) override;
  void OnBackKey() override;

 private:
  void CloseNotice();
};

namespace lobbybox {

StarBoxPopupUI* ShowStarBoxPopup(std::function<void()> callBack);
BoxWarnPopup* ShowStarBoxWarningPopup();
Daruma_Box_Open* ShowPanel_Daruma_Box(int num, std::function<void()> callBack);
BoxWarnPopup* ShowPanel_Daruma_Box_Warning(int num);

}  // namespace lobbybox
