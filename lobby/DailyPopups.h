#pragma once
// The lobby's daily popups: the attendance gift of the first lobby visit of a calendar day, the
// daily mission with its progress and its claim, the time-event notice, and the push reward.
#include <optional>
#include <string>

#include "core/UIContainer.h"

class AttendPopupUI : public UIContainer {
 public:
  enum class AttendRewardType { Coin = 0, Boost_Bomb = 1, CrossBomb = 2, Hammer = 3 };
  AttendRewardType m_Reward_Type = AttendRewardType::Coin;
  int m_Reward_Quantity = 0;
  bool m_bADCheck = false;

  void Show();
  // The gift of a draw r from 0 to 9999 (the table's bands).
  static void RewardOf(int r, AttendRewardType& type, int& quantity);
  void CheckAttendReward();
  void GetAttendReward(bool isAD);
  void OnClickCheckBtn();
  void OnClick(eng::Object* o) override;
  void OnBackKey() override;
  void ChangeLanguage() override;

 private:
  eng::Routine GrantAction();
  bool closing_ = false;
};

class DailyMissionPopupUI : public UIContainer {
 public:
  int m_TimeCount = 0;
  void Show();
  void Loop() override;
  void OnClick(eng::Object* o) override;
  void OnBackKey() override;
  void ChangeLanguage() override;
  void OnClickCheckBtn();
  // The text of the time to midnight ("8:03:09").
  static std::string TimeText(int seconds);
  // The progress bar's fill, 0 when there is no target.
  static float Progress(int count, int target);
};

class DailyTimeEventPopup : public UIContainer {
 public:
  void Show();
  void OnClick(eng::Object* o) override;
  void OnBackKey() override;
  void ClickCloseButton();

 private:
  eng::Routine Co_Bell();
};

class PushRewardPopup : public UIContainer {
 public:
  void Show();
  void OnClick(eng::Object* o) override;
  void OnBackKey() override;
  // The amount a "gold" value grants: a whole number from 0 to the push inbox's bound, else none.
  static std::optional<int> GoldOf(const std::string& text);

 private:
  void ClosePopup();
};

namespace lobbydaily {

AttendPopupUI* ShowAttendPopup();
DailyMissionPopupUI* ShowDailyMissionPopup();
DailyTimeEventPopup* ShowDailyTimeEventPopup();
// Opens the push reward when the game manager holds one; nothing otherwise.
PushRewardPopup* ShowPushRewardPopup();

}  // namespace lobbydaily
