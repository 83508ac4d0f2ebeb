#pragma once
// One block on a cell of the board: a pooled object with a kind, a special kind and a small
// state machine run once per frame. The game manager owns every block; a block knows its cell
// only by map number and board index.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "blocks/BlockType.h"
#include "board/TileType.h"
#include "engine/Engine.h"
#include "engine/Tween.h"

class CellData;

enum class BlockState : int {
  None = 0,  // in the pool; lookups skip it
  Wait = 1,
  CheckMove = 2,
  Move = 3,
  GoTomb = 4,
  PrevDeath = 5,
  DelayDeath = 6,
  Death = 7,
  DelayDeath_2 = 8,
};

class BlockData : public eng::Component {
 public:
  using BlockState = ::BlockState;

  void Update() override;
  // A block entering the board from its spawn queue is cut at the edge of the chain's top cell
  // (BlockEntryClip.cpp): nothing of it shows outside the board while it comes in.
  void LateUpdate() override;
  void ClipAtEntry();
  int miEntryIdx = -1;  // the chain's top cell it is entering by, -1 when on the board
  // The frame sprite ("SpriteImg") of line blocks, colour bombs and bubble sources (BlockFrames.cpp):
  // its frames and speed by kind, stopped on its first frame under ice. False when the block
  // shows no frames (its base sprite shows its picture).
  bool RefreshFrameSprite();
  // The swap skill's pulse on its first block (BlockSwapPulse.cpp), and its end (scale 1, a bomb's
  // own pulse back).
  void StartSwapPulse();
  void EndSwapPulse();
  // A scale pulse from `from` to `to` and back, for as long as it is not stopped.
  void StartScalePulse(eng::Vec3 from, eng::Vec3 to, float duration);

  // --- Set-up (through the registry's AddBlockData / AddBlockData_Link) ---
  void SetData(int iNo, int iCellIdx, BlockType type, int iTimeBomb);
  void SetData_Link(int iNo, int iCellIdx, BlockType type, SBlockType stype, int iTimeBomb);
  // A variant value becomes its plain colour plus a special kind.
  void SetSkillType(BlockType type);
  void InitData();
  // Redraw: the sprite names from the kind and special kind.
  void UpdateData();

  // --- Pending special change ---
  void ChangeBlockSType(SBlockType iSType);
  void WaitChangeBlockSType();
  // Ends the gathering into this special once every gathered block is gone.
  void FinishGathering();

  // --- Pool ---
  void Delete(bool bRemove);

  // --- Motion (BlockMotion.cpp) ---
  // The result of one diagonal probe.
  enum class SideCheckState { FindNext = 0, FindEnd = 1, StopNext = 2 };
  void CheckMove(int idx);
  bool CheckSideMove();
  SideCheckState GetSideMoveIndex(int& idx, bool isleft);
  void Move(bool isDrag);
  void MoveFinish();
  void MoveFinishBounce();
  eng::Routine Co_Move();
  eng::Routine Co_AccelMove();
  // Flight into a special spot at local position vTarget.
  void GoTomb(eng::Vec3 vTarget);
  eng::Routine Co_GoTomb();

  // --- Destruction (BlockDeath.cpp) ---
  void Death(bool bEffect, bool bSplash, bool skillBomb_, bool nearSblock);
  void CheckMission();
  void ShowEffect();
  void PlaySoundEffect();
  // Sound, score, effect and the own cell's hit when a pending special kind takes effect.
  void OnSpecialKindApplied();
  // Animation frozen under ice and thawed again.
  void SetBlockDisableTween();
  void SetBlockEnableTween();
  // The special bursts (line, bomb, colour bomb).
  void LinePang();
  void BombPang();
  void ColorBombPang();

  // --- Bursts (SpecialBursts.cpp, PairBursts.cpp) ---
  // Line hits along a column (VLine) or row (HLine) through board index `index`, `_delay` s
  // from now; cell d steps away is hit d x 0.065 s later. A shell ends its direction.
  void FindLineBombDeathBlock(SBlockType type, int index, bool isJewelTile, float _delay);
  void CheckLineBombCellBlockDeath(int _index, int _distance, bool _isJewelTile);
  // The 13-cell area of a bomb around (x, y), and the area hit on one cell.
  void FindBombPangDeathBlock(int _miX, int _miY, bool isJewelTile);
  void CheckDeathBlock(int _miX, int _miY, bool isJewelTile);
  void ColorBombPangEnd();
  void SpinBlock270(float _fTime);
  // Pair bursts, started on the block that fires.
  void LineLinePang();
  void LineBombPang();
  void BombBombPang();
  void LineColorBombPang();
  void BombColorBombPang();
  void FindBombBombPangDeathBlcok(int _miX, int _miY, bool isJewelTile);
  void ColorBombColorBombPang();
  void ColorBombX2DeathCheck(int _index, bool _isJewelTile);

  // --- Covers and spreading blockers (BlockCovers.cpp) ---
  void CastellaSettingUpdate(TileType cellType);
  void CastellaCheckAndImgChange();
  void CastellaImgChange();
  void CastellaSideCheck();
  // One hit on the cover: the next level down, or the cover off (true: the cover is gone).
  bool CastellaHit();
  void Ink_CanPang();
  bool InkCanCheak(CellData* cell);
  void Bubble_CancerPang();
  bool mFypeCheak(CellData* indexCell);

