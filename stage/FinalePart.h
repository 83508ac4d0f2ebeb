#pragma once
// The game manager's share for the end of a cleared stage: the result step that the turn loop's
// InputWait check calls while the stage is complete, and the finale routine that bursts every
// special block left, turns each move left into a line or bomb block worth 200 points and
// bursts those one after another until the board rests.
#include <vector>

#include "blocks/BlockType.h"

#include "engine/Object.h"
#include "engine/Routine.h"

class BlockData;

class FinalePart {
 public:
  float mfSpeed_ChangeSBlock = 0.2f;      // first pause after a converted move
  float mfSpeed_ChangeSBlockDone = 0.1f;  // pause after the last conversion of a sweep
  // Set for tests and tools: the finale's roll (1 to 100) instead of a random one; 0 draws.
  int miFinaleRollOverride = 0;

  // The result step of a story stage; run every InputWait frame while the stage is complete and
  // the stage-clear notice has finished, until the result popup opens.
  void ResultFinale();
  // The same for the last stage of an extra level.
  void ResultFinaleExtraType1();
  // Starts the finale routine (nothing calls it besides the result step).
  void Finale_ChangeLineBlock();
  eng::Routine Co_Finale_ChangeLineBlock();

  // What the finale may convert: a block on a cell of the map in play, of no special kind, of one of the six plain
  // colours, whose cell has no covering front tile.
  static bool IsFinaleConvertible(const BlockData* block);

  // Burst sweep: destroys every listed block that is still the block it picked (the pool
  // reuses block objects, so a handle alone is not enough).
  struct Picked {
    eng::Weak<BlockData> block;
    int cell = -1;
    int stype = 0;  // the special kind it was given
  };
  static bool StillPicked(const Picked& p);

 private:
  // The result step shared by both kinds of stage; an extra stage leaves the cleared level as is.
  void ResultFinaleStep(bool extra);
  void FinaleResultOpen(bool extra);
};
