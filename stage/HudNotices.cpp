/*
 * Runs the HUD's notices as chains of tween callbacks, delayed calls and one routine, where each
 * step starts the next. HudNoticesPart is a base of FieldUI, so its methods cast down to reach the
 * HUD's own objects, and BindNotices fills the shared weak slots by name before they are read. A
 * shuffle runs from the notice's tween into WaitHideShuffle, which mixes the board and hands it
 * back in the Matching state. A stage clear passes through an optional talk to the clear logo, and
 * the logo's hiding brings up the illustration. Combo texts share one flag, so a second text is
 * dropped while one plays.
 */
#include "stage/HudNotices.h"

#include <string_view>
#include <utility>
#include <vector>

#include "board/TileHitPart.h"
#include "core/GameManager.h"
#include "core/SmallUiEffects.h"
#include "data/BgmLoader.h"
#include "data/DialogManager.h"
#include "data/LM.h"
#include "data/schema/GameTableInGameMent_generated.h"
#include "data/SoundManager.h"
#include "engine/Layouts.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Widgets.h"
#include "stage/FieldUI.h"
#include "stage/PartnerFigure.h"
#include "lobby/LobbyPart.h"

namespace {

FieldUI& Field(HudNoticesPart* p) { return static_cast<FieldUI&>(*p); }

using Wanted = std::vector<std::pair<std::string_view, eng::Weak<eng::Object>*>>;

// Sets each slot not set yet to the first object of its name at any depth under root (root
// itself excluded, depth first), in one walk of the tree. The HUD holds the whole board: a walk
// for each name took half of the frame of the stage's first combo (~0.14 ms).
void BindDeep(eng::Object* root, Wanted wanted) {
  // Slots already set drop out first, so once everything is bound a further call costs no walk at
  // all.
  std::erase_if(wanted, [](const auto& w) { return static_cast<bool>(*w.second); });
  // True once every slot is set.
  auto walk = [&](auto& self, eng::Object* o) -> bool {
    for (size_t i = 0; i < o->ChildCount(); ++i) {
      eng::Object* c = o->Child(i);
      // A matched entry leaves the list at once. That makes the first object in depth-first order
      // win over later ones of the same name, and lets the walk stop as soon as the list is empty.
      std::erase_if(wanted, [c](const auto& w) {
        if (c->Name() != w.first) return false;
        *w.second = c;
        return true;
      });
      if (wanted.empty() || self(self, c)) return true;
    }
    return false;
  };
  // The lambda has no name for itself inside its own body, so it is handed to itself as the
  // argument self.
  if (root && !wanted.empty()) walk(walk, root);
}

// Both tables are indexed by ShowComboText's index, 0 to 2, and have to stay in the same order.
constexpr const char* kComboSounds[] = {"Effect_Combo_Good", "Effect_Combo_Great", "Effect_Combo_Excellent"};
constexpr const char* kComboKeys[] = {"Game_Combo_Good", "Game_Combo_Great", "Game_Combo_Excellent"};

}  // namespace

// The defaults are built on the first call and live for the rest of the run. The reference is to
// that one shared set, so a hook replaced through it stays replaced for later notices.
HudNoticesPart::Hooks& HudNoticesPart::NoticeHooks() {
  static Hooks hooks = [] {
    Hooks h;
    h.gameAllStopDialog = [] {
      if (DialogManager::Exists()) DialogManager::Instance()->GameAllStopDialog();
    };
    // The second flag of the stage's talk set-up: the stage has a before-finale talk.
    h.hasBeforeFinaleTalk = [] { return DialogManager::Exists() && DialogManager::Instance()->stateValue[1]; };
    h.showPanelCharacterTalk = [](int talkCase, std::function<void()> onClose) {
      GameManager::Instance()->ShowPanel_CharacterTalk(talkCase, std::move(onClose));
    };
    // One line off the stage's result talk.
    h.nextResultTalkLine = []() -> std::string {
      if (!DialogManager::Exists()) return {};
      std::deque<DialogManager::StoryRow>* queue = DialogManager::Instance()->GetGameTalkData(3);
      if (!queue || queue->empty()) return {};
      // Copied before the pop, which destroys the queue's own element. Taking the line off the
      // queue is what makes the next call return the following one.
      DialogManager::StoryRow row = queue->front();
      queue->pop_front();
      return row ? row->Line : std::string();
    };
    h.partnerIndex = [] { return DialogManager::Exists() ? DialogManager::Instance()->nowCharacterNum : 0; };
    return h;
  }();
  return hooks;
}

