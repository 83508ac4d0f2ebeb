#pragma once
// The popups around an extra stage: the start popup (the level, how far its run has come, the
// stage's goals, the three start boosts, a life spent on start), the result popup (the level's
// progress rules applied after every extra stage: the next stage with the moves carried, or the
// end of the run) and the reward popup of a finished level.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "core/ExtraStageData.h"
#include "core/UIContainer.h"
#include "stage/StartBoosts.h"

namespace eng {
class Label;
class Sprite;
}  // namespace eng

namespace extra {

// How far a level's run stands: the bar (0..1) and the "done / count" label.
struct Progress {
  float value = 0.f;
  int done = 0;
  int count = 0;
  std::string Text() const { return std::to_string(done) + " / " + std::to_string(count); }
};
// A level's run in progress: a next stage set, and not the mark of a finished level.
bool RunInProgress(const LevelData& l);
// The level list's row and the start popup: a run in progress counts its stages done, a finished
// level is full in the list (`finishedFull`) and empty on the start popup.
Progress LevelProgress(const LevelData& l, bool finishedFull);
// The result popup: after a clear as the level now stands; after a failure the stages done before
// the stage just played (`playedStage`, its position in the extra list).
Progress ResultProgress(const LevelData& l, bool cleared, int playedStage);
// "Level N" with the level's number from 1.
std::string LevelCaption(int levelIndex);
// Shows entry `index` of a group of per-level marks and hides the others.
void ShowLevelMark(eng::Object* group, int index);
// Writes a progress onto a filled sprite and its label.
void ShowProgress(const eng::Weak<eng::Sprite>& bar, const eng::Weak<eng::Label>& label, const Progress& p);

// The level reward kinds, by the reward table's kind text.
enum class LevelRewardType {
  Coin = 0, Heart, Boost_Rocket, Boost_Bomb, Boost_ColorBomb, Skill_Hammer, Skill_CrossBomb, Skill_ColorBomb, Skill_Swap
};
struct RewardKind {
  LevelRewardType type;
  bool boostIcon;      // shown on the boost icon (else the other icon)
  const char* sprite;  // the icon's picture
};
// The kind of a reward text; nullptr for a text that is no kind.
const RewardKind* FindRewardKind(const std::string& text);
// Credits a reward: coins, one life, a start boost's or a skill item's stock. An unknown kind
// credits nothing and says so. Stored at once.
bool CreditLevelReward(const std::string& kind, int amount);

}  // namespace extra

class StartExtraPopup : public UIContainer {
 public:
  using StartBtnCallback = std::function<void()>;
  using BustShopCallback = std::function<void()>;

  StartBtnCallback startBtnCallBack;
  BustShopCallback mBust1Shop, mBust2Shop, mBust3Shop;
  eng::Weak<eng::Label> StageNumber, BoostSelectLabel, StartBtn_Label, lvProgressLabel, goalTitle;
  eng::Weak<eng::Object> GoalGrid, ProgressMarkGroup, StartBtn, CloseBtn;
  eng::Weak<eng::Sprite> lvProgressBar;
  stagepopup::BoostIcons BoostIcons;
  std::array<bool, 3> Boost{};
  std::array<bool, 3> OpenBoostShop{};
  int StageNumber_int = 0;
  int thisNowLevelNum = 0;

  void Awake() override;
  void Start() override;
  void OnClick(eng::Object* o) override;
  void OnBackKey() override;
  void UpdateData() override;

  void Show(int StageNumber, int LvNum, StartBtnCallback CB_StartBtn);
  void SetAfterBuyBoost(int i);
  void ClickStartBtn();
  void ClickCloseButton();
  void ClickADDBtn(int number);
  void SettingProgressBar();
  void Localizing();
  bool Leaving() const { return mbLeaving; }

 private:
  void ClickBoost(int i);
  void CloseAndRelease();
  void CB_Close();
  bool mbLeaving = false;
};

class ResultExtraPopup : public UIContainer {
 public:
  using ResultCallback = std::function<void()>;

  ResultCallback mRetryCallBack, mNextCallBack, mCloseCallBack;
  eng::Weak<eng::Label> sStage, sNextStageLabel, sGotoLobbyLabel, sClearLevelLabel, sResultMentLabel, sProgressLabel,
      sResultTalkBoxLabel;
  eng::Weak<eng::Sprite> lvProgressBar;
  eng::Weak<eng::Object> Btn_Next, Btn_Close, Btn_Lobby, Btn_Close_X, ClearImg, FailImg, ProgressMarkGroup;
  int nowLevel = 0;
  bool cleared = false;

  void Awake() override;
  void Start() override;
  void OnClick(eng::Object* o) override;
  void OnBackKey() override;
  void ChangeLanguage() override;

  void Show(ResultCallback RetryCallback, ResultCallback NextCallback, ResultCallback CloseCallback);
  void ClickNextButton();
  void ClickRetryButton();
  void ClickCloseButton();
  void SettingProgressBar(int levelNum);
  bool Leaving() const { return mbLeaving; }

 private:
  void Localizing();
  void CloseAndRelease();
  void CB_Close();
  std::string mentText_;
  bool mbLeaving = false;
};

class ExtraLevelRewardPopup : public UIContainer {
 public:
  eng::Weak<eng::Object> Reward_Obj, GetReward_Btn, Etc_Icon, Boost_Icon;
  eng::Weak<eng::Label> sCheckBtn_Label, sTitle_Label, m_Reward_Label;
  extra::LevelRewardType m_RewardType = extra::LevelRewardType::Coin;
  std::string m_Reward_Kind;
  int thisLevelNum = 0;
  int rewardAmount = 0;

  void Awake() override;
  void Start() override;
  void OnClick(eng::Object* o) override;
  void OnBackKey() override;
  void ChangeLanguage() override;

  void Show(int levelNum);
  void SettingReward();
  void GetLevelReward();
  void OnClickCheckBtn();

 private:
  bool mbLeaving = false;
};

// Registers the layout component types of these popups and of the lobby's extra list. Runs once.
void EnsureExtraLayoutTypes();
