#pragma once
// What shows a special burst on the board: burst pieces that fly along a line or sit on a
// bomb's cell, and the lightning beams from a colour bomb to its targets. They only show the
// bursts (every hit is scheduled by the burst itself), except that a bomb piece releases its
// bomb burst's hold on the board when it finishes.
#include <string>

#include "blocks/BlockType.h"
#include "engine/Engine.h"
#include "engine/Tween.h"

namespace eng {
class Sprite;
class BoxCollider;
class LineRenderer;
class ParticleSystem;
}  // namespace eng

enum class PBlockState { None = 0, Pang = 1, PangBomb = 2, Move = 3, Bomb = 4 };

class PangBlock : public eng::Component {
 public:
  void Awake() override;

  // A line piece: after fDelay s it shows with its trail and flies 1.79 world units along dir
  // in 1 s, then returns to its pool.
  void Run(BlockType type, SBlockType sType, int iX, int iY, Direction dir, bool bJewelTile, float fDelay,
           bool bCheckSPang);
  // A line-and-bomb piece: after fDelay s it grows to 1.5 in 0.5 s and flies 1150 local units
  // along dir in 1 s, then returns to its pool.
  void LingBombPangRun(BlockType type, SBlockType sType, int iX, int iY, Direction dir, bool bJewelTile, float fDelay,
                       bool bCheckSPang);
  // A bomb piece: shows at once and waits mfSpeed_BombPang s, then releases one hold of
  // iSpecialPang and returns to its pool.
  void RunBomb(BlockType type, SBlockType sType, int iX, int iY, bool bJewelTile, float fDelay, bool bCheckSPang);
  void Bomb();
  void BombFinish();
  void LineBombFinish();
  eng::Routine Co_LineBombFinish();

  PBlockState mState = PBlockState::None;
  eng::Sprite* mImgBase = nullptr;
  eng::BoxCollider* mCollider = nullptr;
  BlockType mType = BlockType::None;
  SBlockType mSType = SBlockType::None;
  Direction mDir = Direction::None;
  eng::Vec3 mTarget;
  float mfDelayTime = 0.f;
  float mfElapseTime = 0.f;
  bool mbJewelTile = false;
  bool mbCheckSPang = false;

 private:
  void Store(BlockType type, SBlockType sType, Direction dir, bool bJewelTile, float fDelay, bool bCheckSPang);
  void ReturnToPool();
  eng::Routine Co_BombWait();
  uint64_t mDelayId = 0;
};

class ColorBombBeam : public eng::Component {
 public:
  void Awake() override;
  void Update() override;

  // Starts the beam at _startPos; its impact travels to _endPos in 0.2 s (ease-out-expo) and
  // the line follows it.
  void SettingLineRenderer(eng::Vec3 _startPos, eng::Vec3 _endPos);
  // The beam's colour by the target's plain colour; other types keep the colour of before.
  void SettingColor(BlockType _blockType);

  eng::LineRenderer* mLineRenderer = nullptr;  // child "Lightning Beam"
  eng::Object* mStart = nullptr;               // child "LightningBeamStart"
  eng::Object* mEnd = nullptr;                 // child "LightningBeamImpact"
  eng::ParticleSystem* mEnd_Rings = nullptr;   // "Rings" under the impact
  eng::ParticleSystem* mEnd_Bolts = nullptr;   // not set
  bool mIsMoving = false;
  eng::Color color{1, 1, 1, 1};
  eng::Color boltColor{1, 1, 1, 1};
  float mScroll = 0.f;  // the texture offset the line scrolls by

 private:
  eng::Tween mMove;
  eng::Vec3 mEndPos;
};
