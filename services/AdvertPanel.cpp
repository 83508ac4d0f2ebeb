#include "services/AdvertPanel.h"

#include <cmath>

#include "core/GameManager.h"
#include "core/PopupLayoutTypes.h"
#include "core/PopupServices.h"
#include "engine/Layouts.h"
#include "engine/Log.h"
#include "engine/Widgets.h"
#include "platform/Adverts.h"

namespace {

constexpr std::string_view kTemplate = "Prefabs/UI/AdvertPanel";
// Above every popup and the loading curtain: the advert covers the whole screen.
constexpr int kSortingOrder = 400;

void SetText(eng::Object* root, const char* path, const std::string& text) {
  if (eng::Object* o = root->Find(path))
    if (auto* l = o->GetComponent<eng::Label>()) l->SetText(text);
}

std::string Format(std::string text, int n) {
  const size_t at = text.find("{0}");
  if (at != std::string::npos) text.replace(at, 3, std::to_string(n));
  return text;
}

void EnsureLayoutType() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterLayoutComponent<AdvertPanel>("AdvertPanel");
}

}  // namespace

void ShowAdvertPanel() {
  EnsureLayoutType();
  GameManager* gm = GameManager::Instance();
  AdvertPanel* panel = gm->ShowFromTemplate<AdvertPanel>(kTemplate, ShowOrder::ShowThenPush, [](AdvertPanel& p) {
    p.ShowInit(0, true);
    if (auto* own = p.GetObject()->GetComponent<eng::Panel>()) {
      own->useSortingOrder = true;
      own->sortingOrder = kSortingOrder;
      own->depth = kSortingOrder;
    }
    p.Refresh();
  });
  // Without its screen the advert could never be closed: end it at once (no reward).
  if (!panel) platform::Ads().CloseShowing();
}

void AdvertPanel::Start() {
  UIContainer::Start();
  eng::Object* r = GetObject();
  SetBtnObject(r->Find("Top/BtnClose"));
  SetText(r, "Top/AdTag/Label", PopupMsg("Advert_Tag"));
  SetText(r, "Card/Headline", PopupMsg("Advert_Headline"));
  SetText(r, "Card/Body", PopupMsg("Advert_Body"));
  Refresh();
}

void AdvertPanel::Update() { Refresh(); }

void AdvertPanel::Refresh() {
  const platform::AdShowing* s = platform::Ads().Showing();
  if (!s) {
    // The advert ended without the close button (the network closed it): the screen goes too.
    if (!closing_ && mbAwake) ClickCloseButton();
    return;
  }
  eng::Object* r = GetObject();
  const double left = std::max(0.0, s->length - s->elapsed);
  const int seconds = static_cast<int>(std::ceil(left));
  if (seconds != shownSeconds_ || s->rewarded != shownRewarded_) {
    shownSeconds_ = seconds;
    shownRewarded_ = s->rewarded;
    SetText(r, "Top/Countdown", s->rewarded ? PopupMsg("Advert_RewardEarned") : Format(PopupMsg("Advert_Countdown"), seconds));
    SetText(r, "Bottom/Hint", s->rewarded ? std::string() : PopupMsg("Advert_NoRewardIfClosed"));
  }
  if (eng::Object* fill = r->Find("Bottom/Progress/Fill"))
    if (auto* sp = fill->GetComponent<eng::Sprite>())
      sp->fillAmount = s->length > 0 ? static_cast<float>(std::min(1.0, s->elapsed / s->length)) : 1.f;
}

void AdvertPanel::OnClick(eng::Object* o) {
  if (o->Name() == "BtnClose") ClickCloseButton();
  UIContainer::OnClick(o);
}

void AdvertPanel::OnBackKey() { ClickCloseButton(); }

void AdvertPanel::ClickCloseButton() {
  if (closing_) return;
  closing_ = true;
  PopupPlayEffect("Effect_ButtonCancel", 1.f);
  eng::Weak<AdvertPanel> self(this);
  Close([self] {
    if (AdvertPanel* p = self.get()) GameManager::Instance()->HidePopup(p->GetObject());
  });
  // The network hears of the close at once: its reward (if earned) and its closed event follow.
  platform::Ads().CloseShowing();
}

void AdvertPanel::OnDestroy() {
  // A screen taken away some other way (the scene ended) still ends its advert.
  if (!closing_ && platform::Ads().Showing()) platform::Ads().CloseShowing();
  UIContainer::OnDestroy();
}
