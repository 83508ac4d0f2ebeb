/*
 * Runs the lobby's star puzzle popup, from the star count to the opening of the star box.
 * LoadPuzzle reads the current row, UpdateState works out goal, cover and answers from it,
 * ShowPuzzle resets the controls and SetDescription picks the message. Later steps read what
 * earlier ones left, so they run in that order both on Show and after a box. Clicks reach Press,
 * which calls Solve on a right answer. The goal travels in TableReader's shared nowGoalStarCount,
 * which the box's spend step reads too.
 */
#include "lobby/StarPuzzlePopup.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "core/GameManager.h"
#include "core/PopupLayoutTypes.h"
#include "core/PopupServices.h"
#include "data/TableReader.h"
#include "engine/Layouts.h"
#include "engine/Widgets.h"
#include "lobby/LobbyUI.h"
#include "lobby/RewardBoxes.h"

namespace {

// The buttons of each kind, with the letter (or dial) each stands for.
const char* const kDials[4] = {"Coll0", "Coll1", "Coll2", "Coll3"};
const std::pair<const char*, char> kColours[4] = {
    {"ColorBtnRed", 'R'}, {"ColorBtnGreen", 'G'}, {"ColorBtnBlue", 'B'}, {"ColorBtnYellow", 'Y'}};
const std::pair<const char*, char> kSymbols[3] = {{"BtnStar", 'S'}, {"BtnHammer", 'H'}, {"BtnBell", 'B'}};
const std::pair<const char*, char> kOrder[4] = {{"BtnDaruma", 'D'}, {"BtnGold", 'G'}, {"BtnMap", 'M'}, {"BtnLock", 'L'}};

// Splits an answer such as 2_1_3 into {2, 1, 3}. A part that is no number becomes -1 instead of
// being dropped, so the numbers after it keep their positions.
std::vector<int> Numbers(const std::string& text) {
  std::vector<int> out;
  std::stringstream s(text);
  std::string part;
  while (std::getline(s, part, '_')) {
    try {
      out.push_back(std::stoi(part));
    } catch (const std::exception&) {
      out.push_back(-1);
    }
  }
  return out;
}

void SetLabel(eng::Object* o, const std::string& text) {
  if (o)
    if (auto* l = o->GetComponent<eng::Label>()) l->SetText(text);
}

void EnsureLayoutType() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterLayoutComponent<trasureLockPopup>("trasureLockPopup");
}

}  // namespace

// For types 0 and 1 the missing share is rounded up to the next eighth: 3 stars of 10 leave 0.7,
// which is 5.6 eighths, so the cover is 6/8 or 0.75. The 1e-4 taken off before ceil keeps a float
// error from pushing an exact eighth up a step. The first test also guards the division, as a goal
// of 0 or less returns before it.
float trasureLockPopup::CoverFor(int type, int stars, int goal) {
  if (goal <= 0 || stars >= goal) return 0.f;
  if (type >= 2) return 1.f;
  const float missing = 1.f - static_cast<float>(stars) / static_cast<float>(goal);
  return std::min(1.f, std::ceil(missing * 8.f - 1e-4f) / 8.f);
}

void trasureLockPopup::Start() {
  UIContainer::Start();
  ChangeLanguage();
}

void trasureLockPopup::ChangeLanguage() {
  SetLabel(GetObject()->Find("Popup/Title"), PopupMsg("Popup_Puzzle_Top"));
  SetDescription();
}

// Compares against the shared goal, so the message fits the puzzle on screen only after LoadPuzzle
// and UpdateState have set that goal.
void trasureLockPopup::SetDescription() {
  GameManager* gm = GameManager::Instance();
  const TableReader* t = TableReader::instance;
  eng::Object* desc = GetObject()->Find("Popup/Desc");
  if (!t) return;
  if (gm->GetStarBoxCount() < t->nowGoalStarCount) SetLabel(desc, PopupMsg("Popup_Puzzle_LackStar"));
  else SetLabel(desc, PopupMsg("Popup_Puzzle_Type" + std::to_string(PuzzlePringles)));
}

void trasureLockPopup::Show() {
  ShowInit(150, true);
  LoadPuzzle();
  SetBtnObject(GetObject()->Find("Popup/BtnClose"));
  UpdateState();
  ShowPuzzle();
  SetDescription();
}

void trasureLockPopup::LoadPuzzle() {
  GameManager* gm = GameManager::Instance();
  TableReader* t = TableReader::instance;
  const int n = gm->GetStarPuzzleNum();
  auto row = (t && n >= 1 && n <= t->maxStarPuzzleNum) ? t->GetPuzzleData(n) : nullptr;
  hasRow_ = static_cast<bool>(row);
  PuzzlePringles = row ? std::clamp(row->PuzzleType, 0, 3) : 0;
  rowAnswer_ = row ? row->Answer : std::string();
  if (row && t) t->nowGoalStarCount = row->GoalStarCount;
  for (int k = 0; k < 4; ++k)
    if (eng::Object* o = GetObject()->Find("Popup/Puzzles/Type" + std::to_string(k))) o->SetActive(k == PuzzlePringles);
  PuzzleClear = false;
}

