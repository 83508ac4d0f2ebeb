#pragma once
// The lobby's way into the extra stages: the full-screen list of extra types, the notice that they
// are open, and the challenge's level list with one row per level (progress, play or continue, the
// reward box) and its help panel.
#include <memory>
#include <string>
#include <vector>

#include "core/UIContainer.h"
#include "data/TableReader.h"

namespace eng {
class Label;
class Sprite;
class TweenScale;
}  // namespace eng

class ExtraListItem : public eng::Component {
 public:
  int indexNo = 0;  // the extra type (from 1)
  bool isOpen = false;
  void SettingIndex(int num);
  void OnClickItem();
};

class panel_ExtraList : public UIContainer {
 public:
  std::vector<eng::Weak<ExtraListItem>> extraItemList;
  eng::Weak<eng::Object> NewIcon;
  eng::Weak<eng::Label> chMent;

  void Awake() override;
  void Start() override;
  void OnClick(eng::Object* o) override;
  void OnBackKey() override;
  void ChangeLanguage() override;

  void Show();
  void ClickCloseButton();
  void CheckExtraStageReward();

 private:
  void Localizing();
};

class panel_UnlockExtraStage : public UIContainer {
 public:
  eng::Weak<eng::Label> TitleLabel;
  int indexNum = 0;
  void Awake() override;
  void Show(int num);
  void ClickCloseButton();
};

class ExtraTypeHelpPopup : public eng::Component {
 public:
  std::vector<RowPtr<ExtraHelpRow>> talkData;
  eng::Weak<eng::Label> titleLabel, centerLabel;
  eng::Weak<eng::Object> CloseBtn;
  void Awake() override;
  void Bind();
  void ShowHelpPopup();
  void SettingText();
  void CloseHelpPopup();
  static std::string ReplaceNewLine(const std::string& text);
};

class ExtraType1Popup;

class ExtraTypeLevelUI : public eng::Component {
 public:
  eng::Weak<eng::Label> level_Label, playBtn_Label;
  eng::Weak<eng::Sprite> level_ProgressBar, playBtnSprite, rewardBox_Texture;
  eng::Weak<eng::Label> progressLabel;
  eng::Weak<eng::Object> playBtn, playBtnLock, rewardBtn, ClearImg, ProgressMarkGroup, Reward_NewIcon;
  eng::Weak<eng::TweenScale> rewardPulse;
  eng::Weak<ExtraType1Popup> topParentObj;
  int thisTypeNum = 1;
  int thisLevelNum = -1;
  int containStageNum = 0;
  int progressStartNum = 0;
  int progressNowNum = 0;
  int isLevelClearState = 0;
  float progressValue = 0.f;
  bool allClearRetry = false;
  bool locked = true;

  void Awake() override;
  void SettingLevelData(int TypeNum, int levelNum);
  void SettingLevelProgress(bool reset, float value);
  void SettingRewardState();
  void ClickPlayBtn();
  void CheckRewardState();
};

class ExtraType1Popup : public UIContainer {
 public:
  eng::Weak<eng::Label> TitleLabel;
  eng::Weak<eng::Object> closeBtn, helpBtn, ScrollViewObj;
  eng::Weak<ExtraTypeHelpPopup> helpPopupObj;
  std::vector<eng::Weak<ExtraTypeLevelUI>> rows;
  int thisMaxLevel = 0;

  void Awake() override;
  void Start() override;
  void OnClick(eng::Object* o) override;
  void OnBackKey() override;
  void ChangeLanguage() override;

  void Show();
  void ClickCloseButton();
  void CloseExtraPopup();
  // The row of a level (null when the list has none).
  ExtraTypeLevelUI* Row(int level) const;
};
