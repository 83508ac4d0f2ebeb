#include "board/BigTiles.h"

#include <string>

#include "board/CellData.h"
#include "board/GimmickLooks.h"
#include "engine/Tween.h"
#include "engine/Widgets.h"

namespace bigtile {

namespace {

constexpr float kPitch = 75.f;

// A child at `path` below `root` (made with the objects on its way when missing) with a sprite.
eng::Object* Part(eng::Object* root, const std::string& path, const std::string& sprite, eng::Vec2 size, int depth) {
  eng::Object* at = gimmicklook::MadePath(root, path);
  if (!at) return nullptr;
  if (!sprite.empty()) {
    auto* sp = at->GetComponent<eng::Sprite>();
    if (!sp) sp = at->AddComponent<eng::Sprite>();
    sp->SetSpriteName(sprite);
    sp->size = size;
    sp->depth = depth;
  }
  at->SetActive(true);
  return at;
}

// The middle of the group seen from its parent cell.
eng::Vec3 GroupCentre(bool nine) {
  const float half = (nine ? 2.f : 1.f) * kPitch / 2.f;
  return {half, -half, 0.f};
}

}  // namespace

int SetUpGoldBar(CellData* parent, bool nine) {
  eng::Object* o = parent ? parent->GetObject() : nullptr;
  if (!o) return 0;
  const int depth = parent->mFrontDepth;
  const float span = (nine ? 3.f : 2.f) * kPitch;
  eng::Object* box = Part(o, "MissionObj/GoldBarBox", nine ? "GoldBar_Box9" : "GoldBar_Box", {span - 6, span - 6}, depth);
  box->localPosition = GroupCentre(nine);
  // A pile in rows, the widest at the bottom; the top bar leaves first.
  const int rows = nine ? 4 : 3;
  eng::Object* pile = Part(o, nine ? "MissionObj/GoldBar_9" : "MissionObj/GoldBar", "", {}, depth);
  pile->localPosition = GroupCentre(nine);
  const eng::Vec2 bar{nine ? 46.f : 40.f, nine ? 27.f : 24.f};
  parent->mListGoldBarChild.clear();
  for (int row = 0; row < rows; ++row) {  // row 0 is the top of the pile
    const int inRow = row + 1;
    for (int k = 0; k < inRow; ++k) {
      const std::string name = "Bar" + std::to_string(parent->mListGoldBarChild.size());
      eng::Object* piece = Part(pile, name, "GoldBar_Piece", bar, depth + 1 + row);
      piece->localPosition = {(k - (inRow - 1) / 2.f) * (bar.x + 2.f),
                              (static_cast<float>(rows - 1) / 2.f - row) * (bar.y - 3.f), 0.f};
      parent->mListGoldBarChild.push_back(piece);
    }
  }
  return static_cast<int>(parent->mListGoldBarChild.size());
}

void HideGoldBar(CellData* parent) {
  eng::Object* o = parent ? parent->GetObject() : nullptr;
  if (!o) return;
  for (const char* path : {"MissionObj/GoldBarBox", "MissionObj/GoldBar", "MissionObj/GoldBar_9"})
    if (eng::Object* p = o->Find(path)) p->SetActive(false);
}

void SetUpTimeBomb(CellData* parent, bool nine) {
  eng::Object* o = parent ? parent->GetObject() : nullptr;
  if (!o) return;
  const int depth = parent->mFrontDepth;
  const float span = (nine ? 3.f : 2.f) * kPitch;
  const std::string root = nine ? "CellBombOBj/TimeBomb_9" : "CellBombOBj/TimeBomb";
  eng::Object* bomb = Part(o, root, nine ? "TimeBomb_9" : "TimeBomb", {span - 8, span - 8}, depth);
  bomb->localPosition = GroupCentre(nine);
  bomb->localRotation = 0.f;
  // The needle turns about the clock's middle, a little below the bomb's centre (the fuse is on
  // top of the picture).
  eng::Object* needle = Part(bomb, "Needle", "", {}, depth);
  needle->localPosition = {0.f, -span * 0.06f, 0.f};
  needle->localRotation = 0.f;
  const float length = span * 0.26f;
  eng::Object* body = Part(needle, "NeedleBody", "TimeBomb_Needle", {span * 0.07f, length}, depth + 2);
  body->localPosition = {0.f, length * 0.4f, 0.f};
  parent->mTimebombObj = bomb;
}

void TurnNeedle(CellData* parent) {
  eng::Object* bomb = parent ? parent->mTimebombObj.get() : nullptr;
  eng::Object* needle = bomb ? bomb->Find("Needle") : nullptr;
  if (!needle) return;
  eng::Tweens::Cancel(needle);
  eng::Tweens::Rotate(needle, parent->miRatateTotal, 0.3f).SetOwner(parent);
}

}  // namespace bigtile
