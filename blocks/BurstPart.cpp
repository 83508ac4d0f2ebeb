/*
 * Sets off the special bursts that the game manager asks for and supplies the pieces they show. A
 * swap leaves its pair in miMovedIdx1, miMovedIdx2 and mSPang; SetSBlockPangData turns that into
 * one burst on one block, has the other block die, and clears mSPang. The two board-wide deaths
 * walk a copy of the block list instead and leave the bursting to Death. Burst pieces come from
 * four ring buffers, filled by PreloadPangBlockPool or else on the first request, and a piece
 * counts as free while its mState is None.
 */
#include "blocks/BurstPart.h"

#include "blocks/BlockData.h"
#include "blocks/PangBlock.h"
#include "board/TileHitPart.h"
#include "core/EffectManager.h"
#include "core/GameManager.h"
#include "data/SoundManager.h"
#include "engine/Layouts.h"
#include "engine/Log.h"
#include "engine/Resources.h"

namespace {

// The cast is unchecked. It holds because the game manager derives from BurstPart, so a BurstPart
// must not be created on its own.
GameManager& GM(BurstPart* p) { return static_cast<GameManager&>(*p); }
const GameManager& GM(const BurstPart* p) { return static_cast<const GameManager&>(*p); }

// Templates of the four kinds of piece when the scene's pool list names none.
constexpr const char* kDefaultPieceTemplates[4] = {"Prefabs/Effect/PangBlock", "Prefabs/Effect/PangBlock2",
                                                    "Prefabs/Effect/PangBomb", "Prefabs/Effect/PangBomb2"};

// Asks the ring for an entry at most GetCount() times, so a pool of 8 busy pieces gives null after
// 8 tries. Entries whose object is gone are passed over. Nothing is marked as taken here: the
// piece stays free until its mState leaves None.
PangBlock* FreePiece(RingBuffer<eng::Weak<PangBlock>>& pool) {
  const int n = pool.GetCount();
  for (int i = 0; i < n; ++i) {
    PangBlock* p = pool.Get().get();
    if (p && p->mState == PBlockState::None) return p;
  }
  return nullptr;
}

bool IsColourBombKind(const BlockData* b) { return b && b->mSType == SBlockType::ColorBomb; }
bool IsLineKind(const BlockData* b) {
  return b && (b->mSType == SBlockType::VLine || b->mSType == SBlockType::HLine);
}

}  // namespace

// --- Colour-bomb counter ---------------------------------------------------------------------

int BurstPart::iColorBombPang() const { return GM(this).icolorbombpang; }

// The values 0 and 1 carry the sounds. A count of 2 or more is just stored, so a further colour
// bomb leaves the running loop alone.
void BurstPart::iColorBombPang(int value) {
  GameManager& gm = GM(this);
  gm.icolorbombpang = value;
  if (value == 0) {
    if (SoundManager::Exists()) SoundManager::Instance()->StopColorBombLoopSound();
  } else if (value == 1) {
    PlayBoardSound("Effect_UseColorBomb_1");
    if (SoundManager::Exists()) SoundManager::Instance()->PlayColorBombLoopSound();
  }
}

// --- Pair dispatch ---------------------------------------------------------------------------

void BurstPart::SetSBlockPangData() {
  GameManager& gm = GM(this);
  BlockData* b1 = gm.GetBlockData(gm.miMovedIdx1);
  BlockData* b2 = gm.GetBlockData(gm.miMovedIdx2);
  // Missions are checked first, while both blocks still have the type and kind they were swapped
  // with; the branches below overwrite these.
  if (b1) b1->CheckMission();
  if (b2) b2->CheckMission();
  auto clearPicture = [](BlockData* b) {
    b->mbBaseShown = b->mbFrameSpriteShown = b->mbBombSparkShown = false;
    b->mBaseSpriteName.clear();
    b->RefreshSprites();
  };
  auto removeOther = [](BlockData* b) {
    if (!b) return;
    // The kind is cleared before Death, so that Death meets a plain block and not a special one.
    b->mSType = SBlockType::None;
    b->Death(false, true, false, false);
  };
  // A colour bomb pair: the colour bomb takes the other block's colour. The other block leaves
  // the board first, so it is not one of the colour bomb's targets and gets no beam.
  auto colourBombPair = [&](void (BlockData::*burst)()) {
    // The colour bomb may be in either place. With a plain block in b1 and the colour bomb in b2,
    // bomb is b2, other is b1, and b2 takes b1's type while b1 still has it.
    BlockData* bomb = IsColourBombKind(b1) ? b1 : b2;
    BlockData* other = bomb == b1 ? b2 : b1;
    if (!bomb) return;
    if (other) bomb->mType = other->mType;
    removeOther(other);
    (bomb->*burst)();
  };
  switch (gm.mSPang) {
    case SPangType::LineX2:
      if (b1) b1->LineLinePang();
      removeOther(b2);
      break;
    case SPangType::LineBomb:
      if (b1) {
        // b1 alone plays the burst. If it is the bomb, it takes over the line block's kind, for
        // example HLine, and this has to happen before removeOther clears the kind of b2.
        if (b1->mSType == SBlockType::Bomb && IsLineKind(b2)) b1->mSType = b2->mSType;
        clearPicture(b1);
        b1->LineBombPang();
      }
      if (b2) {
        clearPicture(b2);
        removeOther(b2);
      }
      break;
    case SPangType::BombX2:
      if (b1) b1->BombBombPang();
      removeOther(b2);
      break;
    case SPangType::LineColorBomb: colourBombPair(&BlockData::LineColorBombPang); break;
    case SPangType::BombColorBomb: colourBombPair(&BlockData::BombColorBombPang); break;
    case SPangType::ColorBomb: colourBombPair(&BlockData::ColorBombPang); break;
    case SPangType::ColorBombX2:
      // Both blocks give up the ColorBomb kind before their call, and b2 dies before b1 bursts.
      if (b2) {
        b2->mSType = SBlockType::None;
        b2->Death(false, false, false, false);
      }
      if (b1) {
        b1->mSType = SBlockType::None;
        b1->ColorBombColorBombPang();
      }
      break;
    default: break;
  }
  // Reset whichever branch ran, so a second call without a new pair sets off no burst.
  gm.mSPang = SPangType::None;
}

