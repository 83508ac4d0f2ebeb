#pragma once
// One cell of one board map: its tile layers, fall path and gimmick state. A cell never holds
// its block: the block on a cell is found through the game manager's block registry.
#include <map>
#include <string>
#include <vector>

#include "blocks/BlockType.h"
#include "board/TileType.h"
#include "engine/Engine.h"
#include "engine/Tween.h"

class CellData : public eng::Component {
 public:
  void Awake() override;
  void Update() override;

  // Loads the cell from its stage map values (once, right after the cell was registered).
  void SetData(int iNo, int iIndex, const std::string& NextIndex, int iX, int iY, TileType backTile,
               TileType frontTile, WayType WayPoint);
  // Resets the rocket and scroll state.
  void SettingFirst();
  // Moves a bamboo kind given in the back (FrontTrue false) or front layer to the line layer.
  void BambooSetting(TileType Bamboo, bool FrontTrue);
  // First drawing: special sprites off, tile flips and turns, redraw.
  void InitData();
  // Redraws the cell's sprite names from its state.
  void UpdateData();

  // Board outline: which of the twelve outline pieces and four extension arrows show.
  void SettingOutLine();
  void InActiveAllOutLine();
  // Fall arrow: its direction from the fall path (None: no arrow).
  void ArrowReset();
  void BlockFallDownDirectionArrow();
  // Plays the fall arrow once (a fade and a slide along the fall direction), then hides it.
  void StartArrowTween();
  void Set_ActiveAllow();

  // Chain pictures in the colour of the first chain group's lock.
  void ChainImgChaing();
  // Draw order by row: every sprite keeps its template depth raised by a row term, so lower rows
  // draw over higher ones (the argument is not used).
  void DepthController(int _Depth);
  // The goal-exit blink: the shown goal arrows light up for 0.5 s.
  void Cell_GoalstartCorution();
  // Toggles a cave between closed and open (not re-entered while the door moves).
  void SettingCaveDoor();

  // Copies the sprite names and shown pieces onto the cell object's sprites (the children of
  // the cell template; a cell made without the template has none and draws nothing).
  void RefreshSprites();

  // --- Time bomb (TimeBomb.cpp) ---
  // Fires the bomb whose parent is this cell (board index `index`): it shakes 1.5 s, leaves the
  // board, and its rings sweep outward one every 0.12 s up to 8 cells away.
  void TimeBombPang(int index);
  eng::Routine Co_TimeBombPang(bool bJewelTile);
  // The hit one ring deals to the cell at board index _index of the current map.
  void ColorBombX2DeathCheck(int _index, bool _isJewelTile);
  eng::Weak<eng::Object> mTimebombObj;  // the bomb's picture; its shake is a rotation wobble
  eng::Tween mTimeBombShake;            // the running shake (empty when the bomb is still)
  bool mbTimeBombShaking = false;       // fired and shaking, before its group leaves the board

  // --- Thorns, ghosts, random boxes, belts, geysers, cannons, rockets, scrolls, crayons and
  //     paintings (each in its own file under board/; pictures in ContraptionLooks.cpp) ---
  // The cell load's share: ghosts, candles, crayon boxes, geysers, cannons and thorns.
  void LoadContraptionTile();
  void ThornSetting();
  // A special block resting on the thorn is taken without bursting; the thorn drops 0.3 s later.
  void ThornUp();
  void ThornDown();
  // The block under a random box becomes a colour crate of a random colour.
  void ChangeRandomColorDisBlock();
  void GeysersStateSetting(int stateNum);
  // Cannon states: 0 waiting, 1 started, 2 ready, 3 shooting.
  void SettingCannonSpriteAni(int stateNum);
  void ShootCannon(int destIdx);
  // Sets a rocket up from its map tile (a coloured rocket kind); other kinds are left alone.
  void SetRocketCell(TileType RocketColor);
  void ChargingRocketDepthController();
  void RocketFuelfilling();
  void RocketFire();
  std::string CheckRocketColor() const;
  void RocketDirectionBlockDeath(int DiriX, int DiriY, CellData* Rocket, int mX, int mY);
  eng::Routine StartDeathBlock();
  // Hanging scrolls: set up on the start cell, rolled up one cell per hit (once per settle).
  void SetScroll(int StartCellIndex);
  void SetChildImg();
  void HangingScrollDepthController();
  void Funtion_RollScroll();
  void SetBoolReset();
  void ChildCount();
  // Crayon boxes (on the parent cell): -1 for the five-colour box, else the box's colour.
  void CrayonSetting(BlockType _Color);
  void CheckCrayon(int _miIndex, BlockType CheckColor);
  bool CrayonBoxDone() const;
  // Paintings (on the parent cell).
  void SettingPaintingChild();
  TileType CheckPaintType() const;
  // Redraws the pictures of these gimmicks on the cell (RefreshSprites runs it).
  void RefreshContraptions();

