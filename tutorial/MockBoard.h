#pragma once
// The tutorial's mock board: 5 x 5 cell sprites with a block sprite on each, refill blocks waiting
// above the board and the effect objects the demonstrations move (blast pieces, bomb blasts,
// colour-bomb beams, gold bars, coins, a painting). It follows no game rule: the scripts move,
// hide and re-skin these objects (TutorialScript.h).
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/Object.h"

namespace eng {
class Sprite;
class SpriteAnimation;
class Label;
}  // namespace eng
class ColorBombBeam;

namespace tutorial {

// A picture by name; the empty name shows nothing.
void SetPicture(eng::Sprite* s, const std::string& name);

inline constexpr int kCells = 25;
inline constexpr int kRefills = 26;
inline constexpr float kCellPitch = 84.f;

// A block or refill block.
struct strBlock {
  eng::Weak<eng::Object> obj;
  eng::Weak<eng::Sprite> imgBlock;                // the block picture (depth and alpha too)
  eng::Weak<eng::Sprite> img2DSprite;             // a line block's or colour bomb's animation
  eng::Weak<eng::SpriteAnimation> img2DSpriteAnim;
  eng::Weak<eng::Object> boomSpark;               // a bomb's spark
  eng::Weak<eng::Object> finger;                  // the hint finger (its sprite's alpha fades)
  eng::Vec3 originPos;                            // local position when bound
};

struct strCell {
  eng::Weak<eng::Object> obj;
  eng::Weak<eng::Sprite> backTile;   // slates, jewel tile, jewel dust
  eng::Weak<eng::Sprite> frontTile;  // ice, the gold-bar box
  eng::Weak<eng::Object> paintinig;  // the painting piece ("Painting/2x2")
  eng::Weak<eng::Object> torch;      // the lit torch ("SpriteAni")
  eng::Weak<eng::Object> goldBar;    // the gold-bar holder; its children are the bars
  eng::Weak<eng::Object> cave;       // a cave; its child "Door" is shown by fill amount
};

struct strPiece {
  eng::Weak<eng::Object> obj;
  eng::Weak<eng::Sprite> imgBlock;
};

struct MockBoard {
  std::vector<strCell> mListCell;
  std::vector<strBlock> mListBlock;
  std::vector<strBlock> mListNewBlock;
  std::vector<strPiece> mListPangBlock, mListPangBlock2;
  std::vector<eng::Weak<ColorBombBeam>> mListColorBombBeam;
  std::vector<eng::Weak<eng::Object>> mListGold, mListCoin;
  eng::Weak<eng::Object> mBombBlast, mBombBlast2, mColorBombSpriteAni, mPainting;
  eng::Weak<eng::Label> mDiscLabel;

  // Binds the records to the layout under `popup` ("Popup/CellBlockPanel" and "Popup/Disc");
  // the cells, blocks and refill blocks are made from their templates when the layout has none.
  void Bind(eng::Object* popup);
  bool Bound() const { return mListBlock.size() == kCells && mListCell.size() == kCells; }

  // The reset every demo cycle starts from.
  void SettingBlocksOriginPos();
  void SettingAddBlockOriginPos();
  void SettingCellInitialState();
  void HideEffects();

  // Where a refill block waits, in the panel's units: above column k % 5, refill blocks 20 to 24
  // right above row 0 and each lower group one row higher; 25 above the top right corner.
  static eng::Vec3 RefillWaitPosition(int k);
  static eng::Vec3 CellPosition(int cell);
};

}  // namespace tutorial
