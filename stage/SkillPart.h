#pragma once
// The game manager's share of the four skill items (hammer, cross bomb, colour bomb, swap): each
// acts on the block or cell the HUD aimed it at, spends one item of the stock and hands the
// board to the turn loop in BlockWait without spending a move; and the two shops that sell
// packs of three start boosts or skill items for coins.
#include <array>

#include "engine/Object.h"

class BlockData;
class CellData;
class BoostShopPopupUI;
class SkillShopPopupUI;

class SkillPart {
 public:
  // Skill items by BtnSkill: hammer, cross bomb, colour bomb, swap.
  static constexpr int kSkillCount = 4;
  // What the HUD's skill buttons sell when the player owns none: the price of a pack, and its size.
  static constexpr std::array<int, kSkillCount> kSkillShopPrice{300, 500, 600, 400};
  static constexpr int kSkillShopPack = 3;

  bool bItem2Enable = false;           // the swap skill has its first block chosen
  eng::Weak<BlockData> PrevData;       // that block
  int skillIconOnOff = -1;             // the item whose button shows armed, -1 none
  bool skillIconActive = false;        // an item button shows armed
  bool bSkillChangeEnable = false;     // set by Skill_Swap, which no flow calls

  // Hammer: one hit on the cell's block, or on its tile when it has no block.
  void Skill_Pang(CellData* _Cell, int _iItemIndex);
  // Cross bomb: the block's row and column burst.
  void Skill_LineBomb(BlockData* _block, int _iItemIndex);
  // Colour bomb: the block becomes a colour bomb of its colour and bursts (with its own special).
  // False, with nothing spent, for a block a colour bomb cannot take.
  bool Skill_RainbowBomb(BlockData* _block, int _iItemIndex);
  // Swap, once per tapped block: the first tap chooses, the second swaps the two when they are
  // different neighbours. The item is spent only when the swap starts.
  void Skill_Change(BlockData* _block, int _iItemIndex);
  // Disarms the item buttons and drops the swap's first choice.
  void Disable_Skill();
  void Skill_Swap(int _iItemIndex);
  void ChangeBlockToLineBomb(BlockData* _block);

  // The shops. A boost index outside 0..2 or a skill outside 0..3 opens nothing.
  BoostShopPopupUI* ShowBoostShopPopup(int _boostIndex);
  SkillShopPopupUI* ShowSkillShopPopup(int _type, int _price, int _count);
  eng::Weak<BoostShopPopupUI> mBoostShopPopup;
  eng::Weak<SkillShopPopupUI> mSkillShopPopup;

  // One item of the stock less (never below 0).
  void SpendItem(int item);

 private:
  // After an accepted skill: the turn to the loop, one item less, the partner's cheer, the HUD.
  void AfterSkill(int item, bool allCheckMove);
};
