// The options popup and the language popup.
#include "core/OptionPopupUI.h"

#include <cstdio>

#include "core/EncryptedPlayerPrefs.h"
#include "core/GameLanguage.h"
#include "core/GameManager.h"
#include "core/MsgPopupUI.h"
#include "core/PopupLayoutTypes.h"
#include "core/PopupServices.h"
#include "data/BgmLoader.h"
#include "data/SoundManager.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Tween.h"
#include "engine/Widgets.h"
#include "platform/Links.h"
#include "platform/PrefStore.h"

namespace {

constexpr float kSlideIn = 746.f;   // where the panel starts, right of the screen
constexpr float kSlideTime = 0.1f;  // seconds of the slide in and out
constexpr float kIdRecheck = 0.5f;  // seconds until a new ID is shown

void SetLabel(const eng::Weak<eng::Label>& l, const std::string& text) {
  if (eng::Label* label = l.get()) label->SetText(text);
}

void SetActive(const eng::Weak<eng::Object>& o, bool on) {
  if (eng::Object* obj = o.get()) obj->SetActive(on);
}

// The music of the screen the player is on: the lobby's, the stage's or the boss's.
void RestartScreenMusic(GameManager& gm) {
  // Without a loader there is no music to restart, and Instance is not called.
  if (!BgmLoader::Exists()) return;
  BgmLoader* bgm = BgmLoader::Instance();
  if (gm.mSceneType == SceneType::Game) {
    // A stage without map data gets the ordinary stage music.
    const MapData* map = gm.GetStageMapData(gm.miCurFieldMapsIndex);
    if (map && map->IsBossStage) bgm->GoBoss();
    else bgm->GoGame();
  } else {
    bgm->GoLobby();
  }
}

}  // namespace

// ---- options --------------------------------------------------------------------------------

std::string OptionPopupUI::MakeCsName(int number, platform::DateTime today) {
  // Number, then day and month padded to two digits: 4821 on 7 March gives "Player48210703".
  char buf[32];
  std::snprintf(buf, sizeof buf, "Player%d%02d%02d", number, today.Day(), today.Month());
  return buf;
}

void OptionPopupUI::Awake() {
  UIContainer::Awake();
  eng::Object* o = GetObject();
  // A missing object or label gives an empty handle, which SetLabel later skips.
  auto label = [o](const char* path) {
    eng::Object* c = o->Find(path);
    return eng::Weak<eng::Label>(c ? c->GetComponent<eng::Label>() : nullptr);
  };
  sTitle = label("Popup/Top/Title");
  sPrivacyPolicy = label("Popup/Button/Privacy_Sprite/Label");
  sCsBtn = label("Popup/Button/CSBtn_Sprite/Label");
  // Index 0 is the On picture and index 1 the Off picture; UpdateImg relies on this order.
  BGMWave = {o->Find("Popup/Button/BGMIcon/On"), o->Find("Popup/Button/BGMIcon/Off")};
  EffectWave = {o->Find("Popup/Button/EffectWaveIcon/On"), o->Find("Popup/Button/EffectWaveIcon/Off")};
  WaitObj = o->Find("WaitObj");
  // Comes last because it writes through the label handles bound above.
  ChangeLanguage();
}

void OptionPopupUI::ChangeLanguage() {
  SetLabel(sTitle, PopupMsg("Popup_Option_Title"));
  SetLabel(sPrivacyPolicy, PopupMsg("Popup_Option_PrivacyPolicy"));
  // These captions are looked up by path at each call and not kept; a missing one is left out.
  auto caption = [this](const char* path, const char* key) {
    if (eng::Object* c = GetObject()->Find(path))
      if (auto* l = c->GetComponent<eng::Label>()) l->SetText(PopupMsg(key));
  };
  caption("Popup/Button/CSLabel_Sprite/Label", "Popup_Option_HomePage");
  caption("Popup/Button/SaveBtn_Sprite/Label", "Popup_Option_CloudSave");
  caption("Popup/Button/LoadBtn_Sprite/Label", "Popup_Option_CloudLoad");
  caption("Popup/Button/BGMIcon/Label", "Popup_Option_Music");
  caption("Popup/Button/EffectWaveIcon/Label", "Popup_Option_Sound");
  caption("WaitObj/Label", "Popup_Option_Wait");
  // The ID button in the new language (an ID is made only by CheckUserId, at Show).
  platform::PrefStore& plain = platform::Prefs();
  // Reads the stored ID without creating one, so a language change cannot produce a new ID.
  SetLabel(sCsBtn, plain.HasKey(kCsNameKey)
                       ? PopupMsg("Popup_Option_UserId_Btn") + " : " + plain.GetString(kCsNameKey)
                       : PopupMsg("Popup_Option_CSBtn"));
}

