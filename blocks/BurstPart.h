#pragma once
// The game manager's share for special bursts: the colour-bomb counter as a property (it runs
// the colour-bomb loop sound), the dispatch of a special-pair burst after a swap, the
// board-wide bursts of the finale, the four pools of burst pieces, the castella list, and the
// hooks through which bursts reach the partner character's reactions.
#include <functional>
#include <vector>

#include "blocks/BlockType.h"
#include "core/Constant.h"
#include "core/RingBuffer.h"
#include "engine/Math.h"
#include "engine/Object.h"

class BlockData;
class PangBlock;

// Reactions of the partner character to a burst.
enum class MotionKind { UseLine = 1, UseBomb = 2, UseColorbomb = 3, UseLineXBomb = 4, Exclamation = 5 };

// The partner character's reactions to bursts (stage play sets them; empty ones do nothing).
struct BurstHooks {
  // The partner's "fun" (UseLine ... UseLineXBomb) and "happy" (Exclamation) reactions.
  static inline std::function<void(MotionKind)> SettingMotionFun;
  static inline std::function<void(MotionKind)> SettingMotionHappy;
};

// How a burst reached a cell (for listeners: tests and the debug trace).
enum class BurstHit { Line = 0, Area = 1, Ring = 2, Target = 3 };

class BurstPart {
 public:
  // --- Colour-bomb counter (the field icolorbombpang of the board registries) ---
  // Reading gives the count; writing 0 stops the colour-bomb loop sound, 1 plays the colour-bomb
  // sound and starts the loop.
  int iColorBombPang() const;
  void iColorBombPang(int value);

  // The burst set up by the last swap (mSPang): sets it off and resets mSPang to None.
  void SetSBlockPangData();

  // --- Board-wide bursts (the finale) ---
  // Every colour bomb on the board dies (and bursts), in block-list order.
  void ColorBombDeath();
  // Every block with a special kind other than Count dies (and bursts).
  void SBlockDeath();
  static bool IsSBlock(const BlockData* block);

  // --- Burst pieces ---
  RingBuffer<eng::Weak<PangBlock>> mPangBlockDataRingBuffer;   // line pieces
  RingBuffer<eng::Weak<PangBlock>> mPangBlock2DataRingBuffer;  // line-and-bomb pieces
  RingBuffer<eng::Weak<PangBlock>> mPangBombDataRingBuffer;    // bomb pieces
  RingBuffer<eng::Weak<PangBlock>> mPangBomb2DataRingBuffer;   // double-bomb pieces
  eng::Weak<eng::Object> mPoolPangBlockList;                   // "PoolList/PangBlock"
  // A free piece of each pool (at most one round through it), or null.
  PangBlock* GetPangBlockDataRingBuffer();
  PangBlock* GetPangBlock2DataRingBuffer();
  PangBlock* GetPangBombDataRingBuffer();
  PangBlock* GetPangBomb2DataRingBuffer();
  // Fills the four piece pools under "PoolList/PangBlock" (kept for the run). Counts of 0 use
  // the game's pool sizes.
  void PreloadPangBlockPool(int lines = Constant::MAX_RING_PBLOCKDATA, int lineBombs = Constant::MAX_RING_PBLOCK2DATA,
                            int bombs = Constant::MAX_RING_PBOMBDATA, int bombBombs = Constant::MAX_RING_PBOMB2DATA);
  // How long after its blast a bomb burst releases its hold on the board (0: the next frame).
  float mfSpeed_BombPang = Constant::Speed_BombPang;
  // Fills the pools on first use when the loading step did not.
  void EnsurePangPools();
  bool mbPangPoolsLoaded = false;

  // --- Covers ---
  std::vector<eng::Weak<BlockData>> CastellaBlock;

  // Hears every cell a burst reaches (board index, how); set by tests.
  static inline std::function<void(int index, BurstHit how)> sHitListener;
  static void ReportHit(int index, BurstHit how) {
    if (sHitListener) sHitListener(index, how);
  }
};
