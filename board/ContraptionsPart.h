#pragma once
// The game manager's share for the board gimmicks that take, carry, throw and collect things:
// thorns, ghosts with their candles and boxes, random boxes, conveyor belts, geysers, cannons,
// rockets, hanging scrolls, crayon boxes and paintings. Each gimmick's rules live in a file of
// its own (board/Thorns.cpp, Ghosts.cpp, Conveyors.cpp, Geysers.cpp, Cannons.cpp, Rockets.cpp,
// Scrolls.cpp, Crayons.cpp, Paintings.cpp); their pictures are drawn by ContraptionLooks.cpp.
// The turn passes that run them between moves are GimmickPassPart's (ThornGrowUp, GhostMove,
// ConvayerCheck, CheckShootCannonBallIdx, PaintingClearCheak, ScrollSetBoolReset).
#include <array>
#include <string>
#include <vector>

#include "blocks/BlockType.h"
#include "board/BoardGimmicksPart.h"  // GeysersAnimList: one frame animation of a gimmick state
#include "board/TileType.h"

class CellData;

// The cannons' animations: per colour one entry per state (0 waiting, 1 started, 2 ready to
// fire, 3 shooting).
struct CannonAnimList {
  std::array<GeysersAnimList, 4> mDefaultCannon, mRedCannon, mOrangeCannon, mYellowCannon, mGreenCannon, mBlueCannon,
      mPurpleCannon;
};

// True for the coloured rocket tiles of a map (Rocket_Red_Up .. Rocket_Yellow_Right), whose
// colour and direction the rocket set-up reads from its table.
bool IsColouredRocketTile(TileType t);

class ContraptionsPart {
 public:
  // --- Board build ---
  // The registries of these gimmicks are emptied (start of every board build and stage reset).
  void ClearContraptions();
  // The set-up of map iNo once all its cells are loaded: random boxes filled, scrolls hung,
  // rockets set up, painting pieces gathered.
  void SetUpContraptions(int iNo);

  // --- Thorns ---
  std::vector<CellData*> ThornList;  // thorn cells in load order
  // Registers a thorn cell (called while its map's cells are loaded).
  void ThornAllSetting(CellData* mCellThorn);

  // --- Ghosts ---
  int GhostIndexInit = 0;  // list position after the ghost last started in the current pass
  int miGhostMovesInFlight = 0;  // ghost moves not yet arrived; input waits while above 0
  // Whether a bamboo wall stands between two cells of one row (the ghosts' rule; a move within a
  // column is never walled).
  static bool IsBambooBetween(const CellData* NowCell, const CellData* NextCell);
  // A lit candle ends one ghost of the current map, drawn at random.
  void GhostDeath();

  // --- Conveyors ---
  // Moves the front tile and block of belt cell _cell toward board index _index.
  void ConvayerMoveProgress(CellData* _cell, int _index);
  // The belt's adoption, 0.45 s after the pass: every belt cell takes what arrived on it.
  void ConvayerAdopt();
  // A tile a scroll uncovers (one a belt carried in under it) is listed again where it needs to
  // be (ink, bubbles).
  void ListUncoveredTile(CellData* cell);
  // The neighbour a belt tile carries into (kNoCell off the board or for no belt).
  static int ConveyorOutIndex(TileType belt, int x, int y);

  // --- Geysers ---
  std::array<GeysersAnimList, 4> mGeysersAnimList;
  void SettingGeysersBase();
  // The geyser whose parent is board index _miIdx throws its three bubbles.
  void GeysersCheck(int _miIdx, const std::string& testBubble);

  // --- Cannons ---
  CannonAnimList mCannonAnimList;
  void SettingCannonBase();
  // A target board index for one shot; kNoCell when no cell of the board may be shot at.
  int CheckShootCannonBall();
  void ResetCannonState();
  // The animation table of a cannon tile's colour (null for other tiles).
  const std::array<GeysersAnimList, 4>* CannonTableOf(TileType cannon) const;

  // --- Rockets ---
  std::vector<CellData*> RocketRCellList, RocketOCellList, RocketYCellList, RocketGCellList, RocketBCellList,
      RocketPCellList;
  // The rocket list of a plain colour; null for other kinds or an empty list.
  std::vector<CellData*>* ColorMachList(BlockType blockColor);
  // A destroyed block of `colour` gives one unit of fuel to the first rocket of that colour on
  // the current map that has not launched.
  void FuelRocket(BlockType colour);
  // The rocket's own last hit has ended it: its pictures go and it leaves its colour's list.
  void RocketLanded(CellData* cell);

  // --- Paintings ---
  void PaintingSetting(CellData* PaintingCell_L);

  // --- Crayon boxes ---
  // Unused crayons of every box on the current map (the Crayon goal).
  int GetRemainCrayonCount() const;
};