  bool mbThornShown = false;          // a thorn stands on the cell
  uint64_t mThornDownId = 0;
  int mGeysersState = 0;              // the geyser's animation state (parent)
  int mCannonState = 0;               // the cannon's animation state
  bool mbGhostShown = false;
  eng::Weak<eng::Object> mGhostFlight;  // the ghost picture while it floats to its next cell
  std::map<int, BlockType> CrayonOneColorCheck;  // one-colour box: crayon k's colour, None when used
  bool mbCrayonBoxGone = false;
  TileType mPaintingKind = TileType::None;  // the painting's size on its parent (None: none)
  int mPaintingPiece = -1;                  // this cell's piece of its painting (-1 none)
  bool mbPaintingShown = false;
  float mScrollRollAmount = 0.f;     // the roll of the lowest scroll piece while it rolls up (0..1)
  bool mbRocketShown = false;
  float mRocketGauge = 0.f;
  bool mbRocketFlying = false;
  TileType mUnderScrollFType = TileType::None;  // a tile a belt carried in under a hanging scroll
  bool mbHasContraptionPieces = false;  // some picture of these gimmicks was made on the cell

  // Derived views.
  bool IsBoardCell() const { return mBType != TileType::None && mFType != TileType::Torch_Empty; }

  // --- Position ---
  int miNo = 0;
  int miIdx = 0, miX = 0, miY = 0;

  // --- Layers ---
  TileType mBType = TileType::None;
  TileType mFType = TileType::None;
  TileType mLtype = TileType::None;
  WayType mWPoint = static_cast<WayType>(0);

  // --- Fall path ---
  int miNextIdx = 0;   // board index this cell's block falls into; -1 none
  int miPrevIdx = 0;   // cell whose block falls into this one; -1 chain top with refill; -2 sealed top
  int miStartIdx = 0;  // top of this cell's chain, or -2
  int miLinkIdx = 0;   // map-link cell: board index in the previous map that feeds it
  bool mbMapLink = false;
  bool mbNoCreate = false;
  bool mbFallLinkValid = true;  // false when the fall link text could not be read

  // --- Blocks ---
  bool isEmptyCell = false;
  bool mbCreateBlock = false;
  bool bDeathWait = false;
  float mfDeathElapseTime = 0.3f;
  float mfDeathElapseTime_Count = 0.f;
  bool mbArtifactEnd = false;

  // --- Big gimmicks (parent = board index of the group's upper-left piece) ---
  int mIBigCellParentIndex = -1;
  int mIBigCellHitCnt = 0;
  std::vector<eng::Object*> mListGoldBarChild;
  int mIBigCellParentIndex_Time = -1;
  int mIBigCellHitCnt_Time = -999;
  float mIRotateCount = 0.f;
  float miRatateTotal = 0.f;
  bool TimeBombWorking = false;
  int TimeIndex = 0;
  int mIBigCellParentIndex_Geysers = -1;
  int mIBigCellHitCnt_Geysers = 0;
  bool bThrowBubble = false;
  int mIBigCRayonParentIndex = -1;
  BlockType OneColor = BlockType::None;
  int FiveCount = 0;
  std::map<BlockType, bool> CrayonColorCheckDic;
  int miPaintParentIndex = -1;
  std::vector<int> mListPainting;
  bool PaintingClear = false;
  eng::Vec3 PaintingClearPosition;
  TileType PaintingClearType = TileType::None;
  int mIceBregCellParentIndex = -1;
  int mFreezingVolcanoCellParentIndex = -1;