  // --- Presentation ---
  // Bomb pulse, each frame in Wait for a bomb: stops for the hint wobble and while the HUD shows
  // a skill.
  void SetBombTween();
  void StopBombTween();
  // Hint wobble toward dir (5 units and back, 0.7 s each way) until cleared.
  void EnableHint(Direction dir);
  void DisableHint();
  void HintMoveUp() { EnableHint(Direction::Up); }
  void HintMoveDown() { EnableHint(Direction::Down); }
  void HintMoveLeft() { EnableHint(Direction::Left); }
  void HintMoveRight() { EnableHint(Direction::Right); }
  // The idle shine: four frames, then hidden.
  void ShowShine();
  void StopShine();
  void ShineStep();
  // Shuffle shake: the block trembles around its place until stopped, then returns to it.
  void StartShakeBlockObj();
  void StopShakeBlock();
  // Tints the block's pictures.
  void SetBlockColor(eng::Color color);
  // Draw order: the block's sprites just under its cell's front sprite.
  void DepthControll();
  // Copies the picture onto the block object's "BaseImg" sprite (when it has one).
  void RefreshSprites();

  // The cell the block stands on (its map, its board index); null while queued or missing.
  CellData* GetCell() const;
  // The local position a cell index (or spawn-queue place) stands for on the block's map.
  eng::Vec3 CellLocalPosition(int idx) const;

  // --- Kind and place ---
  BlockType mType = BlockType::None;
  SBlockType mSType = SBlockType::None;
  int miNo = 0;
  int miCellIdx = 0;
  int miMoveIdx = -999;
  int miNextIdxInNew = -1;
  BlockState mState = BlockState::None;
  bool mbDeath = false;
  eng::Vec3 mTarget;
  eng::Vec3 mTomb;

  // --- Match-pass marks ---
  int miMatchNo = 0;
  int miProtectCount = -1;
  bool isMachingtrue = false;
  bool NomalPang = false;
  bool isTombBlock = false;
  std::vector<eng::Weak<BlockData>> mTombChildList;

  // --- Pending special change ---
  bool mbWaitChange = false;
  SBlockType mWaitSBlockType = SBlockType::None;
  bool ChangeOneBlockChange = false;

  // --- Timers (s) ---
  float mfDeathElapseTime = 0.f;
  float mfDelayMakeSpElapseTime = 0.f;

  // --- Time bomb, covers and other kinds ---
  int miTimeBombCount = 0;
  bool mbTimeBomb = false;
  BlockType mBlockerType = BlockType::None;
  BlockType Save_mType = BlockType::None;
  int ColorLessBlockColor_Num = -1;
  bool mbCheckMissionDone = false;
  int iMarbleCheck = 0;
  bool bColorBombTarget = false;

  // --- Presentation flags ---
  bool isHintTweening = false;
  eng::Vec3 mHintOriginPos;
  bool mbShake = false;
  eng::Vec3 mOriginalPos;
  bool isTweenOn = false, isHintMove = false;
  bool isBlindLine = false, isBlindBomb = false, isBlindColorBomb = false;
  bool bounceCheck = false;
  bool AccelGo = false;

  // Per-block pulse settings: the bomb pulse and the swap-skill pulse.
  struct BlockTween {
    eng::Vec3 bombBaseFrom{1.f, 1.f, 1.f};
    eng::Vec3 bombBaseTo{1.12f, 1.12f, 1.f};
    float bombDuration = 0.5f;
    eng::Vec3 swapBaseFrom{1.2f, 1.2f, 1.2f};
    eng::Vec3 swapBaseTo{0.9f, 0.9f, 0.9f};
    float swapDuration = 0.4f;
  };
  BlockTween mBlockTween;
  eng::Tween mScaleTween;  // the bomb pulse while it runs
  eng::Tween mHintTween;
  int mShineFrame = -1;    // the shine's frame while it plays, -1 hidden
  uint64_t mShineCheckId = 0;

  // --- Appearance ---
  std::string mBaseSpriteName;   // the block's picture; empty while queued
  bool mbBaseShown = false;
  bool mbFrameSpriteShown = false;  // animated line and colour-bomb pictures
  bool mbBombSparkShown = false;
  bool mbTimeBombShown = false;
  bool mbCastellaShown = false;
  float mBaseAlpha = 1.f;

  // --- Castella cover ---
  std::string mCastellaLevelSprite;  // the level number's picture; empty: hidden
  bool mbSugarShown = false;
  int BlockX = 0, BlockY = 0;
  bool Up = false, Down = false, Left = false, Right = false;
  bool Up_Left = false, Up_Right = false, Down_Left = false, Down_Right = false;
  // The twelve outline pieces, in the order of kCastellaPieceNames.
  std::array<bool, 12> mCastellaPieces{};
  static constexpr std::array<const char*, 12> kCastellaPieceNames = {
      "Castella_Top_Center",    "Castella_Top_Left",     "Castella_Top_Right",  "Castella_Left_Center",
      "Castella_Left_Top",      "Castella_Left_Bottom",  "Castella_Right_Center", "Castella_Right_Top",
      "Castella_Right_Bottom",  "Castella_Bottom_Center", "Castella_Bottom_Left", "Castella_Bottom_Right"};
  bool CastellaPiece(std::string_view name) const;
  // Copies the cover's pictures onto the block's "Castella" children.
  void RefreshCastella();
};