void OptionPopupUI::Show() {
  ChangeLanguage();
  ShowInit(150, true);
  SetChildBtn(GetObject()->Find("Popup/Button"));
  // A click on the overlay reaches the popup and does nothing.
  SetBtnObject(WaitObj.get());
  // The overlay starts hidden and appears through ShowWaitObj.
  SetActive(WaitObj, false);
  CheckUserId();
  UpdateImg();
  if (eng::Object* panel = GetObject()->Find("Popup")) {
    // The panel jumps to x = 746 and slides to 0 in 0.1 seconds. The slide ignores the time scale,
    // so it also moves while the stage is paused.
    panel->localPosition = {kSlideIn, 0, 0};
    eng::Tweens::MoveLocalX(panel, 0, kSlideTime).SetEase(eng::Ease::Linear).SetIgnoreTimeScale().SetOwner(this);
  }
}

// Works in two passes. Without a stored ID the first pass shows the plain caption, stores a new ID
// and schedules a second pass, which finds the key and shows the ID. Once the key exists the early
// return keeps the ID unchanged.
void OptionPopupUI::CheckUserId() {
  platform::PrefStore& plain = platform::Prefs();
  if (plain.HasKey(kCsNameKey)) {
    SetLabel(sCsBtn, PopupMsg("Popup_Option_UserId_Btn") + " : " + plain.GetString(kCsNameKey));
    return;
  }
  SetLabel(sCsBtn, PopupMsg("Popup_Option_CSBtn"));
  const int number = eng::Random::Presentation().Range(2000, 9999);
  plain.SetString(kCsNameKey, MakeCsName(number, platform::Clock().Now()));
  // Shown half a second later; the call is the popup's own, so a closed popup takes none.
  if (GameManager::Exists() && recheck_ == 0) {
    eng::Weak<OptionPopupUI> self(this);
    // recheck_ holds the pending call and returns to 0 when it fires, so two are never pending
    // together. The key is tested again first, so this call does not create another ID if the key
    // has been removed meanwhile.
    recheck_ = Invoke(kIdRecheck, [self] {
      if (OptionPopupUI* p = self.get()) {
        p->recheck_ = 0;
        if (platform::Prefs().HasKey(kCsNameKey)) p->CheckUserId();
      }
    }, true);
  }
}

// The pictures follow GameManager's mute flags, so call this after changing them.
void OptionPopupUI::UpdateImg() {
  GameManager* gm = GameManager::Instance();
  SetActive(EffectWave[0], !gm->GetbWaveMute());
  SetActive(EffectWave[1], gm->GetbWaveMute());
  SetActive(BGMWave[0], !gm->GetbBgmMute());
  SetActive(BGMWave[1], gm->GetbBgmMute());
}

// A null object or another name toggles nothing and just refreshes the pictures.
void OptionPopupUI::SetAudioMute(eng::Object* o) {
  GameManager* gm = GameManager::Instance();
  const std::string& n = o ? o->Name() : std::string();
  if (n == "EffectWaveIcon") {
    // GameManager's flag flips first, then the sound manager is given the new value, so the two
    // agree when a sound manager exists.
    gm->SetbWaveMute(!gm->GetbWaveMute());
    if (SoundManager* s = SoundManager::Instance()) s->mbEffectWaveMute = gm->GetbWaveMute() ? 1 : 0;
  } else if (n == "BGMIcon") {
    gm->SetbBgmMute(!gm->GetbBgmMute());
    if (SoundManager* s = SoundManager::Instance()) s->SetBGMMute(gm->GetbBgmMute() ? 1 : 0);
    // Unmuting picks the track for the current screen again; muting needs no restart.
    if (!gm->GetbBgmMute()) RestartScreenMusic(*gm);
  }
  UpdateImg();
}

