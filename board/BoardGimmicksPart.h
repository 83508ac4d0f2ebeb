#pragma once
// The game manager's share for the gimmicks that act on their own between moves: the way walk
// (Ways.cpp), the lock chains (LockChains.cpp), the boss and its kraken tentacles (Boss.cpp),
// ink, webs and the infection (Ink.cpp), and ice bergs, freezing and the freezing volcano
// (Ice.cpp); plus their set-up at the board build (GimmickBuild.cpp). The turn passes
// themselves are declared with the other passes (GimmickPassPart); their bodies live here.
#include <array>
#include <string>
#include <vector>

#include "blocks/BlockType.h"
#include "board/TileType.h"
#include "engine/Math.h"
#include "engine/Object.h"

class BlockData;
class CellData;

// One volcano picture per charge level; a level shows its frames in turn.
struct GeysersAnimList {
  int frameIdx = 0;
  int frameRate = 8;
  std::vector<std::string> FramesImg;
};

class BoardGimmicksPart {
 public:
  // --- The board build's share (GimmickBuild.cpp) ---
  // Empties every registry below and clears the counters of the patterns; before any map.
  void ResetBoardGimmicks();
  // Before the cells of map iNo are loaded: the map's chain colour and count.
  void BeginMapGimmicks(int iNo);
  // Right after a cell was loaded: registers its gimmick tiles.
  void RegisterCellGimmicks(CellData* cell);
  // After every map is built: the way, the boss figure, the chain pictures, the ink edges.
  void FinishBoardGimmicks();

  // --- Ways (Ways.cpp) ---
  int CharIndex = 0;      // the character's place in WayTotal
  int EnemyIndex = -1;    // the enemy's place at its last step; -1 none
  bool EnemyGoal = false; // the enemy reached the end of the way
  void WaySort();
  int EnemyCh() const;
  // 1 left, 2 right, 3 above, 4 below, 0 the same cell (the compared cell as seen from the cell).
  static int WayDirection(int CellX, int CellY, int CompareCellX, int CompareCellY);
  // The cell that lost its way piece asks for a block.
  void SwapWay(CellData* cell);
  void FrontWayCoinDeath(CellData* cell);

  // --- Lock chains (LockChains.cpp) ---
  std::vector<CellData*> LockChain_1, LockChain_2;
  std::vector<CellData*> Center_1;
  CellData* Center_2 = nullptr;
  BlockType ColorLock_1 = static_cast<BlockType>(-1), ColorLock_2 = static_cast<BlockType>(-1);
  void ResetListChain();
  void SettingLockChain(int ChainIndex, BlockType _Type, int ChainCount);
  void SettingLockChain(CellData* _Chain);
  void ChangeChainImg();
  // One destroyed block without a special kind counted against the closed group.
  void UnLockChainInt(BlockType ComeBlock);
  // The counter label of every centre cell.
  void RefreshChainLabels();
  // Each map keeps its own chain state: the current map's state is the one in the fields above.
  void SyncChainMap();

  // --- Boss and kraken (Boss.cpp) ---
  std::vector<CellData*> BossCellList;
  std::vector<CellData*> YourSblockisDied_P1, YourSblockisDied_P2, YourSblockisDied_P3;
  eng::Weak<eng::Object> mBossFigure;
  void BossSetting(CellData* _BossTile);
  void SettingPattonList(CellData* thisCell, TileType thisTileType);
  void ImgSetting();
  // One hit on a boss tile.
  void YourAtteck();
  bool TanTacleAtteck2TrueFalse() const;
  // The boss figure plays `name` once and then idles again after `idleAfter` seconds.
  void BossAnimation(const std::string& name, float idleAfter);

  // --- Ink, webs and the infection (Ink.cpp) ---
  eng::Weak<eng::Object> mInkSplash;
  CellData* SpreadCell(CellData* cell);
  void InkImageCange(CellData* cell);
  void InkCheckAndImgChange(CellData* cell);

  // --- Ice, freezing and the volcano (Ice.cpp) ---
  std::vector<CellData*> IceBregM;
  int MaxIceAge = 0;
  std::vector<CellData*> FireFreezingIce;
  std::array<GeysersAnimList, 8> mFreezingVolcanoAnimSaveList;
  void IceAge(CellData* berg);
  bool ChangeIce(int IceYou);
  void IsFreezingTime(CellData* cell);
  void FreezingVolcanoHpCheak(int _index);
  void FreezingVolcanoStateSetting(CellData* volcano, int stateNum);
  void SettingFire(CellData* _miCell);
  void FreezingVolcanoFirefuntion(CellData* _miCell);
  void SettingFreezingVolcanoBase();

 private:
  // The turn passes (GimmickPassPart) run the rules' steps below.
  friend class GimmickPassPart;
  struct MapChains {
    std::vector<CellData*> lock1, lock2, centre1;
    CellData* centre2 = nullptr;
    BlockType colour1 = static_cast<BlockType>(-1), colour2 = static_cast<BlockType>(-1);
    int count1 = 0, count2 = 0;
    bool open1 = false, open2 = false;
  };
  std::vector<MapChains> mChainMaps;  // one per map of the stage
  int miChainMap = 0;                 // the map whose chain state the fields hold
  int miBuildMap = 0;                 // the map being loaded by the board build
  void StoreChainMap(int iNo);
  void LoadChainMap(int iNo);

  // Ways
  void WayStep(CellData* from, CellData* to, BlockData* block);
  void EnemyStepEnd(int from, int to, BlockData* block);
  void EnemyReachedGoal();
  void ShowWayFigure(CellData* cell);
  void SetRoadTile(CellData* cell, int prev, int next);

  // Kraken
  bool PatternHold(int pattern);
  void TantacleAtteck1(CellData* tentacle);
  void TantacleAtteck2(CellData* target, int Where, CellData* TantacleData_);
  void TanTacleAtteck2End(CellData* target, CellData* tentacle);
  void PushBlockAndDistroy(CellData* tentacle);
  void PushRow(CellData* tentacle, const std::vector<CellData*>& cells, const std::vector<BlockData*>& blocks,
               bool left);
};
