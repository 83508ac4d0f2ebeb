#pragma once
// The tutorial's demonstrations as data: for each tutorial stage a layout of the 5 x 5 mock board
// and a list of timed steps, run once per demo cycle by one scheduler (TutorialPopupUI).
//
// Indexes: cell i is column i % 5 of row i / 5, row 0 at the top. Block i stands in cell i at the
// start of every cycle and keeps its index while steps move it. Refill block k waits above column
// k % 5 (20 to 24 right above row 0, each lower group of five one row higher); refill block 25 is
// where floating pieces fly to, refill block 17 where gold bars and coins fly to (when it is not
// a refill of that script).
//
// Times are seconds from the cycle start; every step is a delayed call on game time made when the
// cycle starts. Moves of blocks (swaps, merges, falls, refills) ignore the time scale; every other
// tween runs on game time. The last step of every script ends the cycle, and the next one starts.
#include <span>
#include <string>
#include <vector>

#include "blocks/BlockType.h"
#include "board/TileType.h"

namespace tutorial {

// A mock-board block (b) or refill block (r).
struct Piece {
  bool refill = false;
  int index = 0;
  bool operator==(const Piece&) const = default;
};
inline constexpr Piece b(int i) { return {false, i}; }
inline constexpr Piece r(int k) { return {true, k}; }

enum class StepKind {
  Swap,           // pieces[0] (the leading one, its finger shown) to cells[0], pieces[1] to cells[1]
  Merge,          // pieces to cells[0] (0.2 s); on arrival their images clear, `special` shows
  Burst,          // the pieces' images cleared; a line block or colour bomb hides its animation,
                  // a bomb its spark
  Effect,         // the burst effect of `block` at every cell of `cells`
  TileEffect,     // the burst effect of `tile` at every cell of `cells`
  Fall,           // pieces[0] to cells[0] by local position (0.3 s unless `duration`)
  Refill,         // pieces[0] to cells[0] by world position (0.4 s unless `duration`)
  LineBlast,      // blast piece `value` with image `name` from pieces[0] 800 units towards `dir`
  WidePlace,      // wide blast pieces (`cells` holds their indexes) at pieces[0], scale 0.1
  WideGrow,       // wide blast pieces shown and grown to 1.5 (0.5 s, ease-out quadratic)
  WideFly,        // wide blast piece `value` 800 units towards `dir` (0.6 s)
  BombBlast,      // the bomb blast at cells[0]; `value` 2: the double-bomb blast
  ColourBomb,     // the colour-bomb animation at cells[0]
  Beam,           // colour-bomb beam `value` from the popup to cells[0]
  ColourBombEnd,  // the colour-bomb animation and every beam hidden
  FloatAway,      // pieces[0] grows, fades and flies to refill block 25
  GoldBarFlight,  // gold bar `value` leaves cell 6's holder and flies to refill block 17
  CoinFlight,     // coin `value` leaves cells[0] and flies to refill block 17
  Door,           // the door of cells[0]'s cave opens (`tile` Cave_Open) or closes (Cave_Close)
  CollectArtifact,  // pieces[0] moves to cells[0] and grows (the artifact reaches the goal)
  CollectPainting,  // cells[0]'s painting piece leaves as the whole painting, growing
  SetImage,       // the pieces' block images become `name`
  BackTile,       // the back tile of every cell of `cells` becomes `name`
  FrontTile,      // the front tile of every cell of `cells` becomes `name`
  ShowFinger,     // pieces[0]'s finger shown at alpha 1
  HideSprite,     // pieces' special animation hidden
  HideSpark,      // pieces' bomb spark hidden
  ShowTorch,      // the lit torch of every cell of `cells` shown
  HideCave,       // the cave of every cell of `cells` hidden
  CycleEnd,       // the next cycle is due
};

enum class Dir { Up, Down, Right, Left };

// What a merge makes: a line block or colour bomb (its animation with a sprite index) or a bomb.
struct Special {
  Piece piece;
  int spriteIndex = -1;  // -1: a bomb ("BlueFrame" and its spark)
};

struct Step {
  float time = 0;
  StepKind kind = StepKind::CycleEnd;
  std::vector<Piece> pieces;
  std::vector<int> cells;
  float duration = 0;  // 0: the kind's own
  int value = 0;
  Dir dir = Dir::Up;
  std::string name;
  BlockType block = BlockType::None;
  TileType tile = TileType::None;
  Special special;
};

// The start of a cycle. Block images by row ("G P R G R / ..."): R, Y, G, B, P are the five
// colours, "-" the empty picture, any other word a sprite name.
struct Layout {
  std::string blocks;
  std::vector<std::pair<int, std::string>> refills;  // refill block, its picture (same words)
  std::vector<std::pair<int, std::string>> backTiles, frontTiles;  // cell, tile picture
  std::vector<Special> specials;  // blocks shown as a line block or colour bomb
  std::vector<int> sparks;        // blocks whose bomb spark is shown
  Piece finger;                   // the finger shown at the start
  std::vector<Piece> readyFingers;  // fingers left hidden at alpha 1 for a later swap
  std::vector<int> goalMarkers;     // cells whose goal marker is shown
  std::vector<int> paintingPieces;  // cells whose painting piece is shown
  bool goldBars = false;            // cell 6's gold-bar holder full, every gold bar and coin ready
  std::vector<std::pair<int, bool>> caves;  // cells with a cave shown, and whether its door is open
};

struct Script {
  int stage = 0;
  Layout layout;
  std::vector<Step> steps;
  // The time of the last step (the cycle end).
  float CycleLength() const;
};

// The twenty tutorial stages (GameManager::arrTutorialStageIndex).
std::span<const int> TutorialStages();
// The script of a tutorial stage; null for any other stage.
const Script* ScriptOfStage(int stage);
// A layout row word as a sprite name ("R" is "Red", "-" the empty name).
std::string PictureOfWord(const std::string& word);
// The 25 block pictures of a layout.
std::vector<std::string> BlockPictures(const Layout& layout);

// The gaps of a colour bomb's beams: the first beam 0.3 s after the bomb shows, each further one
// after 0.9 times the gap before.
std::vector<float> BeamTimes(float bombShown, int beams);

}  // namespace tutorial
