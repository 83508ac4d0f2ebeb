#pragma once
// The game manager's share of the scene flow: the scene loads behind the loading curtain, the
// in-place reload of a stage, and the loading step's persistent roots, pools and boss table.
//
// Every load is a routine of the game manager, so it survives the scene change it makes. Only
// one load runs at a time: a load asked for while another runs is refused (logged). The
// curtain's waits are in real time, so a load also finishes while the time scale is 0.
#include <map>
#include <vector>

#include "engine/Engine.h"

namespace eng {
class Sprite;
class SpriteAnimation;
}  // namespace eng

class SceneFlowPart {
 public:
  // --- Scene loads ---
  // To the lobby: from the title at once (no curtain), from anywhere else behind the curtain
  // with one of loading pictures 0 to 3.
  void LoadLobby();
  // To the stage behind the curtain (pictures 4 to 7); inside "Game" the stage reloads in place
  // (retry, next stage) without a scene change.
  void LoadGame();
  // To the title, with no curtain.
  void LoadTitle();
  // To "Logo" behind the curtain (pictures 0 to 3).
  void LoadLoading();
  // A curtain cycle without a scene change (pictures 4 to 7).
  void C0_RestartGame();
  // True while one of the loads above runs.
  bool IsSceneLoadBusy() const;

  eng::Routine Co_LoadLobby();
  eng::Routine Co_LoadGame();
  eng::Routine Co_ReLoadGame();
  eng::Routine Co_LoadTitle();
  eng::Routine Co_LoadLoading();
  eng::Routine Co_RestartGame();

  // --- Loading step ---
  // Keeps "Popup Root", "Loading Root" and "PoolList" for the run and starts the pool preload.
  void InitLodding();
  // Fills the block and burst-piece pools over frames; sets mbPreLoadBlockComplete.
  eng::Routine Co_LoadPreBlockObj();
  bool mbPreLoadBlockComplete = false;
  eng::Weak<eng::Object> mPoolList;

  // Sprite lookup arrays, one entry per frame object of the pool list's three frame lists, in
  // the same order: the sprite widget and the frame animation of each. Entries 0 to 11 of the
  // block arrays are the line blocks (blue, green, orange, purple, red, yellow; horizontal, then
  // vertical), entry 12 the colour bomb.
  std::vector<eng::Weak<eng::Sprite>> mSpriteBlockArray, ShineSpriteArray, BlockerSpriteArray;
  std::vector<eng::Weak<eng::SpriteAnimation>> mSpriteBlockAnimationArray, ShineSpriteAnimationArray,
      BlockerSpriteAnimationArray;
  // Makes the six arrays from "PoolList"'s frame lists (made from their layout when missing);
  // once made they are kept. The title's loading step makes them, a stage opened directly on
  // first use.
  void MakeSpriteLookupArrays();

  // Boss hit points at the start of a boss stage, by stage number.
  std::map<int, int> BossStageHp_Dic;
  // Story stages whose first map is a boss map, ascending.
  std::vector<int> BossStageInt;
  // Fills both (the effect loader runs it).
  void MakeBossStageTable();
  // The boss's hit points on a stage (0 on a stage without a boss).
  int BossStageHp(int stageNo) const;

 private:
  // Starts a load routine under its name unless a load runs; false (logged) when refused.
  bool BeginSceneLoad(const char* name, eng::Routine r);
};
