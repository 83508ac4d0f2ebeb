/*
 * Runs the tutorial popup: it opens over the stage, plays a timed script on the mock board and
 * cleans up on closing. Show prepares the board and, after a short delay, sets bProgressTutorial.
 * Update takes that flag as a request for one cycle: it resets the board, applies the stage's
 * layout and schedules the script's steps, then waits until the flag is set again. The closing
 * paths meet in CB_Close, which stops pending work, hides effects and hands control back to the
 * stage.
 */
#include "tutorial/TutorialPopupUI.h"

#include "core/EffectManager.h"
#include "core/GameManager.h"
#include "core/PopupServices.h"
#include "data/LM.h"
#include "engine/Tween.h"
#include "engine/UIEvents.h"
#include "engine/Widgets.h"
#include "blocks/PangBlock.h"
#include "stage/FieldUI.h"

namespace {

// The root must not be null; a missing path or label gives null.
eng::Label* LabelAt(eng::Object* root, std::string_view path) {
  eng::Object* o = root->Find(path);
  return o ? o->GetComponent<eng::Label>() : nullptr;
}

}  // namespace

// A positive mScriptStage overrides the stage being played; zero or less falls back to the game's
// own number.
int TutorialPopupUI::ShownStage() const {
  return mScriptStage > 0 ? mScriptStage : GameManager::Instance()->miStageNo;
}

void TutorialPopupUI::Awake() {
  eng::Object* o = GetObject();
  sTitle_m = LabelAt(o, "Popup/Top/Title");
  ConfirmLabel = LabelAt(o, "Popup/BtnCheck/Label");
  UIContainer::Awake();
}

void TutorialPopupUI::Start() {
  if (eng::Object* btn = GetObject()->Find("Popup/BtnCheck")) {
    // The listener holds a weak pointer, so a click arriving after the popup is gone does nothing.
    eng::Weak<TutorialPopupUI> self(this);
    eng::UIEventListener::Get(btn)->onClick = [self](eng::Object* clicked) {
      if (TutorialPopupUI* p = self.get()) p->ClosePopup(clicked);
    };
  }
  UIContainer::Start();
}

// ---------------------------------------------------------------------------------------------
// Opening and the demo cycle

void TutorialPopupUI::Show() {
  // The board is bound once, on the first opening; texts and layout are refreshed on each one.
  ShowInit(150, false);
  if (!bInit) CellBlockInit();
  SettingTutorialLocalization();
  RaiseEffects(true);
  const int stage = ShownStage();
  // The layout is applied before the delay, so the starting picture is already visible while the
  // first cycle waits 0.3 seconds.
  SettingTutorialByStateIndex(stage);
  mScheduled.clear();
  eng::Weak<TutorialPopupUI> self(this);
  mScheduled.push_back(Invoke(0.3f, [self] {
    if (TutorialPopupUI* p = self.get()) p->bProgressTutorial = true;
  }));
}

void TutorialPopupUI::CellBlockInit() {
  // The special blocks take their animations from the loading step's lookup arrays; a stage
  // opened directly makes them here.
  GameManager::Instance()->MakeSpriteLookupArrays();
  // Binding needs the popup's own object as root, since the board's paths start at "Popup/". bInit
  // is set even if the panel was not found, so binding is not tried again.
  board.Bind(GetObject());
  bInit = true;
}

// The disc text's key is built from the stage number: stage 12 asks for "Tutorial 12".
void TutorialPopupUI::SettingTutorialLocalization() {
  if (eng::Label* l = sTitle_m.get()) l->SetText(LM::GetMsg("Tutorial_Title"));
  if (eng::Label* l = ConfirmLabel.get()) l->SetText(LM::GetMsg("Popup_Msg_Common_Button_Ok"));
  if (eng::Label* l = board.mDiscLabel.get())
    l->SetText(LM::GetMsg("Tutorial " + std::to_string(ShownStage())));
}

// A stage screen that goes while the tutorial is open leaves the effects where they were.
void TutorialPopupUI::OnDestroy() {
  // Has no effect after a normal close, because CB_Close has already restored the order and
  // cleared the saved values.
  RaiseEffects(false);
  UIContainer::OnDestroy();
}

// Open texts stay as they were opened.
void TutorialPopupUI::ChangeLanguage() { UIContainer::ChangeLanguage(); }

void TutorialPopupUI::Update() {
  // The flag is cleared in ProgressTutorialByStageIndex, so one request starts one cycle rather
  // than one per frame.
  if (!bProgressTutorial) return;
  m_listHideEffect.clear();  // each effect hides itself after its own time
  const int stage = ShownStage();
  SettingTutorialByStateIndex(stage);
  ProgressTutorialByStageIndex(stage);
}