// --- Board-wide bursts -----------------------------------------------------------------------

void BurstPart::ColorBombDeath() {
  GameManager& gm = GM(this);
  // A copy made of weak handles, because a Death can set off bursts that change the list or remove
  // blocks still to come.
  std::vector<eng::Weak<BlockData>> list(gm.mBlockDataList.begin(), gm.mBlockDataList.end());
  // The conditions are read when a block's turn comes and not up front, so a colour bomb that an
  // earlier one already took off the board is passed over.
  for (const auto& w : list)
    if (BlockData* b = w.get(); b && b->miCellIdx >= 0 && b->miNo == gm.miCurFieldMapsIndex &&
                                b->mState != BlockState::None && IsColourBombKind(b))
      b->Death(true, true, false, false);
}

void BurstPart::SBlockDeath() {
  GameManager& gm = GM(this);
  // The same walk as in ColorBombDeath with a wider test: IsSBlock accepts line blocks and bombs
  // as well as colour bombs.
  std::vector<eng::Weak<BlockData>> list(gm.mBlockDataList.begin(), gm.mBlockDataList.end());
  for (const auto& w : list)
    if (BlockData* b = w.get(); b && b->miCellIdx >= 0 && b->miNo == gm.miCurFieldMapsIndex &&
                                b->mState != BlockState::None && IsSBlock(b))
      b->Death(true, true, false, false);
}

bool BurstPart::IsSBlock(const BlockData* b) {
  return b && b->mSType != SBlockType::None && b->mSType != SBlockType::Count;
}

// --- Piece pools -----------------------------------------------------------------------------

void BurstPart::PreloadPangBlockPool(int lines, int lineBombs, int bombs, int bombBombs) {
  eng::Object* poolList = eng::Object::FindGlobal("PoolList");
  if (!poolList) {
    poolList = eng::Object::Create("PoolList");
    poolList->DontDestroyOnLoad();
  }
  eng::Object* parent = poolList->Find("PangBlock");
  if (!parent) parent = poolList->CreateChild("PangBlock");
  mPoolPangBlockList = parent;
  // EnsurePangPools reads this flag; this method does not, so calling it directly a second time
  // adds another set of pieces.
  mbPangPoolsLoaded = true;
  const EffectPoolList* names = poolList->GetComponent<EffectPoolList>();
  const std::string given[4] = {names ? names->oPangBlockTemplate : "", names ? names->oPangBlock2Template : "",
                                names ? names->oPangBombTemplate : "", names ? names->oPangBomb2Template : ""};
  // The arrays given, pools and counts share one order with kDefaultPieceTemplates, since k
  // indexes all four. An entry moved in one must move in the others.
  RingBuffer<eng::Weak<PangBlock>>* pools[4] = {&mPangBlockDataRingBuffer, &mPangBlock2DataRingBuffer,
                                               &mPangBombDataRingBuffer, &mPangBomb2DataRingBuffer};
  const int counts[4] = {lines, lineBombs, bombs, bombBombs};
  for (int k = 0; k < 4; ++k) {
    // Each kind falls back by itself: a list that names just the first template still gets the
    // defaults for the other three.
    const std::string path = given[k].empty() ? kDefaultPieceTemplates[k] : given[k];
    const bool haveTemplate = eng::Resources::Exists("layouts/" + path);
    if (!haveTemplate && counts[k] > 0) eng::LogWarning("Burst pieces: no template ", path, "; pieces are plain objects");
    for (int i = 0; i < counts[k]; ++i) {
      eng::Object* o = haveTemplate ? eng::Layouts::Instantiate(path, parent) : nullptr;
      if (!o) o = parent->CreateChild("PangBlock");
      o->localPosition = {0, 0, 0};
      o->localScale = {1, 1, 1};
      PangBlock* p = o->GetComponent<PangBlock>();
      if (!p) p = o->AddComponent<PangBlock>();
      o->SetActive(false);
      pools[k]->Add(eng::Weak<PangBlock>(p));
    }
  }
}

void BurstPart::EnsurePangPools() {
  if (!mbPangPoolsLoaded) PreloadPangBlockPool();
}

PangBlock* BurstPart::GetPangBlockDataRingBuffer() {
  EnsurePangPools();
  return FreePiece(mPangBlockDataRingBuffer);
}
PangBlock* BurstPart::GetPangBlock2DataRingBuffer() {
  EnsurePangPools();
  return FreePiece(mPangBlock2DataRingBuffer);
}
PangBlock* BurstPart::GetPangBombDataRingBuffer() {
  EnsurePangPools();
  return FreePiece(mPangBombDataRingBuffer);
}
PangBlock* BurstPart::GetPangBomb2DataRingBuffer() {
  EnsurePangPools();
  return FreePiece(mPangBomb2DataRingBuffer);
}
