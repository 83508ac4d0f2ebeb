/*
 * Folds three buttons out from under the arrow and back by tweening their local positions between
 * the origin and the places the layout gave them. PlayDown and PlayUp each raise the folding flag
 * and start the tweens; a delayed call of the same length then runs SetColltrue or SetActiveFalse,
 * which lowers the flag again.
 */
#include "lobby/DropDownMenuUI.h"

#include <utility>

#include "engine/Tween.h"
#include "engine/Widgets.h"

namespace {

void Collider(const eng::Weak<eng::Object>& o, bool on) {
  if (eng::Object* obj = o.get())
    if (auto* c = obj->GetComponent<eng::BoxCollider>()) c->SetEnabled(on);
}

}  // namespace

void DropDownMenuUI::Awake() {
  eng::Object* r = GetObject();
  Arrow = r->Find("Arrow");
  Arrow_NewLabel = r->Find("Arrow/New");
  Option = r->Find("BtnOption");
  Rangking = r->Find("Rangking");
  Google = r->Find("Google");
  // The places must be recorded before SetActiveFalse below, which moves the same buttons to the
  // origin.
  for (auto [o, down] : {std::pair{&Option, &downOption_}, {&Rangking, &downRangking_}, {&Google, &downGoogle_}})
    if (eng::Object* obj = o->get()) *down = obj->localPosition;
  SetActiveFalse();
}

void DropDownMenuUI::FlipArrow(bool up) {
  if (eng::Object* a = Arrow.get())
    if (eng::Object* icon = a->Find("Icon"))
      if (auto* s = icon->GetComponent<eng::Sprite>()) s->flipY = up;
}

void DropDownMenuUI::SetCollFalse() {
  for (auto* o : {&Arrow, &Option, &Rangking, &Google}) Collider(*o, false);
}

void DropDownMenuUI::PlayDown() {
  // A call during a fold is dropped, so two sets of tweens and two delayed ends cannot overlap.
  if (folding) return;
  folding = true;
  SetCollFalse();
  for (auto [o, down] : {std::pair{&Option, downOption_}, {&Rangking, downRangking_}, {&Google, downGoogle_}})
    if (eng::Object* obj = o->get()) {
      obj->SetActive(true);
      obj->localPosition = {0, 0, 0};
      eng::Tweens::MoveLocal(obj, down, kFoldSeconds).SetEase(eng::Ease::OutQuad).SetOwner(this);
    }
  if (eng::Object* n = Arrow_NewLabel.get()) n->SetActive(false);
  isPlayDown = true;
  Invoke(kFoldSeconds, [this] { SetColltrue(); });
}

void DropDownMenuUI::SetColltrue() {
  folding = false;
  for (auto* o : {&Arrow, &Option, &Rangking, &Google}) Collider(*o, true);
  FlipArrow(true);
}

void DropDownMenuUI::PlayUp() {
  if (folding) return;
  folding = true;
  SetCollFalse();
  for (auto* o : {&Option, &Rangking, &Google})
    if (eng::Object* obj = o->get()) eng::Tweens::MoveLocal(obj, {0, 0, 0}, kFoldSeconds).SetEase(eng::Ease::OutQuad).SetOwner(this);
  isPlayDown = false;
  Invoke(kFoldSeconds, [this] { SetActiveFalse(); });
}

void DropDownMenuUI::SetActiveFalse() {
  folding = false;
  // The arrow alone gets its collider back; the other three stay off until the SetColltrue that
  // ends the next PlayDown.
  Collider(Arrow, true);
  FlipArrow(false);
  for (auto* o : {&Option, &Rangking, &Google})
    if (eng::Object* obj = o->get()) {
      obj->localPosition = {0, 0, 0};
      obj->SetActive(false);
    }
}
