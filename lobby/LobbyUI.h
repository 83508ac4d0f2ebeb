#pragma once
// The lobby screen ("UI Root/LobbyUI"), the main screen of the scene "Lobby": coins, lives, the
// star box, the next stage and its start button, the chapter list, the partner characters'
// greeting, and the buttons of the lobby's reward features.
#include <string>

#include "core/UIContainer.h"
#include "engine/Engine.h"

namespace eng {
class Label;
class Sprite;
}  // namespace eng
class Lobby_ScrollView;
class LobbyTalk;

class LobbyUI : public UIContainer {
 public:
  // --- Parts of the layout ---
  eng::Weak<eng::Object> mListObj;  // carrier of the chapter carousel and the stage list
  eng::Weak<eng::Label> msStageBtn, msHome, msShop;
  eng::Weak<eng::Label> RouletteBtnLabel;
  eng::Weak<eng::Object> RullNewIcon, RullADIcon;
  eng::Weak<eng::Object> ADNewIcon_ADLobby;
  eng::Weak<eng::Label> ADLobbyLabel;
  eng::Weak<eng::Object> mAdmissionAdd;
  eng::Weak<eng::Object> starBoxNewIcon;
  eng::Weak<eng::Label> startBoxLabel;
  eng::Weak<eng::Object> stageStartBtn;
  eng::Weak<eng::Object> stageListBtn;
  eng::Weak<eng::Label> nowStageLabel;
  eng::Weak<eng::Label> sCoin;
  eng::Weak<eng::Object> LeftTalkBox, RightTalkBox;
  bool isPlayingItemEffect = false;
  bool isinit = false;
  eng::Weak<eng::Object> timeEventBtn, timeEventBell;
  eng::Weak<eng::Object> extraNewIcon, extraLockIcon;
  eng::Weak<eng::Object> DailyMissionNewIcon;
  eng::Weak<eng::Object> mentLabel;
  // The hint fades out by itself this long after it came in (seconds of real time).
  static constexpr float kMentShowSeconds = 2.5f;
  uint64_t mentHideCall = 0, mentOffCall = 0;
  eng::Weak<eng::Object> shipObj;
  bool shipDirForward = true;
  std::string TotalTime;

  void Awake() override;
  void Start() override;
  void OnBackKey() override;
  void OnClick(eng::Object* o) override;
  void OnDrag(eng::Object* o, eng::Vec2 delta) override;
  void OnDragEnd(eng::Object* o) override;

  // --- Operations other screens call ---
  void UpdateText();
  void RefreshCoinText() { UpdateText(); }
  void RefreshUI() { UpdateText(); }
  void GetCoin(int _value);
  void SetStarLabel();
  void RoulletteSetting_Lobby();
  void TimeTextFuntion();
  void LobbyADSetting_Lobby();
  void SettingTimeEventIcon(bool showIcon);
  void LobbyEventBellPlay();
  void StopTweenEventBell();
  void CheckExtraStageReward();
  void DisableExtraLockIcon();
  void StartLobbyDialog();
  void OnclickDialog();
  void CheckChapterState();
  void ChangeIslandImg();
  void HideStartStageBtn();
  void ShowStartStageBtn();
  void AddGoldAfterADs();
  void RefreshADUI();
  void Localizing_Funtion();
  eng::Routine LobbyCoinUpdate(bool plus);

  // The stage the start button opens: the one after the highest cleared, or the last stage.
  static int NextStageNumber();
  // The island picture of a chapter ("island_03").
  static std::string IslandSpriteName(int chapter);

  Lobby_ScrollView* ScrollView() const;
  LobbyTalk* Talk() const;

 private:
  void OnStartButton();
  void OnStageListButton();
  // The chapter opening talk when it is due; false when there is none.
  bool PlayChapterOpeningTalk();
  void OpenNextStartPopup(bool withCallback);
  void SetShipMotion();
  eng::Routine Co_DailyReward();
  eng::Routine Co_ExtraStageOpen();
  eng::Routine Co_Bell();
  eng::Routine Co_Hint();
};
