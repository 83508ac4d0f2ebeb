#pragma once
// What the two stage popups share: small widget setters, and the row of three start boosts
// (the icons, the stock badge of each, which are chosen, and handing the choice to the stage).
#include <array>
#include <string>

#include "engine/Widgets.h"

class GameManager;

namespace stagepopup {

template <class T>
T* At(eng::Object* root, const std::string& path) {
  eng::Object* o = root ? root->Find(path) : nullptr;
  return o ? o->GetComponent<T>() : nullptr;
}
inline void SetText(const eng::Weak<eng::Label>& l, const std::string& t) {
  if (eng::Label* label = l.get()) label->SetText(t);
}
inline void SetSprite(const eng::Weak<eng::Sprite>& s, const std::string& name) {
  if (eng::Sprite* sp = s.get()) sp->SetSpriteName(name);
}
inline void SetActive(const eng::Weak<eng::Object>& o, bool on) {
  if (eng::Object* obj = o.get()) obj->SetActive(on);
}
inline const char* TrueFalse(bool b) { return b ? "True" : "False"; }

// One boost icon: the button, its back, the badge (none / count / chosen), the stock count on
// the badge and the glow shown while chosen.
struct BoostIcon {
  eng::Weak<eng::Object> button;
  eng::Weak<eng::Sprite> back, badge;
  eng::Weak<eng::Label> count;
  eng::Weak<eng::Object> selectEffect;
};
using BoostIcons = std::array<BoostIcon, 3>;

// Finds Icon1..Icon3 below `row` (e.g. "Popup/Center/Boost").
void BindBoostIcons(BoostIcons& icons, eng::Object* root, const std::string& row);
// The badge of boost i after its stock: "boost_none" and no count when out, else the count.
void ShowBoostStock(const BoostIcon& icon, int i);
// Marks boost i chosen or not, in `chosen` and on its icon.
void ChooseBoost(const BoostIcon& icon, std::array<bool, 3>& chosen, int i, bool on);
// After a shop visit: a boost whose shop was opened and that is not chosen shows its new stock;
// once it has stock the shop mark is dropped.
void RefreshShoppedBoosts(const BoostIcons& icons, std::array<bool, 3>& openShop, const std::array<bool, 3>& chosen);
// Hands the chosen boosts to the stage and spends their stock (the first boost is free when an
// advert paid for it).
void HandOverBoosts(GameManager& gm, const std::array<bool, 3>& chosen, bool adMove, bool adBoost1);

// The boss reward gauge: lights the reward stars the boss stage has given (`light(i)`) and
// returns how full the gauge stands. Nothing counts before the first reward.
template <class Light>
float LightBossGauge(const std::array<bool, 3>& flags, Light light) {
  float fill = 0.f;
  if (!flags[0]) return fill;
  light(0);
  fill = 0.5f;
  if (flags[1]) {
    light(1);
    fill = 0.75f;
  }
  if (flags[2]) {
    light(2);
    fill += 0.25f;
  }
  return fill;
}

}  // namespace stagepopup
