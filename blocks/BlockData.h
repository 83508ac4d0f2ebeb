#pragma once
// One block on a cell of the board: a pooled object with a kind, a special kind and a small
// state machine run once per frame. The game manager owns every block; a block knows its cell
// only by map number and board index.
#include <string>
#include <vector>

#include "blocks/BlockType.h"
#include "engine/Engine.h"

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

  void DisableHint();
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

  // --- Appearance ---
  std::string mBaseSpriteName;   // the block's picture; empty while queued
  bool mbBaseShown = false;
  bool mbFrameSpriteShown = false;  // animated line and colour-bomb pictures
  bool mbBombSparkShown = false;
  bool mbTimeBombShown = false;
  bool mbCastellaShown = false;
  float mBaseAlpha = 1.f;
};
