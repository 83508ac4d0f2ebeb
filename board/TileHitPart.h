#pragma once
// The game manager's share for hits on a cell's tiles: one hit on the front tile or, with no
// front tile, on the back tile; the hit hold of a cleared cell; refill requests; the hit
// counters of the big gimmicks (gold bars, time bombs, geysers).
#include <functional>
#include <string>
#include <vector>

#include "blocks/BlockType.h"
#include "board/TileType.h"
#include "engine/Math.h"

class CellData;

// Plays a board sound effect through the sound player when one runs. The listener (when set)
// hears every request first; the board's tests set it.
void PlayBoardSound(const std::string& key, float pitch = 1.f);
extern std::function<void(const std::string& key)> gBoardSoundListener;

class TileHitPart {
 public:
  // One hit on the front tile. isSBlock: the hit comes from a line or bomb burst, a skill, a
  // rocket or a cannon ball; colorCheck: the bursting block's colour (crayon boxes); isMineCell:
  // a rocket's own final hit on its cell.
  void FrontDeath(CellData* cell, bool isSBlock, BlockType colorCheck, bool isMineCell);
  // One hit on the back tile (Sblock: from a nearby special burst).
  void BackDeath(CellData* cell, bool Sblock);
  // The burst effect of the front (true) or back tile at the cell.
  void ShowEffect(CellData* cell, bool FrontisTrue);
  void SetDelayDestoryTime(CellData* cell, float time, bool isJewelTile, bool isDestroyBySBlock,
                           BlockType colorCheck);

  // Big gimmicks: one hit on the group whose parent is board index `index` of the current map.
  void CheckGoldBarHp(int index, TileType GoldBar);
  void CheckTimeBombHP(int index);
  void CheckGeysersHp(int index);
  void SetDestroyGoldBarGroup(int parenIndex);
  void SetDestroyTimeBombGroup(int parenIndex);

  // The cell becomes ink (InkCrete false) or is marked to become ink at the next ink pass.
  bool InkSetting(CellData* cell, bool InkCrete);

  // Refill request of a cell whose front tile no longer holds anything: the hit hold starts and
  // a chain top gets its refill block at once; other cells get the empty mark.
  void RequestRefill(CellData* cell);

  // --- Turn flags raised by hits ---
  bool IceCreah = false;          // ice broke this turn
  bool mbInfectionCheck = false;  // an infection tile was cleared
  bool Ink_DrumNearPang = false;  // ink or an ink drum was hit
  bool checkReadyFireCannon = false;
  bool mbFinaleDone = false, mbFinaleDone2 = false;

  // --- Stage counts ---
  int BronzeKeyCount = 0, SilverKeyCount = 0, GoldKeyCount = 0;
  int miRemainGoldBarCnt = 0;  // gold bars still in their crates (every piece counts)
  int miRemainTimeCnt = 0;     // time bombs on the board's maps
  int miMissionBagCount = 0;
  int miMissionBubbleCount = 0;
  int miMissionlavaCount = 0;
  // Lock chain groups: hits still needed and the open flag.
  int UnLockChain_1 = 0, UnLockChain_2 = 0;
  bool LockUnLock_1 = false, LockUnLock_2 = false;

  // --- Gimmick lists ---
  std::vector<CellData*> BubbleTotal;
  std::vector<CellData*> InkCell;
  std::vector<CellData*> GhostList;

 private:
  bool HitHeld(const CellData* cell) const;
  // Bags the stage's Bag missions ask for, over all maps.
  int BagGoal() const;
};
