#pragma once
// The stage HUD ("UI Root/FieldUI"): the main screen of the scene "Game". It owns the board's
// display root ("Center/Block"), the top bar (goals, moves, score, stars, progress bar, boss
// gauge), the bottom bar (four skill item buttons and the pause button) and the notices (goal
// announcement, shuffle, clear logo). It turns drags on blocks into swaps, runs the stage start
// and keeps the top bar's texts current.
//
// Made from the layout "Prefabs/UI/FieldUI" it is the whole HUD. A FieldUI on a bare object (the
// board fixtures of the tests, the stage viewer) only hosts the board: it makes the board's
// parents it lacks, and neither resets nor starts a stage by itself.
#include <array>
#include <string>
#include <vector>

#include "blocks/BlockType.h"
#include "board/TileType.h"
#include "core/UIContainer.h"
#include "engine/Engine.h"
#include "stage/HudNotices.h"
#include "stage/BoostPlacement.h"
#include "stage/MapMove.h"

namespace eng {
class Label;
class Sprite;
class Tweener;
class Widget;
}  // namespace eng
class BlockData;
class CharacterSpineController;
class CellData;
class FieldUILocal;
class UseSkillforcus;

class FieldUI : public UIContainer, public MapMovePart, public HudNoticesPart, public BoostPlacementPart {
 public:
  // One goal entry of the top bar, made from "Prefabs/UI/SmallGoal" under the goal grid.
  struct SmallGoal {
    eng::Weak<eng::Object> mObj;
    eng::Weak<eng::Label> MissionCount;  // "Label": the number still to do
    eng::Weak<eng::Sprite> MissionIcon;  // "GoalIcon"
    eng::Vec3 MissionIconPosition{};     // world position of the icon when the entry was made
    eng::Weak<eng::Object> CheckIcon;    // "CheckIcon": the tick
    int iMissionCount = 0;
    MissionType type = MissionType::None;
  };

  // --- Container hooks ---
  void Awake() override;
  void Start() override;
  // The board's per-frame work while the stage screen is up (the fall arrows' pulse), and the
  // board clip that stays on screen while the board centre slides.
  void Update() override;
  void OnBackKey() override;
  void OnClick(eng::Object* o) override;
  void OnDragStart(eng::Object* o) override;
  void OnDrag(eng::Object* o, eng::Vec2 delta) override;
  void OnDragEnd(eng::Object* o) override;
  void OnPress(eng::Object* o, bool pressed) override;
  void ChangeLanguage() override;

  // --- Stage start ---
  // (Re)builds the current stage on the HUD and starts the way into play.
  void StartStage();
  // Requests the goal announcement.
  void ShowMission();
  // The tutorial popup closed: the HUD takes the focus back.
  void CB_CloseTutorial();
  // Play begins.
  void GoalPushHideGameStart();
  // Hides the finale illustration.
  void MoveIllustAllHide();

  // --- Idle shine ---
  eng::Routine ShineTime();
  void StopPopupOn();
  void ShineBlockSt();
  void StopShine();
  void ShineStart();

  // --- Board (built by the HUD, used by the board and the blocks) ---
  // Builds every map of the current stage (the stage manager's mCurStageData).
  void CreateCellBlockData();
  // Redraws the board outline of every map.
  void SettingCellOutLine();
  // Makes one refill block for the chain of the current map's cell idx.
  void CreateNewBlockData(int idx);

  // --- Goal panel and texts ---
  void SettingMissionText();
  void UpdateMissionText(int missionIndex, int adjustCount);
  void SettingMissionClear(int index);
  eng::Vec3 GetGoalPositionByMissionIndex(int index) const;
  std::string GetMissionIconName(MissionType type, int slot) const;
  std::string GetMissionText(MissionType type, int slot) const;
  void SettingMissionPopUpIcon(int index, eng::Object* grid);
  void SetSpriteScale(eng::Sprite* icon, MissionType type) const;
  void GoalIconScaleTwinning(int index);
  float CheckNowMissionState() const;
  void UpdateText();
  void SettingItemState();

  // --- Skill items (HudSkills.cpp) ---
  // An item button's click: disarms an armed item, opens the shop for an item with no stock,
  // else arms it.
  void SkillButtonClick(int index);
  void PlayButton(int index);
  // Lifts item button `index` above the dimmed board (unless one is lifted) and dims the board.
  void LiftButton(int index);
  // After a purchase in the skill shop: the bought item armed.
  void ActiveSkillAfterBuy(int num);
  void ShowSkillPopup(int index, float time);
  void HideSkillPopup();
  void SettingItemOnOff(int i, bool flag);
  void DisableButton();
  // A press on the board while an item is armed: a fit target gets the item's pick animation
  // and, after its delay, the skill.
  void AimSkill(eng::Object* o);
  // The item's refusal rules for a block (may be null) on a cell.
  bool SkillRefuses(int item, const BlockData* b, const CellData* cell) const;
  // The swap skill's first block: its sparkle and the outline of the ways it may go.
  void ShowSwapChoice(BlockData* b);
  void HideSwapChoice();
  // The swap choice's outline ("SwapSelect", lit sides toward the possible swaps) and sparkle
  // ("SwapPaticle") beside the blocks; made once with the HUD.
  void MakeSwapChoiceObjects();
  static constexpr float kSkillPopupIn = 460.f, kSkillPopupOut = 1100.f;
  eng::Weak<UseSkillforcus> FadeOn;
  eng::Weak<eng::Object> skillText, SwapPaticle;
  void IsBossStage_trueSetting();
  void BossGageCharge();
  void SettingProgressBarAni(bool isActive, float speed);
  void ProgressBarAniUpdate();
  // The goal entry of a mission slot, or null when the slot shows none (empty or boss slots,
  // or a map that lists an empty slot before a real goal).
  SmallGoal* GoalOfSlot(int missionIndex);
  const SmallGoal* GoalOfSlot(int missionIndex) const;

