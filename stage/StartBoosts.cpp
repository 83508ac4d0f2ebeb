/*
 * Drives a row of three boost icons and passes the picks on to the stage. The caller owns the
 * icons and the flag arrays, while stock is read from GameManager at each repaint, so no old
 * number is kept here.
 */
#include "stage/StartBoosts.h"

#include "core/GameManager.h"

namespace stagepopup {

void BindBoostIcons(BoostIcons& icons, eng::Object* root, const std::string& row) {
  for (int i = 0; i < 3; ++i) {
    const std::string icon = row + "/Icon" + std::to_string(i + 1);
    BoostIcon& b = icons[static_cast<size_t>(i)];
    b.button = root->Find(icon);
    b.back = At<eng::Sprite>(root, icon + "/Back");
    b.badge = At<eng::Sprite>(root, icon + "/Badge");
    b.count = At<eng::Label>(root, icon + "/Badge/Count");
    b.selectEffect = root->Find(icon + "/Select");
  }
}

void ShowBoostStock(const BoostIcon& icon, int i) {
  const int stock = GameManager::Instance()->GetBoostNum(i);
  eng::Label* count = icon.count.get();
  if (stock <= 0) {
    SetSprite(icon.badge, "boost_none");
    if (count) count->GetObject()->SetActive(false);
  } else {
    SetSprite(icon.badge, "boost_count");
    if (count) {
      count->GetObject()->SetActive(true);
      count->SetText(std::to_string(stock));
    }
  }
}

void ChooseBoost(const BoostIcon& icon, std::array<bool, 3>& chosen, int i, bool on) {
  chosen[static_cast<size_t>(i)] = on;
  SetSprite(icon.back, on ? "button9" : "button8");
  // Unchoosing puts the count badge back even at zero stock, so a caller that may have none must
  // call ShowBoostStock afterwards.
  SetSprite(icon.badge, on ? "boost_select" : "boost_count");
  if (eng::Label* count = icon.count.get()) count->GetObject()->SetActive(!on);
  SetActive(icon.selectEffect, on);
}

void RefreshShoppedBoosts(const BoostIcons& icons, std::array<bool, 3>& openShop, const std::array<bool, 3>& chosen) {
  GameManager* gm = GameManager::Instance();
  for (int i = 0; i < 3; ++i) {
    const size_t k = static_cast<size_t>(i);
    // A chosen boost keeps its selected badge, which ShowBoostStock would overwrite.
    if (!openShop[k] || chosen[k]) continue;
    ShowBoostStock(icons[k], i);
    if (gm->GetBoostNum(i) > 0) openShop[k] = false;
  }
}

// The flags are written whether true or false, so picks from an earlier stage do not linger. With
// boosts 0 and 2 chosen and adBoost1 set, only boost 2 is taken from stock.
void HandOverBoosts(GameManager& gm, const std::array<bool, 3>& chosen, bool adMove, bool adBoost1) {
  gm.BoostOne = chosen[0];
  gm.BoostTwo = chosen[1];
  gm.BoostThree = chosen[2];
  gm.BoostAD = adMove;
  for (int i = 0; i < 3; ++i)
    if (chosen[static_cast<size_t>(i)] && !(i == 0 && adBoost1)) gm.UseBoostNum(i);
}

}  // namespace stagepopup
