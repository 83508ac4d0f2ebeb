/*
 * Keeps the partner's skeleton figure for a stage and plays short reactions on it, each with its
 * voices. InitGameCharacter replaces the figure; SettingMotion and the burst hooks set by
 * BindPartnerReactions then lead to SettingMotionFun and SettingMotionHappy, which pick motion,
 * timing and voices by partner and pass them to React. Idle() is the gate in front of both, so a
 * reaction starts only from rest. The boss controller at the end works apart from this and drives
 * animator triggers.
 */
#include "stage/CharacterSpineController.h"

#include "core/GameManager.h"
#include "data/DialogManager.h"
#include "engine/Animation.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "stage/FieldUI.h"
#include "stage/PartnerFigure.h"
#include "stage/StageFlowHooks.h"

namespace {
// Null both when the figure is gone and when it carries no skeleton, so callers need a single
// check.
eng::SkeletonFigure* Skeleton(const eng::Weak<eng::Object>& figure) {
  eng::Object* f = figure.get();
  return f ? f->GetComponent<eng::SkeletonFigure>() : nullptr;
}
// Without a talk manager the partner is 0, Corwin.
int StagePartner() { return DialogManager::Exists() ? DialogManager::Instance()->nowCharacterNum : 0; }
}  // namespace

void CharacterSpineController::Start() {
  num = StagePartner();
  nowCharacterVoiceState = UseSblockVoice::None;
}

void CharacterSpineController::PlayVoice(const std::string& key) { stageflow::PlayPartnerVoice(key); }

void CharacterSpineController::InitGameCharacter() {
  ResetGameCharacter();
  // Any number other than 1 becomes 0, so partner_ is 0 or 1 while a figure is set up; num keeps
  // the number as it was read.
  partner_ = StagePartner() == 1 ? 1 : 0;
  eng::Object* holder = GetObject()->Find("Figure");
  eng::Weak<eng::Object> made;
  partner::ShowFigure(made, holder ? holder : GetObject(), partner_, "idle");
  SpineCharacter = made;
}

void CharacterSpineController::ResetGameCharacter() {
  // Cancelled first, so a delayed voice of the old figure is not heard after it has gone.
  CancelInvokes();
  if (eng::Object* f = SpineCharacter.get()) {
    f->SetActive(false);
    f->Destroy();
  }
  SpineCharacter = {};
  partner_ = -1;
}

std::string CharacterSpineController::CurrentMotion() const {
  const eng::SkeletonFigure* s = Skeleton(SpineCharacter);
  return s ? s->CurrentAnimationName() : std::string();
}

// Both tests count: "idle" must be playing and nothing may be queued behind it. With no figure
// this is false, so reactions are dropped.
bool CharacterSpineController::Idle() const {
  const eng::SkeletonFigure* s = Skeleton(SpineCharacter);
  return s && s->CurrentAnimationName() == "idle" && s->QueuedCount() == 0;
}

void CharacterSpineController::React(const char* motion, float backToIdle,
                                     std::initializer_list<std::pair<const char*, float>> voices) {
  eng::SkeletonFigure* s = Skeleton(SpineCharacter);
  if (!s) return;
  s->SetAnimation(0, motion, false);
  s->AddAnimation(0, "idle", true, backToIdle);
  for (const auto& [voice, delay] : voices) {
    // Copied into a string because the delayed call runs after this function has returned. A delay
    // of 0 or less speaks at once.
    const std::string key = voice;
    if (delay <= 0) PlayVoice(key);
    else Invoke(delay, [key] { PlayVoice(key); });
  }
}

void CharacterSpineController::SettingMotion(const std::string& key) {
  if (key == "idle") {
    // Unlike the reactions, "idle" does not ask Idle() first: it replaces whatever motion is
    // playing.
    if (eng::SkeletonFigure* s = Skeleton(SpineCharacter)) s->SetAnimation(0, "idle", true);
  } else if (key == "fun") {
    SettingMotionFun(UseSblockVoice::None);
  } else if (key == "happy" || key == "happy2") {
    SettingMotionHappy(UseSblockVoice::None);
  }
}