// The reset must come first: it blanks tiles and hides objects, which would wipe out the layout if
// done after it. A stage without a script keeps the plain board.
void TutorialPopupUI::SettingTutorialByStateIndex(int _index) {
  board.SettingBlocksOriginPos();
  board.SettingAddBlockOriginPos();
  board.SettingCellInitialState();
  board.HideEffects();
  if (const tutorial::Script* script = tutorial::ScriptOfStage(_index)) ApplyLayout(script->layout);
}

void TutorialPopupUI::ProgressTutorialByStageIndex(int _index) {
  // Cleared before the script lookup, so a stage without a script does not retry on each frame.
  bProgressTutorial = false;
  mScheduled.clear();
  const tutorial::Script* script = tutorial::ScriptOfStage(_index);
  if (!script) return;
  eng::Weak<TutorialPopupUI> self(this);
  for (const tutorial::Step& step : script->steps)
    mScheduled.push_back(Invoke(step.time, [self, &step] {
      if (TutorialPopupUI* p = self.get()) p->RunStep(step);
    }));
}

// ---------------------------------------------------------------------------------------------
// Closing

void TutorialPopupUI::ClosePopup(eng::Object* /*obj*/) {
  // CB_Close leaves the time scale alone, so each closing path sets it back to 1 itself.
  CB_Close();
  eng::Time::setTimeScale(1);
}

void TutorialPopupUI::ClickCloseButton() {
  CB_Close();
  eng::Time::setTimeScale(1);
}

void TutorialPopupUI::OnBackKey() {
  CB_Close();
  eng::Time::setTimeScale(1);
  UIContainer::OnBackKey();
}

void TutorialPopupUI::OnClick(eng::Object* o) {
  if (o && o->Name() == "BtnCheck") {
    PopupPlayEffect("Effect_ButtonNormal", 1.f);
    CB_Close();
    eng::Time::setTimeScale(1);
  }
  UIContainer::OnClick(o);
}

// Shared by the button, close and back key paths. Pending work is stopped before anything is
// hidden, so no late step can show an effect again.
void TutorialPopupUI::CB_Close() {
  GameManager* gm = GameManager::Instance();
  PopupPlayEffect("Effect_ButtonCancel", 1.f);
  // Only the demonstration's own delayed calls and tweens: the HUD's keep running.
  eng::Tweens::CancelOwner(this);
  CancelInvokes();
  mScheduled.clear();
  bProgressTutorial = false;
  if (EffectManager::Exists()) EffectManager::Instance()->OffAllEffect();
  gm->isTutorialProgress = false;
  for (auto& w : board.mListColorBombBeam)
    if (ColorBombBeam* beam = w.get()) beam->GetObject()->SetActive(false);
  // Holds effects of the current cycle only, as Update empties the list before starting another.
  for (auto& w : m_listHideEffect)
    if (HideEffect* h = w.get()) h->OffHideAni();
  m_listHideEffect.clear();
  for (auto& p : board.mListPangBlock)
    if (eng::Object* o = p.obj.get()) o->SetActive(false);
  for (auto& p : board.mListPangBlock2)
    if (eng::Object* o = p.obj.get()) o->SetActive(false);
  // The effect panel gets its order back before the popup is deactivated and the stage screen
  // takes over.
  RaiseEffects(false);
  gm->ReleasePopupFade(GetObject());
  gm->PopUIFocus();
  GetObject()->SetActive(false);
  // The stage screen is told last, once the popup has released its fade and focus and is hidden.
  if (FieldUI* field = gm->mFieldUI.get()) {
    field->CB_CloseTutorial();
    field->ShowMission();
  }
}

// The pooled burst effects draw below popups; while the tutorial is open they draw over it.
void TutorialPopupUI::RaiseEffects(bool over) {
  eng::Object* effects = eng::Object::FindGlobal("PoolList/Effect");
  auto* panel = effects ? effects->GetComponent<eng::Panel>() : nullptr;
  auto* mine = GetObject()->GetComponent<eng::Panel>();
  // Without both panels nothing is changed or saved.
  if (!panel || !mine) return;
  if (over) {
    // A negative mEffectOrder means nothing is saved yet. Raising twice keeps the first values;
    // saving again would store the raised order as the original.
    if (mEffectOrder < 0) {
      mEffectOrder = panel->sortingOrder;
      mEffectDepth = panel->depth;
    }
    panel->sortingOrder = mine->EffectiveSortingOrder();
    panel->depth = mine->depth + 20;
  } else if (mEffectOrder >= 0) {
    panel->sortingOrder = mEffectOrder;
    panel->depth = mEffectDepth;
    // Back to -1, so the next opening saves the panel's values afresh.
    mEffectOrder = mEffectDepth = -1;
  }
}