void trasureLockPopup::UpdateState() {
  GameManager* gm = GameManager::Instance();
  TableReader* t = TableReader::instance;
  eng::Object* r = GetObject();
  const int count = gm->GetStarBoxCount();
  if (!hasRow_ || !t) {
    // With no row the goal becomes 999, so SetDescription reports too few stars for any count
    // below that.
    if (t) t->nowGoalStarCount = 999;
    SetLabel(r->Find("Popup/Map/Count"), std::to_string(count) + " / ???");
    cover = 1.f;
    isEnablePuzzle = false;
  } else {
    const int goal = t->nowGoalStarCount;
    SetLabel(r->Find("Popup/Map/Count"), std::to_string(count) + " / " + std::to_string(goal));
    char sprite[24];
    // The twelve pictures repeat: puzzle 12 shows island_12 and puzzle 13 is back at island_01.
    std::snprintf(sprite, sizeof sprite, "island_%02d", (gm->GetStarPuzzleNum() - 1) % 12 + 1);
    mapSprite_ = sprite;
    if (eng::Object* img = r->Find("Popup/Map/Picture"))
      if (auto* s = img->GetComponent<eng::Sprite>()) s->SetSpriteName(mapSprite_);
    cover = CoverFor(PuzzlePringles, count, goal);
    isEnablePuzzle = count >= goal;
    // The answers are filled in only once the goal is reached. ShowPuzzle derives pressesLeft from
    // them, so this has to come first. Positions the row does not give count as 0.
    if (isEnablePuzzle) {
      // The answer of the puzzle's kind.
      const std::vector<int> nums = Numbers(rowAnswer_);
      if (PuzzlePringles == 0)
        for (int k = 0; k < 4; ++k) type0_Answer[static_cast<size_t>(k)] = k < static_cast<int>(nums.size()) ? nums[static_cast<size_t>(k)] : 0;
      if (PuzzlePringles == 2)
        for (int k = 0; k < 3; ++k) type2_Answer[static_cast<size_t>(k)] = k < static_cast<int>(nums.size()) ? nums[static_cast<size_t>(k)] : 0;
      answer = rowAnswer_;
    }
  }
  if (eng::Object* c = r->Find("Popup/Map/Cover"))
    if (auto* s = c->GetComponent<eng::Sprite>()) s->fillAmount = cover;
  if (eng::Object* light = r->Find("Popup/Map/BackLight")) light->SetActive(hasRow_ && isEnablePuzzle);
}

void trasureLockPopup::ShowPuzzle() {
  eng::Object* type = GetObject()->Find("Popup/Puzzles/Type" + std::to_string(PuzzlePringles));
  if (!type) return;
  if (eng::Object* off = type->Find("Off")) off->SetActive(!isEnablePuzzle);
  if (eng::Object* on = type->Find("On")) on->SetActive(isEnablePuzzle);
  if (!isEnablePuzzle) return;
  SetChildBtn(type->Find("On"));
  entered.clear();
  CheckInt = {};
  if (PuzzlePringles == 0)
    for (int k = 0; k < 4; ++k) SetLabel(type->Find("On/Coll" + std::to_string(k) + "/Value"), "0");
  if (PuzzlePringles == 1)
    for (const auto& c : kColours) SetLabel(type->Find(std::string("On/") + c.first + "/Mark"), "");
  if (PuzzlePringles == 2) pressesLeft = type2_Answer[0] + type2_Answer[1] + type2_Answer[2];
  if (PuzzlePringles == 1 || PuzzlePringles == 3) pressesLeft = static_cast<int>(answer.size());
  SetLabel(type->Find("On/Entered"), "");
}

void trasureLockPopup::OnClick(eng::Object* o) {
  const std::string& n = o->Name();
  if (n == "BtnClose") {
    ClosePuzzle("Effect_ButtonClose");
  } else if (n == "home") {
    ClosePuzzle("Effect_ButtonCancel");
  } else if (isEnablePuzzle && !PuzzleClear) {
    Press(n);
  }
  UIContainer::OnClick(o);
}

