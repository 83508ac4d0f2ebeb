#pragma once
// The popup that ends a story stage. On a clear it records the result (best stars, star box,
// first-clear streak, chapter reward, most recent stage, boss rewards and their gold, daily
// mission), gives back the life the start spent, shows the stars, the goals met or the boss
// reward boxes, and offers the next stage or the lobby. On a failure it breaks the streak and
// offers a retry (with start boosts) or the lobby.
#include <array>
#include <functional>
#include <vector>

#include "core/UIContainer.h"
#include "stage/StartBoosts.h"

namespace eng {
class Label;
class Sprite;
}  // namespace eng

class ResultPopupUI : public UIContainer {
 public:
  using ResultCallback = std::function<void()>;
  using OptionCallback = std::function<void()>;

  ResultCallback mRetryCallBack, mNextCallBack;
  OptionCallback mCloseCallBack;
  std::array<bool, 3> Boost{};
  std::array<bool, 3> OpenBoostShop{};
  stagepopup::BoostIcons BoostIcons;
  bool LookAd_bool = false;
  bool LookAd_Boost1_bool = false;
  eng::Weak<eng::Object> AD_Move_Btn, AD_Look_Mark, AD_LookComplete_Mark, AD_Boost1_Btn, ADGoldBtn;
  eng::Weak<eng::Label> Label_RewardGold;
  int PlusCoin = 10;
  std::vector<eng::Weak<eng::Object>> noAdsHideObj;
  eng::Weak<eng::Object> ADGr;
  eng::Weak<eng::Label> sStage, sScore, sBoostLabel, sFailText, sNextStageLabel, sGotoLobbyLabel, sTryAgainLabel;
  eng::Weak<eng::Label> oLab_Score;
  eng::Weak<eng::Object> Deco_Win, Deco_Lose;
  eng::Weak<eng::Object> Btn_Next, Btn_Retry, Btn_Close, Btn_Episode, Btn_Lobby;
  std::array<eng::Weak<eng::Sprite>, 3> oImg_Star;
  std::array<eng::Weak<eng::Object>, 3> oGObj_Star, oGObj_StarWhite;
  eng::Weak<eng::Object> BossGaugeTotal;
  eng::Weak<eng::Sprite> GaugeFront;
  std::array<eng::Weak<eng::Object>, 3> GaugeStar;
  eng::Weak<eng::Label> StarBoxCountLabel;
  std::array<eng::Weak<eng::Object>, 3> StarGoTopObj;
  eng::Weak<eng::Object> Enough_Star_MapImg, Lack_Star_MapImg;
  eng::Weak<eng::Object> GoalGrid;
  int beforeCnt = 0;
  int nowStageNo = 0;
  int miStars = 0;  // stars of this result
  bool IsBoss = false;
  bool mbClear = false;
  eng::Weak<eng::Object> BottomObj;

  void Awake() override;
  void Start() override;
  void OnClick(eng::Object* o) override;
  void OnBackKey() override;
  void ChangeLanguage() override;
  void UpdateData() override;

  void Show(ResultCallback RetryCallback, ResultCallback NextCallback, OptionCallback CloseCallback);
  void ResultSetAfterBuyBoost(int index);
  void SettingSpineCharacter();
  // Advert rewards: +3 moves on the retry, the line bomb as a gift, the doubled gold.
  void CB_RefreshADUI_Move();
  void CB_RefeshADUI_Boost1();
  void CB_RefreshADUI_Gold();
  void ClickStartBtn();
  void ClickCloseButton();
  void CB_Close();

  bool Leaving() const { return mbLeaving; }

  // --- The sequence after the opening ---
  // The star flight's stars for a stage whose best was `before` stars, cleared with `stars`:
  // the flying-star entries in the order they fly (none when nothing new was earned).
  static std::vector<int> FlyingStars(int before, int stars);
  // The star-puzzle notices for the star box count (hidden, with the counter, on a boss stage).
  void SettingMapImg();
  // Plays the notice: the goal reached, or not yet.
  void ActionMapImg(bool reached);
  // The score roll shows this many random figures plus one, then the exact score.
  static constexpr int kScoreRollSteps = 50;
  int miScoreRollSteps = 0;  // random figures the last roll showed

 private:
  void Bind();
  void ShowClear();
  void ShowFailure();
  void FillBossBoxes();
  void ChooseBoost(int index, bool chosen);
  void ShowStock(int index);
  void RaiseStreak();
  eng::Routine Co_ShowScore_Gold(bool noGold);
  eng::Routine Co_PopStar();
  void ActionGetStar();
  eng::Routine Co_UpdateScore();
  eng::Routine Co_UpdateGoldText(int from, int to);
  void ShowStarBoxCount(int count);
  void HideStarBoxCount();
  bool mbLeaving = false;
};