// Can be called again at any time: slots, components and callbacks already set are kept. The
// notices call it themselves, so none depends on an earlier one having run.
void HudNoticesPart::BindNotices() {
  RegisterSmallUiEffectTypes();
  FieldUI& f = Field(this);
  eng::Object* hud = f.GetObject();
  BindDeep(hud, {{"Shuffle", &f.mShuffleObj},
                 {"ShuffleFade", &ShuffleFade},
                 {"MentObj", &f.MentObj},
                 {"ClearLogo", &f.mLogoSpineObj},
                 {"Moveillust", &f.Moveillust},
                 {"MoveillustLabel", &f.MoveillustLabelObj},
                 {"MoveillustBackG", &f.MoveillustBackG},
                 {"EffLight", &f.EffLight},
                 {"EffParticle", &f.EffParticle}});
  if (!f.mTween_Shuffle && f.mShuffleObj)
    if (auto* t = f.mShuffleObj->GetComponent<eng::Tweener>()) f.mTween_Shuffle = t;
  if (f.mLogoSpineObj && !mLogoSpineAni) {
    ClearLogo* c = f.mLogoSpineObj->GetComponent<ClearLogo>();
    if (!c) c = f.mLogoSpineObj->AddComponent<ClearLogo>();
    mLogoSpineAni = c;
  }
  // A handler already in place is kept. The HUD is captured weakly, so a logo that hides after the
  // HUD has gone does nothing.
  if (mLogoSpineAni && !mLogoSpineAni->onHidden)
    mLogoSpineAni->onHidden = [w = eng::Weak<FieldUI>(&f)] {
      if (FieldUI* h = w.get()) h->IllustChangeTop();
    };
  if (!MoveIllustLabel && f.MoveillustLabelObj) {
    // The text may sit on a child named "Label" or on the object itself; the child is preferred.
    eng::Object* l = f.MoveillustLabelObj->Find("Label");
    if (auto* lab = (l ? l : f.MoveillustLabelObj.get())->GetComponent<eng::Label>()) MoveIllustLabel = lab;
  }
  // Combo texts clear the HUD's flag when they have played.
  if (eng::Object* ment = f.MentObj.get())
    for (size_t i = 0; i < ment->ChildCount(); ++i)
      if (auto* c = ment->Child(i)->GetComponent<ComboTextTween>(); c && !c->onReset)
        c->onReset = [w = eng::Weak<FieldUI>(&f)] {
          if (FieldUI* h = w.get()) h->playingCombo = false;
        };
}

// --- Shuffle notice -------------------------------------------------------------------------------

void HudNoticesPart::ShowShuffle() {
  // Starts the chain: the notice's tween finishes, OnFinished_Shuffle starts the routine, and the
  // routine does the actual shuffle.
  FieldUI& f = Field(this);
  BindNotices();
  eng::Tweener* t = f.mTween_Shuffle.get();
  if (ShuffleFade) ShuffleFade->SetActive(true);
  if (!t) {
    // No notice on this screen: the board is shuffled all the same.
    eng::LogOnce(eng::LogLevel::Warning, "HUD: no shuffle notice; shuffling without it");
    OnFinished_Shuffle();
    return;
  }
  t->GetObject()->SetActive(true);
  t->SetEnabled(true);
  // The tween is reused for each shuffle. Without the clear, callbacks from earlier notices could
  // pile up and start the routine more than once.
  t->ClearOnFinished();
  t->AddOnFinished([w = eng::Weak<FieldUI>(&Field(this))] {
    if (FieldUI* hud = w.get()) hud->OnFinished_Shuffle();
  }, true);
  // The notice before this one ended with PlayReverse, so the direction has to be turned forward
  // again.
  t->PlayForward();
  t->ResetToBeginning();
}

void HudNoticesPart::OnFinished_Shuffle() {
  FieldUI& f = Field(this);
  // A wait still running under this name is stopped first, so two of them cannot both set the game
  // state.
  f.StopRoutine("WaitHideShuffle");
  f.StartRoutine(WaitHideShuffle(), "WaitHideShuffle");
}

