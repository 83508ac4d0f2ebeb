#pragma once
// The game manager's share for the gimmick turn passes: the rules that act between the player's
// moves (conveyors, chains, cave doors and marbles, ink, ice, freezing, ghosts, the kraken,
// bubbles, thorns, volcano fire, paintings, the infection, cannons, the way walk), the flags by
// which a busy pass keeps play from returning to input, and the small helpers the gimmick rules
// share. The turn loop calls each pass at its fixed point of the turn; a pass whose gimmick is
// not on the board does nothing.
#include <vector>

#include "engine/Math.h"
#include "engine/Object.h"

class BlockData;
class CellData;

// The kinds of neighbour a gimmick looks for.
enum class SearchBlockType { Normal = 0, LineBomb = 1, ColorBomb = 2, Anything = 3 };

class GimmickPassPart {
 public:
  // --- Busy flags: while one is set, play does not return to input ---
  bool CheakNoInput_Chain = false;  // a chain group opened on this pass
  bool GhostMoveStart = false;      // ghosts are moving
  bool P1Start = false, P2Start = false, P3Start = false;  // kraken pattern due or running
  int P1StartInt = 0, P2StartInt = 0, P3StartInt = 0;      // spent moves toward each pattern
  bool P1Start_Playing = false, P2Start_Playing = false, P3Start_Playing = false;

  // --- Conveyors and cannons ---
  bool bProgressConveyer = false;  // conveyors are moving
  bool bEndConveyerCheck = false;  // the conveyors have run in this turn
  bool checkFiringCannon = false;  // a volley is in flight

  // --- Ways, bosses and other registries of the passes ---
  std::vector<CellData*> WayTotal;  // the cells of the way, in walking order
  bool WayFin = true;               // the walk has finished its step
  bool WayMove_ = false;            // the walking character may step after the enemy
  bool EnemyGatChaBool = false;     // the walking character caught the enemy
  bool MoveStart = false;           // a way character walks (input is refused)
  bool FireStart = false;           // a volcano fire or tentacle attack plays (input is refused)
  int Now_Boss_Stage_Hp = 0;        // the boss's hit points (damage: ScorePart)
  int MaxSortInt = 0;               // ink spread tries left in this pass
  int PestInkTotal = 0;             // ink cells after the last ink pass
  std::vector<int> ScrollStartCellindex;      // hanging-scroll start cells on the board
  std::vector<CellData*> PaintingCellList;    // cells of paintings still covered

  // --- The turn passes ---
  void ConvayerCheck();
  void CheckChainUnLock();
  // Turns the cave doors of the first map and counts down lit marbles; once per spent move.
  void GimmickCheck();
  void CaveCheck();
  void MarbleCheck(int index);
  void InkSort();
  void IceMaker();
  void FreezingCheck();
  void GhostMove(int GhostIndex);
  void KraKenOne();
  void KraKenTwo();
  void KraKenThree();
  void BubbleReset();
  void ThornGrowUp();
  bool ThornTrueFalse() const;
  void AllFireFreezing();
  void Ink_SpreadSetting();
  void PaintingClearCheak();
  void InfectionMulti01();
  void InfectionMulti02();
  void CheckShootCannonBallIdx();
  void WayMove();
  void WayMoveEnemy();
  // Lets the hanging scroll that starts on board index idx roll again.
  void ScrollSetBoolReset(int idx);
  // The board build's share: empties the way and clears the walk and enemy state.
  void resetWayChar();
  void BossReset();

  // --- Helpers shared by the gimmick rules ---
  // A random neighbour block of the cell (left, right, up, down) of the asked kind; null when
  // there is none.
  BlockData* SearchNearBlock(const CellData* cell, SearchBlockType type);
  // A random step: (-1, 0) left, (1, 0) right, (0, -1) up, (0, 1) down.
  eng::Vec2 RandomDir();
  // The numbers 0 .. iMax-1 in random order.
  std::vector<int> GetRandList(int iMax);
  static bool IsPossibleSwapBlock(const BlockData* block);
  static bool IsColorBombBlock(const BlockData* block);
  static bool IsLineBombBlock(const BlockData* block);
  static bool isSblock(const BlockData* block);
  void SettingCastellaBlock();
};
