#pragma once
// The HUD's start sequence: when the goal announcement has left the board, the start boosts the
// player chose are placed one after another on random plain blocks as special blocks, the advert
// bonus adds its moves, and in extra play the moves carried from the level's last stage are
// added; then the board goes to the turn loop in BlockWait.
#include <functional>

#include "engine/Engine.h"

class BlockData;
class FieldUI;

class BoostPlacementPart {
 public:
  // Draws in which a boost looks for a block before it is given back to the stock.
  static constexpr int kPlacementTries = 81;
  // Pause after each placed boost block.
  static constexpr float kPlacedPause = 0.2f;
  // Moves the advert bonus adds.
  static constexpr int kAdvertMoves = 3;

  // The chain started at the end of the goal announcement, each step starting the next by name:
  // line bomb, bomb, colour bomb, advert moves.
  void StartBoostChain();
  eng::Routine Co_BoostOne();
  eng::Routine Co_BoostTwo();
  eng::Routine Co_BoostThree();
  eng::Routine Co_BoostAD();
  // A plain block of the board a boost may turn special: on the board, on a cell of the current
  // map without a front tile, of a plain colour and not special. Up to 81 draws from the block
  // list; null when none of them fits.
  static BlockData* ChooseBoostBlock();

  // Extra play: the moves carried from the level's previous stage, with the moves-label pulse.
  void AddExtraStageMoveCount();
  eng::Routine Co_AddExtraRemainMove();

  // A daily time event, after the boosts: its panel slides in beside the board and rings its
  // bell, slides out, and gives its gift: a free bomb (event A; a colour-bomb boost in the stock
  // when it finds no block) or three more moves (event B). No flow sets the event flags yet.
  eng::Weak<eng::Object> eventPopup, eventPopupFade, eventBombIcon, eventMoveIcon, eventIconBell;
  bool eventPopupStart = false;  // the panel runs
  void CheckEventShowPopup(eng::Object* fadeObj);
  eng::Routine Co_SetTypeA();
  void SettingPlusMoveCount();
  eng::Routine Co_SetTypeB();
  void ReverseMoveCountScale();
  void PlayEventBellTween();

  // What the HUD does at the end of the goal announcement: the chain, and beside it the extra
  // play's carried moves, the event gift, or play at once.
  void StartSequenceAfterGoals();

 private:
  // A block just made special by a boost or a gift: redrawn, its change animation and sound, and
  // the pause before the next.
  eng::Routine ShowPlacedBoost(BlockData* b);
  // One boost step: the chosen flag, the kind it makes and the stock it gives back on failure.
  eng::Routine PlaceBoost(bool chosen, int boost, const char* next);
  eng::Routine Co_EventPopup(eng::Weak<eng::Object> fadeObj);
  // The moves label grows (or shrinks back) in 0.15 s, then `then` runs.
  void PulseMovesLabel(float scale, std::function<void(FieldUI&)> then);
  // The panel, made under the goal announcement the first time it is wanted.
  void MakeEventPopup();
};