// Counted from the start: the blocks are mixed at 0 s, the notice turns back and the state becomes
// Matching at 1 s, and the dimmer goes off at 1.5 s.
eng::Routine HudNoticesPart::WaitHideShuffle() {
  FieldUI& f = Field(this);
  GameManager& gm = *GameManager::Instance();
  gm.ShuffleBlock();
  co_await eng::WaitForSeconds(1.f);
  gm.bShuffleCheck = true;
  if (eng::Tweener* t = f.mTween_Shuffle.get()) {
    // The finish callback must go before the reverse run; otherwise the end of that run would call
    // OnFinished_Shuffle and shuffle the board again.
    t->ClearOnFinished();
    t->PlayReverse();
  }
  gm.mgamestate = GameState::Matching;
  co_await eng::WaitForSeconds(0.5f);
  if (ShuffleFade) ShuffleFade->SetActive(false);
}

void HudNoticesPart::HideShuffle() {
  FieldUI& f = Field(this);
  // Here the shuffle itself waits for the second as well, unlike in WaitHideShuffle, which mixes
  // first and then waits.
  f.Invoke(1.f, [w = eng::Weak<FieldUI>(&f)] {
    FieldUI* hud = w.get();
    if (!hud) return;
    GameManager& gm = *GameManager::Instance();
    gm.ShuffleBlock();
    gm.bShuffleCheck = true;
    if (eng::Tweener* t = hud->mTween_Shuffle.get()) {
      t->ClearOnFinished();
      t->PlayReverse();
    }
    gm.mgamestate = GameState::Matching;
  });
}

void HudNoticesPart::OnFinished_Hide() {
  FieldUI& f = Field(this);
  if (eng::Tweener* t = f.mTween_Shuffle.get()) t->SetEnabled(false);
}

// --- Stage clear ----------------------------------------------------------------------------------

void HudNoticesPart::ShowStageClear() {
  BindNotices();
  FieldUI& f = Field(this);
  GameManager& gm = *GameManager::Instance();
  const Hooks& hooks = NoticeHooks();
  if (hooks.gameAllStopDialog) hooks.gameAllStopDialog();
  // The talk belongs to a first clear: on stage 12 it opens while the clear level is 11 or less,
  // and from 12 on the logo comes straight away.
  const bool talk = hooks.hasBeforeFinaleTalk && hooks.showPanelCharacterTalk && hooks.hasBeforeFinaleTalk() &&
                    gm.GetiClearLevel() < gm.miStageNo;
  // Shared by both paths: run at once without a talk, or as the talk's close callback. The HUD may
  // be gone by the time the talk closes, hence the weak reference.
  auto logoThenGoOn = [w = eng::Weak<FieldUI>(&f)] {
    FieldUI* hud = w.get();
    if (!hud) return;
    GameManager::Instance()->ShowClearPopup();
    // This 0.6 s and the 1 s in OnFinished_StageClear add up, so mbShowStageClear is raised about
    // 1.6 s after the logo appears.
    hud->Invoke(0.6f, [w] {
      if (FieldUI* h = w.get()) h->OnFinished_StageClear();
    });
  };
  if (talk) hooks.showPanelCharacterTalk(2, logoThenGoOn);
  else logoThenGoOn();
}

void HudNoticesPart::OnFinished_StageClear() {
  FieldUI& f = Field(this);
  f.Invoke(1.f, [w = eng::Weak<FieldUI>(&f)] {
    if (FieldUI* hud = w.get()) hud->HideStageClear();
  });
}

void HudNoticesPart::HideStageClear() { GameManager::Instance()->mbShowStageClear = true; }