// Dials are compared after each press and need no confirming; the letter kinds are judged once
// pressesLeft reaches 0. OnClick calls this only while isEnablePuzzle is set and PuzzleClear is
// not.
void trasureLockPopup::Press(const std::string& n) {
  eng::Object* type = GetObject()->Find("Popup/Puzzles/Type" + std::to_string(PuzzlePringles));
  auto letterOf = [&](const auto& table) -> char {
    for (const auto& [name, letter] : table)
      if (n == name) return letter;
    return 0;
  };
  if (PuzzlePringles == 0) {
    for (int k = 0; k < 4; ++k) {
      if (n != kDials[k]) continue;
      int& v = CheckInt[static_cast<size_t>(k)];
      // A dial runs from 0 to 5 and wraps, so a value passed by mistake comes round again after
      // six presses.
      v = v >= 5 ? 0 : v + 1;
      SetLabel(type->Find(std::string("On/") + kDials[k] + "/Value"), std::to_string(v));
      PopupPlayEffect("Effect_ButtonNormal", 1.f);
      if (CheckInt == type0_Answer) Solve();
    }
    return;
  }
  char letter = PuzzlePringles == 1 ? letterOf(kColours) : PuzzlePringles == 2 ? letterOf(kSymbols) : letterOf(kOrder);
  if (!letter) return;
  PopupPlayEffect("Effect_ButtonNormal", 1.f);
  entered.push_back(letter);
  --pressesLeft;
  SetLabel(type->Find("On/Entered"), entered);
  if (pressesLeft > 0) return;
  bool right = false;
  // Symbol counts ignore the order: for 2_1_3 both SSHBBB and BSBHSB are right after six presses.
  // The other letter kinds must match letter for letter.
  if (PuzzlePringles == 2) {
    const int s = static_cast<int>(std::count(entered.begin(), entered.end(), 'S'));
    const int h = static_cast<int>(std::count(entered.begin(), entered.end(), 'H'));
    const int b = static_cast<int>(std::count(entered.begin(), entered.end(), 'B'));
    right = s == type2_Answer[0] && h == type2_Answer[1] && b == type2_Answer[2];
  } else {
    right = entered == answer;
  }
  if (right) {
    Solve();
    return;
  }
  if (PuzzlePringles == 1) {
    // A wrong colour sequence holds the puzzle for half a second, then clears.
    PuzzleClear = true;
    eng::Weak<trasureLockPopup> self(this);
    // Until this runs, PuzzleClear makes OnClick pass over the puzzle's buttons. ShowPuzzle then
    // resets entered, pressesLeft and the labels. The weak handle covers a popup that is gone by
    // then.
    Invoke(0.5f, [self] {
      if (trasureLockPopup* p = self.get()) {
        p->PuzzleClear = false;
        p->ShowPuzzle();
      }
    });
    return;
  }
  entered.clear();
  pressesLeft = PuzzlePringles == 2 ? type2_Answer[0] + type2_Answer[1] + type2_Answer[2] : static_cast<int>(answer.size());
  SetLabel(type->Find("On/Entered"), "");
}

// PuzzleClear goes up first, so further clicks cannot solve the same puzzle twice; LoadPuzzle
// lowers it again for the next one.
void trasureLockPopup::Solve() {
  PuzzleClear = true;
  SetLabel(GetObject()->Find("Popup/Desc"), PopupMsg("Popup_Puzzle_SolvePuzzle"));
  eng::Weak<trasureLockPopup> self(this);
  StarBoxPopupUI* box = lobbybox::ShowStarBoxPopup([self] {
    // After the box: the next puzzle on screen.
    if (trasureLockPopup* p = self.get()) {
      p->LoadPuzzle();
      p->UpdateState();
      p->ShowPuzzle();
      p->SetDescription();
    }
    if (LobbyUI* lobby = GameManager::Instance()->mLobbyUI.get()) lobby->SetStarLabel();
  });
  if (box) box->spend = [] {
    // The stars and the puzzle number move in the frame the box's rewards are granted.
    GameManager* gm = GameManager::Instance();
    const int goal = TableReader::instance ? TableReader::instance->nowGoalStarCount : 0;
    // Surplus stars carry over: 23 stars with a goal of 20 leave 3. The goal read here must still
    // be the solved puzzle's, so LoadPuzzle may not run before this, as it overwrites
    // nowGoalStarCount.
    gm->SetStarBoxCount(std::max(0, gm->GetStarBoxCount() - goal));
    gm->SetStarPuzzleNum(gm->GetStarPuzzleNum() + 1);
  };
  PopupPlayEffect("Effect_StageClearStar3", 1.f);
}

void trasureLockPopup::OnBackKey() { ClosePuzzle("Effect_ButtonCancel"); }

void trasureLockPopup::ClosePuzzle(const char* sound) {
  // Once mbClose is set, a further request is dropped before it plays a sound or asks for a second
  // close.
  if (mbClose) return;
  PopupPlayEffect(sound, 1.f);
  eng::Weak<trasureLockPopup> self(this);
  Close([self] {
    if (trasureLockPopup* p = self.get()) GameManager::Instance()->HidePopup(p->GetObject());
  });
}

trasureLockPopup* lobbybox::ShowPuzzlePopup() {
  EnsureLayoutType();
  return GameManager::Instance()->ShowFromTemplate<trasureLockPopup>(PopupTemplate::PuzzlePopup, ShowOrder::ShowThenPush,
                                                                     [](trasureLockPopup& p) { p.Show(); });
}