void OptionPopupUI::OnClick(eng::Object* o) {
  // Clicks during the slide out are dropped, the base handler included.
  if (leaving_) return;
  const std::string& n = o->Name();
  if (n == "EffectWaveIcon" || n == "BGMIcon") {
    PopupPlayEffect("Effect_ButtonNormal");
    SetAudioMute(o);
  } else if (n == "CSLabel_Sprite") {
    PopupPlayEffect("Effect_ButtonNormal");
    platform::OpenLink(kHomePage);
  } else if (n == "Privacy_Sprite") {
    PopupPlayEffect("Effect_ButtonNormal");
    platform::OpenLink(kHelpPage);
  } else if (n == "CSBtn_Sprite") {
    // The ID button just plays its sound.
    PopupPlayEffect("Effect_ButtonNormal");
  } else if (n == "SaveBtn_Sprite") {
    services::AskCloudSave(*this);
  } else if (n == "LoadBtn_Sprite") {
    services::AskCloudLoad(*this);
  } else if (n == "BtnClose") {
    PopupPlayEffect("Effect_ButtonCancel");
    ClickCloseButton();
  }
  UIContainer::OnClick(o);
}

void OptionPopupUI::ShowWaitObj() { SetActive(WaitObj, true); }
void OptionPopupUI::HideWaitObj() { SetActive(WaitObj, false); }

void OptionPopupUI::OnBackKey() {
  // Unlike OnClick, the base handler still runs while the popup is leaving.
  if (!leaving_) {
    PopupPlayEffect("Effect_ButtonCancel");
    ClickCloseButton();
  }
  UIContainer::OnBackKey();
}

void OptionPopupUI::ClickCloseButton() {
  if (leaving_) return;
  // Set before the slide starts, so a second click or back key cannot start closing again.
  leaving_ = true;
  GameManager* gm = GameManager::Instance();
  // Released before the slide ends, so ShowOptionPopup called meanwhile opens a new popup instead
  // of returning this one. The comparison keeps a newer popup's entry intact.
  if (gm->mOptionPopupUI.get() == this) gm->mOptionPopupUI.reset();
  PopupPlayEffect("Effect_ButtonCancel");
  eng::Object* panel = GetObject()->Find("Popup");
  eng::Object* back = GetObject()->Find("Popup/Back");
  // Used as the slide distance when the background or its widget is missing.
  float width = 720.f;
  if (back)
    if (auto* w = back->GetComponent<eng::Widget>()) width = w->size.x;
  eng::Weak<OptionPopupUI> self(this);
  // Both steps run later, so each checks through the weak handle that the popup still exists.
  auto close = [self] {
    if (OptionPopupUI* p = self.get())
      p->Close([self] {
        if (OptionPopupUI* q = self.get()) GameManager::Instance()->HidePopup(q->GetObject());
      });
  };
  // With nothing to slide, closing starts at once; otherwise the slide's completion starts it.
  if (!panel) {
    close();
    return;
  }
  eng::Tweens::MoveLocalX(panel, width, kSlideTime)
      .SetEase(eng::Ease::Linear)
      .SetIgnoreTimeScale()
      .SetOwner(this)
      .OnComplete(close);
}

// ---- language -------------------------------------------------------------------------------

void LanguagePopupUI::Awake() {
  UIContainer::Awake();
  ChangeLanguage();
}

void LanguagePopupUI::ChangeLanguage() {
  if (eng::Object* l = GetObject()->Find("Popup/BtnOK/Label"))
    if (auto* label = l->GetComponent<eng::Label>()) label->SetText(PopupMsg("OK"));
  if (eng::Object* t = GetObject()->Find("Popup/Top/Title"))
    if (auto* label = t->GetComponent<eng::Label>()) label->SetText(PopupMsg("Popup_Option_Language"));
}

