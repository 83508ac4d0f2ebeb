#include "board/CaveLooks.h"

#include <string>

#include "board/CellData.h"
#include "board/GimmickLooks.h"
#include "engine/Tween.h"
#include "engine/Widgets.h"

namespace cavelook {

namespace {

constexpr const char* kCave = "MissionObj/Cave";
constexpr const char* kAirplane = "MissionObj/Cave/Airplane";
constexpr const char* kDoor = "MissionObj/Cave/Door";

eng::Object* Made(eng::Object* root, const std::string& path) { return gimmicklook::MadePath(root, path); }

eng::Sprite* SpriteOf(eng::Object* o, int depth) {
  if (!o) return nullptr;
  auto* sp = o->GetComponent<eng::Sprite>();
  if (!sp) {
    sp = o->AddComponent<eng::Sprite>();
    sp->size = {75, 75};
  }
  sp->depth = depth;
  return sp;
}

bool IsCave(const CellData* c) { return c->mFType == TileType::Cave_Close || c->mFType == TileType::Cave_Open; }

}  // namespace

void Refresh(CellData* cell) {
  eng::Object* o = cell ? cell->GetObject() : nullptr;
  if (!o) return;
  if (!IsCave(cell)) {
    for (const char* path : {kAirplane, kDoor, kCave})
      if (eng::Object* p = o->Find(path)) p->SetActive(false);
    return;
  }
  // At rest the pictures follow the tile; while the door moves it keeps what the swing set.
  if (!cell->SettingCaveDooring) {
    const bool open = cell->mFType == TileType::Cave_Open;
    cell->mCaveDoorSpriteName = open ? "Cave_Door_open" : "Cave_Door";
    cell->mCaveAirplaneSpriteName = open ? "Cave_Airplane" : "Cave_Airplane_off";
  }
  Made(o, kCave)->SetActive(true);
  // Over the arch: the airplane in its opening, the door over the airplane.
  if (eng::Sprite* plane = SpriteOf(Made(o, kAirplane), cell->mFrontDepth + 1)) {
    plane->SetSpriteName(cell->mCaveAirplaneSpriteName);
    plane->GetObject()->SetActive(true);
  }
  if (eng::Sprite* door = SpriteOf(Made(o, kDoor), cell->mFrontDepth + 2)) {
    door->type = eng::SpriteType::Filled;
    door->fillDirection = eng::FillDirection::Horizontal;
    door->SetSpriteName(cell->mCaveDoorSpriteName);
    if (!cell->SettingCaveDooring) door->fillAmount = 1.f;
    door->GetObject()->SetActive(true);
  }
}

void SwingDoor(CellData* cell, bool closing, float seconds) {
  eng::Object* o = cell ? cell->GetObject() : nullptr;
  if (!o) return;
  Refresh(cell);
  eng::Object* doorObj = o->Find(kDoor);
  auto* door = doorObj ? doorObj->GetComponent<eng::Sprite>() : nullptr;
  if (!door) return;
  eng::Tweens::Cancel(doorObj);
  eng::Weak<eng::Sprite> w(door);
  // The shut door's picture slides across the opening: in from the left edge, or back to it.
  door->SetSpriteName("Cave_Door");
  door->fillAmount = closing ? 0.f : 1.f;
  eng::Tweens::Value(door->fillAmount, closing ? 1.f : 0.f, seconds, [w](float v) {
                  if (eng::Sprite* s = w.get()) s->fillAmount = v;
                })
      .SetEase(closing ? eng::Ease::OutBounce : eng::Ease::OutQuad)
      .SetTarget(doorObj)
      .OnComplete([w, closing] {
        eng::Sprite* s = w.get();
        if (!s) return;
        s->fillAmount = 1.f;
        // Open, the door stands aside as a narrow leaf.
        if (!closing) s->SetSpriteName("Cave_Door_open");
      });
}

}  // namespace cavelook