void CharacterSpineController::SettingMotionFun(UseSblockVoice kind) {
  if (!Idle()) return;
  // Corwin has one fun reaction for every kind; the kind matters only for Silver.
  if (partner_ != 1) {
    React("fun", 1.83f, {{"Voice_Corwin_Fun", 0.8f}});
    return;
  }
  const char* voice = nullptr;
  switch (kind) {
    case UseSblockVoice::UseLine: voice = "Voice_Silver_UseLine"; break;
    case UseSblockVoice::UseBomb: voice = "Voice_Silver_UseBomb"; break;
    case UseSblockVoice::UseColorbomb: voice = "Voice_Silver_ColorBomb"; break;
    case UseSblockVoice::UseLineXBomb: voice = "Voice_Silver_UseLineXBomb"; break;
    default: break;
  }
  // For UseLine, Silver speaks the line voice at 0.3 s and the happy voice at 2.5 s, before "idle"
  // is due at 3.3 s. Kinds without a voice play the motion silently.
  if (voice) React("fun", 3.3f, {{voice, 0.3f}, {"Voice_Silver_Happy", 2.5f}});
  else React("fun", 3.3f, {});
}

void CharacterSpineController::SettingMotionHappy(UseSblockVoice kind) {
  // The four burst kinds have no happy reaction and end here.
  if (kind != UseSblockVoice::None && kind != UseSblockVoice::Exclamation) return;
  if (!Idle()) return;
  const bool exclaim = kind == UseSblockVoice::Exclamation;
  if (partner_ != 1) {
    if (exclaim) React("fun", 1.83f, {{"Voice_Corwin_Exclamation", 0.8f}});
    else React("happy", 1.66f, {});
  } else {
    if (exclaim) React("happy1", 1.33f, {{"Voice_Silver_Exclamation", 0.f}});
    else React("happy2", 1.66f, {});
  }
}

void BindPartnerReactions() {
  static bool done = false;
  if (done) return;
  done = true;
  // The controller is looked up at each call, not kept, so the hooks follow the current HUD and do
  // nothing while there is none.
  auto controller = []() -> CharacterSpineController* {
    if (!GameManager::Exists()) return nullptr;
    FieldUI* f = GameManager::Instance()->Field();
    return f ? f->characterSpineController.get() : nullptr;
  };
  // The kind is carried over by its number, so MotionKind and UseSblockVoice must keep the same
  // numbering.
  BurstHooks::SettingMotionFun = [controller](MotionKind k) {
    if (CharacterSpineController* c = controller())
      c->SettingMotionFun(static_cast<CharacterSpineController::UseSblockVoice>(static_cast<int>(k)));
  };
  BurstHooks::SettingMotionHappy = [controller](MotionKind k) {
    if (CharacterSpineController* c = controller())
      c->SettingMotionHappy(static_cast<CharacterSpineController::UseSblockVoice>(static_cast<int>(k)));
  };
}

// --- Boss ------------------------------------------------------------------------------------------

void BossSpineController::InitGameCharacter() {
  if (eng::Object* f = SpineCharacter.get()) f->Destroy();
  SpineCharacter = {};
}

void BossSpineController::ResetGameCharacter() { InitGameCharacter(); }

void BossSpineController::ChangeCharacterMotion(const std::string& motionKey) {
  std::string motion;
  // A draw of 0 gives "Sad1", anything else "Sad2". An unknown key returns below and leaves
  // currentSpineMotion as it was.
  if (motionKey == "sad" || motionKey == "Sad") motion = eng::Random::Presentation().Range(0, 2) == 0 ? "Sad1" : "Sad2";
  else if (motionKey == "Atteck" || motionKey == "atteck") motion = "Atteck";
  else return;
  currentSpineMotion = motion;
  SettingAnim(motion);
}

void BossSpineController::SettingAnim(const std::string& key) {
  if (key != "Atteck" && key != "Sad1" && key != "Sad2") return;
  PlayAnimator = true;
  if (auto* a = GetObject()->GetComponent<eng::Animator>()) a->SetTrigger(key);
}