void LanguagePopupUI::Show() {
  ShowInit(150, true);
  SetBtnObject(GetObject()->Find("Popup/BtnOK"));
  SetChildBtn(GetObject()->Find("Popup/Grid"));
  UpdateImg();
}

// Button names are "BtnL_" plus the country string: with "Kr", BtnL_Kr turns green and the other
// sprites grey. Children without a sprite are skipped.
void LanguagePopupUI::UpdateImg() {
  eng::Object* grid = GetObject()->Find("Popup/Grid");
  if (!grid) return;
  const std::string chosen = "BtnL_" + GameManager::Instance()->mCountryStr;
  for (size_t i = 0; i < grid->ChildCount(); ++i) {
    eng::Object* b = grid->Child(i);
    if (auto* s = b->GetComponent<eng::Sprite>()) s->SetSpriteName(b->Name() == chosen ? "SliderGreen" : "ButtonGrey");
  }
}

void LanguagePopupUI::OnClick(eng::Object* o) {
  if (leaving_) return;
  const std::string& n = o->Name();
  if (n == "BtnOK") {
    ClickCloseButton();
    // Confirming leads back to the options popup, which fetches its captions again when it is
    // newly shown.
    GameManager::Instance()->ShowOptionPopup();
  } else if (n == "BtnL_Kr" || n == "BtnL_En" || n == "BtnL_Jp") {
    // The outer test admits three names, so what is neither Korean nor Japanese here is English.
    const LanguageType t = n == "BtnL_Kr" ? LanguageType::Korean : n == "BtnL_Jp" ? LanguageType::Japanese
                                                                                  : LanguageType::English;
    SwitchGameLanguage(t);
    // Follows the switch because the highlight is computed from GameManager's mCountryStr.
    UpdateImg();
  }
  UIContainer::OnClick(o);
}

// The back key acts like BtnOK: it closes this popup and returns to the options. A language
// already picked stays, since the switch happened at the click.
void LanguagePopupUI::OnBackKey() {
  if (!leaving_) {
    ClickCloseButton();
    GameManager::Instance()->ShowOptionPopup();
  }
  UIContainer::OnBackKey();
}

void LanguagePopupUI::ClickCloseButton() {
  // Closes without a slide; the guard lets closing start once.
  if (leaving_) return;
  leaving_ = true;
  eng::Weak<LanguagePopupUI> self(this);
  Close([self] {
    if (LanguagePopupUI* p = self.get()) GameManager::Instance()->HidePopup(p->GetObject());
  });
}

// ---- the Show entries and the layout types ------------------------------------------------

OptionPopupUI* PopupPart::ShowOptionPopup() {
  // Valid only because this part belongs to a GameManager object; the cast is not checked at run
  // time.
  GameManager& gm = static_cast<GameManager&>(*this);
  // An open popup is returned as it is, without running its Show again.
  if (OptionPopupUI* open = gm.mOptionPopupUI.get()) return open;
  OptionPopupUI* p = ShowFromTemplate<OptionPopupUI>(PopupTemplate::OptionPopup, ShowOrder::ShowThenPush,
                                                     [](OptionPopupUI& popup) { popup.Show(); });
  // Remembered for the check above until ClickCloseButton clears it.
  gm.mOptionPopupUI = p;
  return p;
}

// Keeps no reference to the popup and makes no check here for one already open.
LanguagePopupUI* PopupPart::ShowLanguagePopup() {
  return ShowFromTemplate<LanguagePopupUI>(PopupTemplate::LanguagePopup, ShowOrder::ShowThenPush,
                                           [](LanguagePopupUI& popup) { popup.Show(); });
}

// Ties each layout type name to its class; the string must match the name the layouts use.
void RegisterOptionLayoutTypes() {
  RegisterContainerLayout<OptionPopupUI>("OptionPopupUI");
  RegisterContainerLayout<LanguagePopupUI>("LanguagePopupUI");
}