  // --- Fields of the stage start ---
  float DelayTime = 0.5f;
  float loadBgmTime = 0.4f;
  bool bShowMission = false;
  bool FirstStart = false;
  int ShineTimeStatic = 1;
  bool StartShineTime = false;
  bool isShine = false;  // the idle shine routine is remembered (it runs under "ShineTime")
  bool isSkillActive = false;
  bool FinalStart = false;
  bool isShowSkill = false;
  bool IsConveyerStage = false;
  bool IsGeysersStage = false;
  bool IsCannonExist = false;
  std::array<bool, 3> bStarGet{};
  std::array<bool, 3> BossClearbool{};
  std::array<bool, 4> mabSK_Enable{};
  std::vector<SmallGoal> m_List_Goal;  // element i is mission slot i's entry (null object: none)
  int originTotalMissionCnt = 1;
  eng::Vec3 mProgressBar_BasicUnit{191, 0, 0};
  eng::Vec3 goaliconsize{1.15f, 1.15f, 1.15f};
  int mFieldUI_BossClearGold_1 = 0, mFieldUI_BossClearGold_2 = 0, mFieldUI_BossClearGold_3 = 0;
  bool mFieldUI_GameClear = false;

  // --- Drag state ---
  bool mbDrag = false;
  eng::Weak<eng::Object> mDragStartObj;
  eng::Vec2 mDragDelta{0, 0};
  Direction mDragDir = Direction::None;

  // --- Objects (looked up at start; any may be missing on a bare HUD) ---
  // The nine placement points of the maps ("StartPoint/StartPoint1".."9"): map w's upper-left
  // cell, in the board lists' frame.
  std::array<eng::Weak<eng::Object>, 9> mStartPoint;
  eng::Weak<eng::Object> mCenterObj;    // "Center": moved by map moves, shaken by the camera shake
  eng::Weak<eng::Object> mCellListObj;  // "Center/Block/List/CellList"
  eng::Weak<eng::Object> mBlockListObj; // "Center/Block/List/BlockList"
  eng::Weak<eng::Object> SkillPopup, SkillPopupBtn;
  std::array<eng::Weak<eng::Object>, 4> Skill_Imgs;
  eng::Weak<eng::Label> mLab_MoveCount, mLab_Mission, mLab_StageNo, mLab_Score, mLab_Score_Shadow;
  eng::Weak<eng::Sprite> mImg_Goal;
  eng::Weak<eng::Object> mGObj_Goal, mGObj_GoalGrid, mGObj_Score, ScoreParant;
  eng::Weak<eng::Object> mImg_Star_parent;
  std::array<eng::Weak<eng::Sprite>, 3> mImg_Star;
  eng::Weak<eng::Object> mImg_Progress_parent;
  eng::Weak<eng::Sprite> mImg_Progress;
  eng::Weak<eng::Sprite> inGameBG;
  std::array<eng::Weak<eng::Sprite>, 4> mLab_ItemNumBack;
  std::array<eng::Weak<eng::Label>, 4> mLab_ItemNum;
  std::array<eng::Weak<eng::Object>, 4> mLab_ItemBack;
  std::array<eng::Weak<eng::Object>, 4> maBtnSkill;
  eng::Weak<eng::Object> InkSpread, FreezingIceFireEffect;
  eng::Weak<eng::Tweener> mTween_Shuffle;
  eng::Weak<eng::Object> mShuffleObj;
  eng::Weak<eng::Object> mLogoSpineObj;
  eng::Weak<eng::Object> mFadeObj;
  eng::Weak<eng::Object> GoalPushFade, mGoalPush;
  eng::Weak<eng::Object> BossGoalIcon, BossGaugeTotal;
  eng::Weak<eng::Sprite> BossGaugeFront;
  std::array<eng::Weak<eng::Object>, 3> BossGaugeStar;
  eng::Weak<eng::Object> SkipButten, SkipLabel;
  eng::Weak<eng::Object> FadeOutTure, FadeOutSkill, forwardBlack;
  eng::Weak<eng::Object> Bottom_Hide_Obj;
  eng::Weak<eng::Object> MentObj;
  eng::Weak<eng::Object> playerLeft, LeftTalkBox;
  // The partner beside the board, on playerLeft.
  eng::Weak<CharacterSpineController> characterSpineController;
  eng::Weak<eng::Object> Moveillust, MoveillustLabelObj, MoveillustBackG, EffParticle, EffLight;
  eng::Weak<FieldUILocal> Local;

  // True when the HUD was made from its layout (the top bar exists).
  bool HasHudLayout() const { return mbHudLayout; }

 private:
  void MakeBoardObjects();
  void BindGoalHooks();
  void LookUpObjects();
  void ChooseBackground();
  void StartTalkOrMission();
  eng::Routine Co_ShowMission();
  void EndOfGoalAnnouncement();
  bool DragRefused(eng::Object* o) const;
  void BindBlockInput(BlockData* block);
  void CheckCreateArtifact(BlockData* block, int startIdx);
  bool CheckLineForArtifact(int startIdx);
  eng::Vec2 mBoardClipCentre{0, 0};
  bool mbHudLayout = false;
};
