#pragma once
// The star puzzle: stars earned in stages uncover the current puzzle's picture; once they reach
// its goal a small lock puzzle of one of four kinds (dials, colours, symbol counts, order) can be
// played, and solving it opens the star box. Taking the box's rewards spends the goal's stars
// and moves on to the next puzzle (in the same frame as the rewards: one commit).
#include <array>
#include <string>
#include <vector>

#include "core/UIContainer.h"

class trasureLockPopup : public UIContainer {
 public:
  int PuzzlePringles = 0;  // the puzzle's type
  bool PuzzleClear = false;
  bool isEnablePuzzle = false;
  float cover = 1.f;       // the part of the picture still covered
  // Type 0: dial values and targets; types 1..3: the entered letters and what is expected.
  std::array<int, 4> CheckInt{}, type0_Answer{};
  std::string entered, answer;
  std::array<int, 3> type2_Answer{};
  int pressesLeft = 0;

  void Start() override;
  void OnClick(eng::Object* o) override;
  void OnBackKey() override;
  void ChangeLanguage() override;
  void Show();

  // The cover of a puzzle with `stars` of `goal`: types 0 and 1 step by eighths, 2 and 3 stay
  // covered until the goal is met.
  static float CoverFor(int type, int stars, int goal);

 private:
  void LoadPuzzle();
  void UpdateState();
  void ShowPuzzle();
  void Press(const std::string& name);
  void Solve();
  void Spend();
  void SetDescription();
  void ClosePuzzle(const char* sound);
  std::string mapSprite_;
  bool hasRow_ = false;
  std::string rowAnswer_;
};

namespace lobbybox {
trasureLockPopup* ShowPuzzlePopup();
}