  // --- Gimmicks ---
  bool Bubble_Create = false;
  bool Ink_Create = false;
  int InkCellX = 0, InkCellY = 0;
  bool Up = false, Down = false, Left = false, Right = false;
  bool Up_Left = false, Up_Right = false, Down_Left = false, Down_Right = false;
  int ScrollMCellindex = -999;
  int ChildCount_int = -1;
  std::vector<int> ScrollChildIndex;
  bool OneDistroy = false;
  std::vector<eng::Vec3> ScrollPosition;
  int RocketFuel = 12;
  int nowRocketFuel = 0;
  Direction UDLR = Direction::None;
  BlockType RocketBlockColor = BlockType::None;
  std::vector<CellData*> RocketDeath;
  bool RocketPlaying = false;
  bool ImRocket = false;
  bool RocketFinshFalse = true;
  bool ThornStart = false;
  bool IsFreezeCrush = false;
  bool IsFreezingFire = false;
  bool FreezingVolcanoFire = false;
  int FreezingHp = 0;
  int SafeInt = 30;
  BlockType BrokenJewel = BlockType::None;
  bool TanTacleAtteck2_IsPlaying = false;
  TileType mConveyerFType = TileType::None;
  bool SettingCaveDooring = false;

  // --- Way ---
  TileType WayCharType = TileType::None;
  bool EnemyGoal = false;
  bool WayGoalFin = false;

  // --- Fall arrow ---
  bool DirectionArrowStart = false;
  float SaveY = -1.f;

  struct OutLine {
    bool Line_Up = false, Line_Down = false, Line_Left = false, Line_Right = false;
    bool BigEdge_Up_Left = false, BigEdge_Up_Right = false, BigEdge_Down_Left = false, BigEdge_Down_Right = false;
    bool SmallEdge_Up_Left = false, SmallEdge_Up_Right = false, SmallEdge_Down_Left = false,
         SmallEdge_Down_Right = false;
    bool operator==(const OutLine&) const = default;
  };
  OutLine mOutLine;
  bool mExtend_Up = false, mExtend_Down = false, mExtend_Left = false, mExtend_Right = false;
  // The fall arrow's direction, turn and flip (set by BlockFallDownDirectionArrow).
  Direction mArrowDirection = Direction::None;
  float mArrowRotation = 0.f;
  bool mbArrowFlip = false;
  eng::Vec3 mArrowTravel;
  // Goal exits: the arrows shown on an artifact exit.
  bool mGoal_Up = false, mGoal_Down = false, mGoal_Left = false, mGoal_Right = false;

  // --- Appearance: the sprite each layer shows (empty: nothing) ---
  std::string mBaseSpriteName;       // "TileDark" / "TileLight" on playable cells
  std::string mBackTileSpriteName;
  std::string mFrontTileSpriteName;
  std::string mLineTileSpriteName;
  bool mbLineTileShown = false;
  float mLineTileRotation = 0.f;
  bool mbLineTileFlipH = false;
  bool mbFrontFlipH = false, mbFrontFlipV = false;
  float mBackTileRotation = 0.f;
  bool mbTouchCollider = true;  // off where the position is no part of the board
  bool mbBubbleShown = false;
  bool mbPrisonShown = false;
  std::string mPrisonSpriteName;
  bool mbCandleOnShown = false, mbCandleOffShown = false;
  std::string mGoalSpriteName = "Goalspot";
  std::string mCaveDoorSpriteName = "Cave_Door_open";
  std::string mCaveAirplaneSpriteName = "Cave_Airplane";

  // --- Draw order (set by DepthController) ---
  static constexpr int kFrontTemplateDepth = 8;  // the front sprite's depth in the cell template
  static constexpr int kArrowTemplateDepth = 12;
  int mFrontDepth = kFrontTemplateDepth;  // F: the front sprite's draw depth
  int mArrowDepth = kArrowTemplateDepth;  // A: the fall arrow's draw depth
  int mBackDepth = 1;

 private:
  // Template depths of the cell's sprites, read the first time a sprite is ordered.
  std::map<std::string, int> mTemplateDepth;
  int TemplateDepth(const std::string& path, int fallback);
  void SetDepth(const std::string& path, int depth);
  uint64_t mGoalBlinkId = 0;
  uint64_t mBagCloseId = 0;
};

// The sprite name of a tile kind; empty for kinds drawn by their own objects.
std::string GetTileSpriteNameByType(TileType type);
