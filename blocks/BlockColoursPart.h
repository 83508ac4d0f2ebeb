#pragma once
// The game manager's share for new blocks' kinds and for swaps: start colours that make no
// ready run, refill kinds, the colour a lone colour bomb takes, swap legality and the swap.
#include <vector>

#include "blocks/BlockType.h"

class BlockData;
class CellData;

class BlockColoursPart {
 public:
  // The kinds a map may allow, parallel to MapData::miPossibleBlock.
  std::vector<BlockType> mTypeList = {BlockType::RedBlock,  BlockType::OrangeBlock, BlockType::YellowBlock,
                                      BlockType::GreenBlock, BlockType::BlueBlock,  BlockType::PurpleBlock,
                                      BlockType::BlockBlock, BlockType::DisBLv01};

  // --- Swap state ---
  SPangType mSPang = SPangType::None;
  int miGoBackIdx = 0;
  Direction mGoBackDir = Direction::None;
  int miMovedIdx1 = 0, miMovedIdx2 = 0;
  bool mbAllBlockCreateCheck = false;  // every mission of the current map is met

  // Start colour for cell idx of map iNo: an allowed plain colour that makes no run of three
  // with the blocks already placed to the left and above, nor with the block layer's right and
  // lower neighbour. When no colour is left the sandwich rule is dropped first, then the pairs.
  BlockType GetRandomType_First(int iNo, int idx);
  // Kind of a new refill block.
  BlockType GetRandomBlockType();
  // A plain colour that a block of the current map has; None when there is none.
  BlockType GetRandomBlockTypeInMap();

  bool IsPossibleSwap(int idx, Direction dir, int& nextidx);
  static bool IsLineCellisBamboo(Direction dir, const CellData* Nowcell, const CellData* Nextcell);
  static bool IsPossibleSwapCell(const CellData* cell);
  bool BlockData_Swap(BlockData* block, Direction dir);

  // The pair burst of two swapped blocks by their special kinds (and types).
  static SPangType PairBurst(SBlockType dragged, SBlockType neighbour, BlockType draggedType,
                             BlockType neighbourType);
};