void HudNoticesPart::IllustChangeTop() {
  FieldUI& f = Field(this);
  BindNotices();
  if (f.playerLeft) f.playerLeft->SetActive(false);
  if (f.Bottom_Hide_Obj) f.Bottom_Hide_Obj->SetActive(false);
  const Hooks& hooks = NoticeHooks();
  // Asking for a line takes it off the queue, so it is asked for when there is a label to show it.
  // An empty line leaves the label's present text.
  if (MoveIllustLabel && hooks.nextResultTalkLine)
    if (std::string line = hooks.nextResultTalkLine(); !line.empty()) MoveIllustLabel->SetText(line);
  // The stage's partner, cheering: the same figure as on the title and in the lobby.
  if (eng::Object* picture = f.Moveillust.get()) {
    eng::Object* holder = picture->Find("Figure");
    partner::ShowFigure(IllustFigure, holder ? holder : picture, hooks.partnerIndex ? hooks.partnerIndex() : 0, "happy");
  }
  const int moves = GameManager::Instance()->miMoveCount;
  // With 5 moves or fewer left there is no effect, 6 to 10 give the light alone, and 11 or more
  // add the particles.
  if (f.EffLight) f.EffLight->SetActive(moves > 5);
  if (f.EffParticle) f.EffParticle->SetActive(moves > 10);
  // Switched on last, when the text, the figure and the effects are already set.
  for (eng::Object* o : {f.Moveillust.get(), f.MoveillustLabelObj.get(), f.MoveillustBackG.get()})
    if (o) o->SetActive(true);
}

// --- Combos ---------------------------------------------------------------------------------------

void HudNoticesPart::CheckCombo() {
  // A chain below 2 shows nothing; a chain of 3 gives the first text, 5 the second, and 6 or more
  // the third.
  const int chain = GameManager::Instance()->chainGimCount;
  if (chain == 2 || chain == 3) ShowComboText(0, 0);
  else if (chain == 4 || chain == 5) ShowComboText(1, 0);
  else if (chain > 5) ShowComboText(2, 0);
}

void HudNoticesPart::ShowComboText(int index, int) {
  FieldUI& f = Field(this);
  if (playingCombo || index < 0 || index > 2) return;
  BindNotices();
  if (!f.MentObj || static_cast<size_t>(index) >= f.MentObj->ChildCount()) return;
  // Raised after the checks above, so a missing text object cannot leave the flag up. It comes
  // down through the text's onReset or through HideComboText.
  playingCombo = true;
  f.MentObj->SetActive(true);
  eng::Object* text = f.MentObj->Child(static_cast<size_t>(index));
  if (eng::Object* l = text->Find("Text/Label"))
    if (auto* label = l->GetComponent<eng::Label>()) label->SetText(LM::GetMsg(kComboKeys[index]));
  text->SetActive(true);
  PlayBoardSound(kComboSounds[index], 1.f);
}

void HudNoticesPart::HideComboText() {
  FieldUI& f = Field(this);
  BindNotices();
  if (f.MentObj)
    for (size_t i = 0; i < f.MentObj->ChildCount(); ++i) f.MentObj->Child(i)->SetActive(false);
  playingCombo = false;
}

void HudNoticesPart::SettingComboPos(eng::Vec3 pos) {
  FieldUI& f = Field(this);
  // A text that is playing stays where it is instead of jumping to the next burst.
  if (playingCombo) return;
  BindNotices();
  if (!f.MentObj) return;
  // Positions near the sides are pulled inwards: an x of 300 becomes 200 and -300 becomes -200,
  // while 100 is kept.
  if (pos.x < -225.f) pos.x = -200.f;
  else if (pos.x >= 225.f) pos.x = 200.f;
  f.MentObj->localPosition = {pos.x, pos.y, pos.z};
}

// --- Clear logo (game manager) --------------------------------------------------------------------

std::function<void()>& ClearPopupPart::FeverMusicHook() {
  static std::function<void()> hook = [] { BgmLoader::Instance()->GoFever(); };
  return hook;
}

// The music changes before the HUD is looked up, so it changes even when there is no HUD to show
// the logo.
void ClearPopupPart::ShowClearPopup() {
  if (SoundManager::Exists()) SoundManager::Instance()->StopBGM();
  if (const auto& fever = FeverMusicHook()) fever();
  FieldUI* f = static_cast<GameManager&>(*this).Field();
  if (!f) return;
  // This may be the first notice of the stage, so the logo's slots have to be filled before they
  // are read.
  f->BindNotices();
  if (eng::Object* logo = f->mLogoSpineObj.get()) {
    if (eng::Object* l = logo->Find("Label"))
      if (auto* label = l->GetComponent<eng::Label>()) label->SetText(LM::GetMsg("Game_StageClear"));
    logo->SetActive(true);
    if (ClearLogo* c = f->mLogoSpineAni.get()) c->Show();
  }
}
