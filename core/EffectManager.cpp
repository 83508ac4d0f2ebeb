/*
 * Shows the game's visual effects from pools of ready-made objects instead of building one for
 * each burst. Init starts InitEffectPool, which fills the pools over several frames and raises
 * EffectLoadingComplete at the end; until a type's pool is filled, TakeAt returns null for it and
 * nothing is shown. Burst effects pass through TakeAt, then are hidden by a HideEffect countdown,
 * by a one-second delayed call, or are handed to the caller with no timer. Flying effects pass
 * through PlayFly, which adds motion curves loaded on first use and runs the arrival callback even
 * when there is no object to fly.
 */
#include "core/EffectManager.h"

#include "blocks/ItemEffect.h"
#include "core/SmallUiEffects.h"

#include "core/PopupLayoutTypes.h"
#include "core/PopupServices.h"
#include "engine/Animation.h"
#include "engine/Layouts.h"
#include "engine/Log.h"
#include "engine/Widgets.h"

// Both references are weak: the manager lives and dies with its object, and a destroyed one reads
// as empty here, so Instance() looks for another.
eng::Weak<EffectManager> EffectManager::sInstance;
eng::Weak<eng::Object> EffectManager::sCarrierObject;

const std::array<EffectPoolSpec, kEffectTypeCount>& EffectPoolSpecs() {
  // The rows are addressed by the numeric value of EffectType, so their order must follow the enum
  // exactly. Inserting a row in the middle shifts every later effect to the wrong template. The
  // number is how many copies are made up front.
  static const std::array<EffectPoolSpec, kEffectTypeCount> specs = {{
      {16, "Prefabs/Effect/VerticalStripes"},
      {16, "Prefabs/Effect/HorizontalStripes"},
      {16, "Prefabs/Effect/WrappedCandyParticles"},
      {16, "Prefabs/Effect/ColorBombParticles"},
      {16, "SpriteAnimation/Bomb/Prefab/jewel_Action_06"},
      {41, "ParticleEffect/Block/Normal/Prefab/RedBlockMatchParticles"},
      {41, "ParticleEffect/Block/Normal/Prefab/OrangeBlockMatchParticles"},
      {41, "ParticleEffect/Block/Normal/Prefab/YellowBlockMatchParticles"},
      {41, "ParticleEffect/Block/Normal/Prefab/GreenBlockMatchParticles"},
      {41, "ParticleEffect/Block/Normal/Prefab/BlueBlockMatchParticles"},
      {41, "ParticleEffect/Block/Normal/Prefab/PurpleBlockMatchParticles"},
      {16, "ParticleEffect/Block/Pot/Prefab/WhitePotMatchParticles"},
      {16, "ParticleEffect/Block/Pot/Prefab/RedPotMatchParticles"},
      {16, "ParticleEffect/Block/Pot/Prefab/OrangePotMatchParticles"},
      {16, "ParticleEffect/Block/Pot/Prefab/YellowPotMatchParticles"},
      {16, "ParticleEffect/Block/Pot/Prefab/GreenPotMatchParticles"},
      {16, "ParticleEffect/Block/Pot/Prefab/BluePotMatchParticles"},
      {16, "ParticleEffect/Block/Pot/Prefab/PurplePotMatchParticles"},
      {16, "ParticleEffect/Slate/FSlate/Prefab/boxBase_A_particle"},
      {16, "ParticleEffect/Slate/FSlate/Prefab/boxRed_A_particle"},
      {16, "ParticleEffect/Slate/FSlate/Prefab/boxOrange_A_particle"},
      {16, "ParticleEffect/Slate/FSlate/Prefab/boxYellow_A_particle"},
      {16, "ParticleEffect/Slate/FSlate/Prefab/boxGreen_A_particle"},
      {16, "ParticleEffect/Slate/FSlate/Prefab/boxBlue_A_particle"},
      {16, "ParticleEffect/Slate/FSlate/Prefab/boxPurple_A_particle"},
      {16, "ParticleEffect/Slate/Ice/Prefab/IcePrision_A_particle"},
      {16, "ParticleEffect/Slate/Prison/Prefab/JailFrame_particle"},
      {16, "ParticleEffect/Slate/BSlateLv1/Prefab/stoneTileA_particle"},
      {16, "ParticleEffect/Slate/BSlateLv2/Prefab/stoneTileB_particle"},
      {16, "ParticleEffect/Slate/Cave/Prefab/Cave_particle"},
      {16, "ParticleEffect/Slate/JewelDust/Prefab/JewelDust_particle"},
      {6, "Spine/SkillItem/skillItem_axe"},
      {6, "SpriteAnimation/SkillUse/Prefab/skillItem_Hammer"},
      {6, "SpriteAnimation/SkillUse/Prefab/skillItem_Cross"},
      {16, "SpriteAnimation/SkillUse/Prefab/skillItem_ColorBomb"},
      {16, ""},  // Bomb_Blast: the pool list's bomb blast
      {16, ""},  // BombBomb_Blast: the pool list's double-bomb template
      {16, "Prefabs/Effect/ColorBomb_AfterParticle"},
      {16, "SpriteAnimation/Bomb/Prefab/jewel_Action_Big"},
      {6, "SpriteAnimation/SkillUse/Prefab/skillItem_Swap"},
      {16, "Prefabs/Effect/ColorBomb02_AfterParticle"},
      {6, "SpriteAnimation/SkillUse/Prefab/Boost_Change"},
      {16, "ParticleEffect/Block/Pot/Prefab/LetterMatchParticles"},
      {16, "ParticleEffect/Slate/Torch/Prefab/torch_particle"},
      {16, "ParticleEffect/Block/Normal/Prefab/BagCoinParticles"},
      {16, "ParticleEffect/Block/Normal/Prefab/GoldbarParticles"},
      {16, "ParticleEffect/Slate/Bubble/Bubble_particle"},
      {16, "ParticleEffect/Block/Normal/Prefab/MoveBoxParticles"},
      {16, "ParticleEffect/Block/Castella/Prefab/CastellaPaticles"},
      {16, "ParticleEffect/Block/Ink_Can/Ink_Paticle"},
      {16, "ParticleEffect/Slate/Rocket/RocketFinParticles"},
      {16, "ParticleEffect/Slate/IronBox/Prefab/IronBox"},
      {16, "ParticleEffect/Block/ColorLessBlock/Prefab/ColorLessBlockMatchParticles"},
      {16, "ParticleEffect/Block/TreasureKey/Prefab/TreasureKeyMatchParticles"},
      {16, "ParticleEffect/Slate/Torch/Prefab/torch_particle"},
      {16, "ParticleEffect/Block/GullhavenGimik/Prefab/ShellMatchParticles"},
      {16, "ParticleEffect/Block/GullhavenGimik/Prefab/ChainParticles"},
      {16, "ParticleEffect/Slate/FSlate/Prefab/boxRandom_particle"},
      {16, "ParticleEffect/Slate/Ice/Prefab/Freezing_particle"},
      {41, "ParticleEffect/Block/Normal/Prefab/BlackBlockMatchParticles"},
  }};
  return specs;
}

namespace {
// Used when the scene has no "PoolList" or its list leaves a blast template empty.
constexpr std::string_view kDefaultBombBlast = "Prefabs/Effect/BombBlast";
constexpr std::string_view kDefaultBombBombBlast = "Prefabs/Effect/BombBombBlast";

// Used for both the sorting order and the depth of a panel that PoolParent has to add.
constexpr int kEffectSortingOrder = 5;

// The blast and skill scales are given in board-world units; our effects live in UI units.
constexpr float kWorldToUi = 0.0015625f;

// Indexed by the curve enums for positions and scales alike. Entry 0 becomes the path ending in
// PCurveItem for positions and SCurveItem for scales, so a new curve needs its name at the same
// index as its enum value.
constexpr const char* kCurveNames[] = {"Item", "Gold", "Effect1", "Effect2", "Effect3", "Effect4", "CannonBall",
                                       "ThrowShell"};
// SettingPangBlock2Texture picks from this list by fixed index, so reordering it would swap the
// colours.
constexpr const char* kPangBlock2Colours[] = {"blue", "green", "orange", "purple", "red", "yellow"};
eng::Vec3 Vec3Of(float s) { return {s, s, s}; }
}  // namespace

// ---------------------------------------------------------------------------------------------

EffectManager* EffectManager::Instance() {
  // Takes the cached manager first, then one found in the scene, and makes a carrier object only
  // when both fail. Calling this can therefore create a manager; Exists() is the way to ask
  // without that effect.
  if (!sInstance) {
    if (EffectManager* found = eng::FindObjectOfType<EffectManager>()) sInstance = found;
  }
  if (!sInstance) {
    eng::Object* carrier = eng::Object::Create("EffectManager Instance");
    sCarrierObject = carrier;
    sInstance = carrier->AddComponent<EffectManager>();
  }
  return sInstance.get();
}

// Does not search the scene: it stays false until Instance() has found or made a manager, and
// turns false again when that one is gone.
bool EffectManager::Exists() { return static_cast<bool>(sInstance); }

void EffectManager::Awake() {
  // Only a root object is made persistent; a manager placed under a parent shares the parent's
  // lifetime.
  if (!GetObject()->Parent()) GetObject()->DontDestroyOnLoad();
}

void EffectManager::OnApplicationQuit() {
  sInstance.reset();
  sCarrierObject.reset();
}

void EffectManager::Init() {
  EffectLoadingComplete = false;
  // A fill still running is stopped first, so that two routines never fill the same pools side by
  // side.
  StopRoutine("InitEffectPool");
  StartRoutine(InitEffectPool(), "InitEffectPool");
}

eng::Object* EffectManager::PoolParent(const char* childName) {
  eng::Object* list = eng::Object::FindGlobal("PoolList");
  if (!list) {
    eng::LogWarning("EffectManager: no \"PoolList\" in the scene; making one");
    list = eng::Object::Create("PoolList");
    // A list made here has to outlive the current scene, since the pooled objects hang below it.
    list->DontDestroyOnLoad();
  }
  eng::Object* parent = list->Find(childName);
  // The child is looked up before it is made, so a group already laid out in the scene is reused,
  // and a panel it carries keeps its own sorting order.
  if (!parent) parent = list->CreateChild(childName);
  // Effects draw above the board and the HUD, below the popups.
  if (!parent->GetComponent<eng::Panel>()) {
    auto* panel = parent->AddComponent<eng::Panel>();
    panel->sortingOrder = kEffectSortingOrder;
    panel->depth = kEffectSortingOrder;
  }
  return parent;
}

// Makes count hidden copies of a template under parent and enters them in the pool. The first
// failed load ends the loop, as further tries with the same path would fail as well.
void EffectManager::FillPool(Pool& pool, std::string_view templatePath, int count, eng::Object* parent) {
  for (int i = 0; i < count; ++i) {
    eng::Object* o = eng::Layouts::Instantiate(templatePath, parent);
    if (!o) {
      // A missing template leaves the pool empty: its effects then show nothing.
      eng::LogOnce(eng::LogLevel::Error, "EffectManager: effect template " + std::string(templatePath) +
                                             " did not load; its effects are not shown");
      return;
    }
    // Position and scale are reset so that whatever the template stored does not leak into the
    // first use.
    o->localPosition = {0, 0, 0};
    o->localScale = {1, 1, 1};
    o->SetActive(false);
    // The pool holds only a weak reference; the object itself belongs to the tree under parent.
    pool.Add(eng::Weak<eng::Object>(o));
  }
}

eng::Routine EffectManager::InitEffectPool() {
  // The component types have to be registered before the first template is instantiated, because
  // the layouts refer to them by name.
  EnsurePopupLayoutTypes();
  RegisterFlightLayoutTypes();
  RegisterSmallUiEffectTypes();
  LoadPangBlock2Image();
  // Only the paths are prepared here. The curve objects are loaded by PositionCurve and ScaleCurve
  // when a flight first asks for them.
  for (size_t i = 0; i < m_TweenPositionData.size(); ++i)
    m_TweenPositionData[i] = std::string("Prefabs/Effect/CurveData/Postion/PCurve") + kCurveNames[i];
  for (size_t i = 0; i < m_TweenScaleData.size(); ++i)
    m_TweenScaleData[i] = std::string("Prefabs/Effect/CurveData/Scale/SCurve") + kCurveNames[i];

  EffectPoolList* poolList = nullptr;
  // Stays null when the scene has no pool list or the list lacks the component; the two blast
  // templates then fall back to the defaults.
  if (eng::Object* pl = eng::Object::FindGlobal("PoolList")) poolList = pl->GetComponent<EffectPoolList>();
  const auto& specs = EffectPoolSpecs();
  for (int i = 0; i < kEffectTypeCount; ++i) oPangEffectTemplate[i] = std::string(specs[i].templatePath);
  // The double-bomb blast shows the double-bomb burst template of the pool list.
  std::string bombBlast = poolList ? poolList->oPangBombEffect : std::string();
  std::string bombBombBlast = poolList ? poolList->oPangBomb2Template : std::string();
  // These two assignments must follow the copy loop, which would overwrite them, and precede the
  // fill, which reads the finished paths.
  oPangEffectTemplate[static_cast<int>(EffectType::Bomb_Blast)] =
      bombBlast.empty() ? std::string(kDefaultBombBlast) : bombBlast;
  oPangEffectTemplate[static_cast<int>(EffectType::BombBomb_Blast)] =
      bombBombBlast.empty() ? std::string(kDefaultBombBombBlast) : bombBombBlast;

  eng::Object* effectParent = PoolParent("Effect");
  EffectList.clear();
  EffectList.reserve(kEffectTypeCount);
  for (int i = 0; i < kEffectTypeCount; ++i) {
    Pool pool;
    FillPool(pool, oPangEffectTemplate[i], specs[i].size, effectParent);
    // A pool is appended even when its template failed to load. Skipping it would move every later
    // pool down one place, and TakeAt would then return the wrong effect.
    EffectList.push_back(std::move(pool));
  }
  FillPool(MissionBlockEffectList, "Prefabs/Effect/MissionBlockEffect", 81, PoolParent("MissionBlock"));
  FillPool(ItemEffectLest, "Prefabs/Effect/ItemEffect", 10, PoolParent("ItemEffect"));
  // Giving up the frame between groups spreads the instantiation cost instead of freezing the game
  // for the whole fill.
  co_await eng::NextFrame();

  FillPool(BubbleMoveEffectList, "Prefabs/Effect/BubbleMoveEffect", 20, PoolParent("BubbleMoveEffect"));
  co_await eng::NextFrame();

  FillPool(ShellThrowEffectList, "Prefabs/Effect/ShellThrowMoveEffect", 20, PoolParent("ThorwShellEffect"));
  co_await eng::NextFrame();

  FillPool(CannonBallMoveEffectList, "Prefabs/Effect/CannonBallMoveEffect", 20, PoolParent("CannonBallMoveEffect"));
  FillPool(ColorBombBeamList, "Effect/ColorBombBeam/Prefab/ColorBombBeam", 50, PoolParent("ColorBombBeam"));
  // Set after the last pool, and also when some templates failed: it says that the filling has
  // ended, not that every effect is available.
  EffectLoadingComplete = true;
}

void EffectManager::OffAllEffect() {
  auto hideAll = [](Pool& p) {
    for (auto& w : p.Items())
      if (eng::Object* o = w.get()) {
        // The countdown is cleared along with the hiding; a leftover rest could otherwise hide the
        // object early when it is next activated.
        if (auto* h = o->GetComponent<HideEffect>()) h->mfHideTime = 0;
        o->SetActive(false);
      }
  };
  for (auto& p : EffectList) hideAll(p);
  hideAll(MissionBlockEffectList);
  hideAll(ColorBombBeamList);
  hideAll(ItemEffectLest);
}

// Builds texture paths only; nothing is loaded until a texture is given one of them.
void EffectManager::LoadPangBlock2Image() {
  for (size_t i = 0; i < oArrPangBlock2.size(); ++i)
    oArrPangBlock2[i] = std::string("Texture/PangBlock2/linepang2_") + kPangBlock2Colours[i];
}

// Accepts only the six listed block codes, which lie six apart, and leaves the texture as it was
// for any other. Code 13 gives index 5, so the path ends in linepang2_yellow.
void EffectManager::SettingPangBlock2Texture(eng::Texture* texture, int blockType) {
  if (!texture) return;
  int idx = -1;
  switch (blockType) {
    case 1: idx = 4; break;   // red
    case 7: idx = 2; break;   // orange
    case 13: idx = 5; break;  // yellow
    case 19: idx = 1; break;  // green
    case 25: idx = 0; break;  // blue
    case 31: idx = 3; break;  // purple
    default: return;
  }
  // Covers a call that arrives before InitEffectPool has built the paths.
  if (oArrPangBlock2[0].empty()) LoadPangBlock2Image();
  texture->SetPath(oArrPangBlock2[static_cast<size_t>(idx)]);
}

// Quadratic Bezier: t = 0 gives p0, t = 1 gives p2, and p1 only pulls the curve towards itself. At
// t = 0.5 the weights are 0.25, 0.5 and 0.25. t is not clamped, so values outside 0 to 1 run past
// the ends.
eng::Vec3 EffectManager::BezierCurve(eng::Vec3 p0, eng::Vec3 p1, eng::Vec3 p2, float t) {
  const float u = 1.f - t;
  return p0 * (u * u) + p1 * (2.f * t * u) + p2 * (t * t);
}

// ---------------------------------------------------------------------------------------------
// Showing

eng::Object* EffectManager::TakeAt(EffectType type, eng::Vec3 position) {
  // Returns a pooled object that is placed but still inactive, so the caller can set scale, depth
  // and frames before anything is drawn, and must activate it itself. The range check also covers
  // calls made while the pools are still being filled.
  const int v = static_cast<int>(type);
  if (v < 0 || v >= static_cast<int>(EffectList.size())) return nullptr;
  eng::Object* o = EffectList[static_cast<size_t>(v)].Get().get();
  if (!o) return nullptr;
  // An effect still showing is taken over: it starts again from the beginning.
  if (o->ActiveSelf()) o->SetActive(false);
  // The world position is set, so the place of the pool's parent does not matter to the caller.
  o->SetWorldPosition(position);
  return o;
}

// Returns null when there is nothing to show, so callers must check before using the result.
// Otherwise the effect hides itself once its HideEffect countdown ends.
HideEffect* EffectManager::AddPangEffect(EffectType type, eng::Vec3 position, float scale) {
  if (type == EffectType::Max) return nullptr;
  eng::Object* o = TakeAt(type, position);
  if (!o) return nullptr;
  // The scale goes to the direct children and replaces the one they had; since objects are reused,
  // it has to be set on every call.
  for (size_t i = 0; i < o->ChildCount(); ++i) o->Child(i)->localScale = {scale, scale, scale};
  HideEffect* h = o->GetComponent<HideEffect>();
  // Templates without a HideEffect get one on first use, and it stays on the pooled object for
  // later uses.
  if (!h) h = o->AddComponent<HideEffect>();
  h->Show();
  return h;
}

namespace {
// Changes just the one sprite the search returns; further sprites in the effect keep their depth.
void SetSpriteDepth(eng::Object* o, int depth) {
  if (auto* s = o->GetComponentInChildren<eng::Sprite>(true)) s->depth = depth;
}
// The frame animation of the effect back at its first frame, playing.
void RestartFrames(eng::Object* o) {
  if (auto* a = o->GetComponentInChildren<eng::SpriteAnimation>(true)) {
    a->SetEnabled(true);
    a->ResetToBeginning();
  }
}
}  // namespace

// Starts no hide timer: the object is returned active, or null when the pool has none.
eng::Object* EffectManager::AddColorBombSpriteAni(eng::Vec3 position) {
  eng::Object* o = TakeAt(EffectType::ColorBombSpriteAni, position);
  if (!o) return nullptr;
  o->localScale = {1, 1, 1};
  SetSpriteDepth(o, 4);
  o->SetActive(true);
  return o;
}

eng::Object* EffectManager::AddColorBomb_ColorBombSpriteAni(eng::Vec3 position) {
  eng::Object* o = TakeAt(EffectType::ColorBomb_ColorBombFreme, position);
  if (!o) return nullptr;
  o->localScale = {1, 1, 1};
  SetSpriteDepth(o, 4);
  // The rewind comes before activation, so a reused object does not flash the frame it last
  // stopped on.
  RestartFrames(o);
  o->SetActive(true);
  return o;
}

eng::Object* EffectManager::AddPickAxeSkeletonAni(eng::Vec3 position) {
  eng::Object* o = TakeAt(EffectType::PickAxe, position);
  if (!o) return nullptr;
  // 100 world units times 0.0015625 give a scale of 0.15625.
  o->localScale = Vec3Of(100 * kWorldToUi);
  RestartFrames(o);
  o->SetActive(true);
  return o;
}

// The common path of the skill animations: take, rewind, reset scale and depth, show, then play
// the sound. A null sound means silence, and when no object is available the sound is skipped too.
eng::Object* EffectManager::ShowSpriteAni(EffectType type, eng::Vec3 position, const char* sound) {
  eng::Object* o = TakeAt(type, position);
  if (!o) return nullptr;
  RestartFrames(o);
  o->localScale = {1, 1, 1};
  SetSpriteDepth(o, 4);
  o->SetActive(true);
  if (sound) PopupPlayEffect(sound, 1.f);
  return o;
}

eng::Object* EffectManager::AddPickHammerSpriteAni(eng::Vec3 position) {
  return ShowSpriteAni(EffectType::PickHammer, position, "Effect_Skill_Hammer");
}

eng::Object* EffectManager::AddPickCrossSpriteAni(eng::Vec3 position) {
  eng::Object* o = ShowSpriteAni(EffectType::PickCross, position, "Effect_Skill_CrossBomb");
  // The same sound plays a second time 0.4 seconds later, but only if the animation was shown. The
  // delayed call is owned by the manager.
  if (o) eng::Tweens::DelayedCall(0.4f, [] { PopupPlayEffect("Effect_Skill_CrossBomb", 1.f); }).SetOwner(this);
  return o;
}

eng::Object* EffectManager::AddPickColorBombSpriteAni(eng::Vec3 position) {
  return ShowSpriteAni(EffectType::PickColorBomb, position, "Effect_Skill_ColorBomb");
}

eng::Object* EffectManager::AddPickSwapSpriteAni(eng::Vec3 position) {
  return ShowSpriteAni(EffectType::PickSkillSwap, position, "Effect_Skill_Swap");
}

eng::Object* EffectManager::AddChangeBoostSpriteAni(eng::Vec3 position) {
  return ShowSpriteAni(EffectType::BoostChange, position, nullptr);
}

// For blasts that need no handle: the scale is put on the root, and the object is hidden one
// second later whatever its animation is doing.
void EffectManager::ShowAndHideLater(EffectType type, eng::Vec3 position, float scale) {
  eng::Object* o = TakeAt(type, position);
  if (!o) return;
  o->localScale = {scale, scale, scale};
  o->SetActive(true);
  // The object may be destroyed within that second, so the delayed call holds a weak reference and
  // checks it.
  eng::Weak<eng::Object> w(o);
  eng::Tweens::DelayedCall(1.f, [w] {
    if (eng::Object* e = w.get()) e->SetActive(false);
  }).SetOwner(this);
}

void EffectManager::AddPangBombEffect(eng::Vec3 position) {
  // 800 world units come to a UI scale of 1.25.
  ShowAndHideLater(EffectType::Bomb_Blast, position, 800 * kWorldToUi);
}
void EffectManager::AddPangBombX2Effect(eng::Vec3 position) {
  // 400 world units come to a UI scale of 0.625.
  ShowAndHideLater(EffectType::BombBomb_Blast, position, 400 * kWorldToUi);
}
void EffectManager::AddColorBombEffect(eng::Vec3 position) {
  ShowAndHideLater(EffectType::ColorBomb_AfterParticle, position, 1);
}
void EffectManager::AddColorColorBombEffect(eng::Vec3 position) {
  ShowAndHideLater(EffectType::ColorBombColorBombPaticle, position, 1);
}

// ---------------------------------------------------------------------------------------------
// Fly effects

const eng::TweenPosition* EffectManager::PositionCurve(Enum_PCurveType t) {
  // Loads the curve's carrier object on first use and keeps it for later flights. Returns null for
  // an index out of range, a failed load or a carrier without the tween; after a failed load the
  // slot stays empty, so the next call tries again.
  const size_t i = static_cast<size_t>(t);
  if (i >= mPositionCurveObj.size()) return nullptr;
  if (!mPositionCurveObj[i]) {
    // The path is built here when a flight is asked for before InitEffectPool has run.
    if (m_TweenPositionData[i].empty())
      m_TweenPositionData[i] = std::string("Prefabs/Effect/CurveData/Postion/PCurve") + kCurveNames[i];
    eng::Object* o = eng::Layouts::Instantiate(m_TweenPositionData[i], GetObject());
    if (!o) return nullptr;
    // The carrier stays inactive so that it does not play the tween on itself; flights are only
    // handed its component.
    o->SetActive(false);
    mPositionCurveObj[i] = o;
  }
  return mPositionCurveObj[i]->GetComponent<eng::TweenPosition>();
}

const eng::TweenScale* EffectManager::ScaleCurve(Enum_SCurveType t) {
  // Works like PositionCurve, with its own object slots and the SCurve paths.
  const size_t i = static_cast<size_t>(t);
  if (i >= mScaleCurveObj.size()) return nullptr;
  if (!mScaleCurveObj[i]) {
    if (m_TweenScaleData[i].empty())
      m_TweenScaleData[i] = std::string("Prefabs/Effect/CurveData/Scale/SCurve") + kCurveNames[i];
    eng::Object* o = eng::Layouts::Instantiate(m_TweenScaleData[i], GetObject());
    if (!o) return nullptr;
    o->SetActive(false);
    mScaleCurveObj[i] = o;
  }
  return mScaleCurveObj[i]->GetComponent<eng::TweenScale>();
}

// The shared path of all flights; a null sCurve means no scale curve. With no pooled object,
// finish runs before this call returns, so callers must have their state ready first. Otherwise
// the callback is handed on to the ItemEffect together with the movement.
void EffectManager::PlayFly(Pool& pool, eng::Vec3 from, eng::Vec3 to, const std::string& sprite,
                            Enum_PCurveType pCurve, const Enum_SCurveType* sCurve, eng::Vec3 rise,
                            std::function<void()> finish) {
  eng::Object* o = pool.Get().get();
  if (!o) {
    // No flight to show (the pool did not load): the arrival still happens.
    if (finish) finish();
    return;
  }
  ItemEffect* fly = o->GetComponent<ItemEffect>();
  // The component is added once to templates that lack it and then stays with the pooled object.
  if (!fly) fly = o->AddComponent<ItemEffect>();
  o->SetActive(true);
  const eng::TweenPosition* pos = PositionCurve(pCurve);
  const eng::TweenScale* scale = sCurve ? ScaleCurve(*sCurve) : nullptr;
  // A rise of exactly zero on all axes selects the move without a rise; any other value, however
  // small, goes to MoveStart as an extra argument.
  if (rise.x == 0.f && rise.y == 0.f && rise.z == 0.f) fly->MoveUp(from, to, sprite, pos, scale, std::move(finish));
  else fly->MoveStart(from, rise, to, sprite, pos, scale, std::move(finish));
}

// Each kind of flight has its own pool, so a burst of bubbles cannot use up the ten objects kept
// for items. The address of sCurve is valid here because PlayFly reads it before returning.
void EffectManager::PlayItemEffect(eng::Vec3 from, eng::Vec3 to, const std::string& sprite, Enum_PCurveType pCurve,
                                   Enum_SCurveType sCurve, eng::Vec3 rise, std::function<void()> finish) {
  PlayFly(ItemEffectLest, from, to, sprite, pCurve, &sCurve, rise, std::move(finish));
}

void EffectManager::PlayBubbleMoveEffect(eng::Vec3 from, eng::Vec3 to, const std::string& sprite,
                                         Enum_PCurveType pCurve, Enum_SCurveType sCurve, eng::Vec3 rise,
                                         std::function<void()> finish) {
  PlayFly(BubbleMoveEffectList, from, to, sprite, pCurve, &sCurve, rise, std::move(finish));
}

void EffectManager::PlayCannonBallMoveEffect(eng::Vec3 from, eng::Vec3 to, const std::string& sprite,
                                             Enum_PCurveType pCurve, Enum_SCurveType sCurve, eng::Vec3 rise,
                                             std::function<void()> finish) {
  PlayFly(CannonBallMoveEffectList, from, to, sprite, pCurve, &sCurve, rise, std::move(finish));
}

// Takes a scale curve to match the other flights but ignores it: null is passed on, so no scale
// curve is applied.
void EffectManager::PlayThrowShellMoveEffect(eng::Vec3 from, eng::Vec3 to, const std::string& sprite,
                                             Enum_PCurveType pCurve, Enum_SCurveType, eng::Vec3 rise,
                                             std::function<void()> finish) {
  PlayFly(ShellThrowEffectList, from, to, sprite, pCurve, nullptr, rise, std::move(finish));
}

// ---------------------------------------------------------------------------------------------

void HideEffect::Show() {
  // mf_HideTime is the configured duration and mfHideTime the time left, reloaded on each showing.
  // With a duration of zero or less, Update never hides the object.
  mfHideTime = mf_HideTime;
  GetObject()->SetActive(true);
}

void HideEffect::OffHideAni() {
  // Clearing the time left keeps Update idle if the object is activated again by other means than
  // Show.
  mfHideTime = 0;
  GetObject()->SetActive(false);
}

void HideEffect::Update() {
  // Zero or less means that no countdown is running, so an object activated without Show stays
  // visible.
  if (mfHideTime <= 0) return;
  mfHideTime -= static_cast<float>(eng::Time::deltaTime());
  // Hides on the first frame that uses up the time: 0.5 seconds at 0.2 a frame leaves 0.3, 0.1,
  // then less than zero, so the third frame hides it.
  if (mfHideTime <= 0) GetObject()->SetActive(false);
}

void DestroyEffect::Start() {
  // Unlike HideEffect this destroys the whole object after m_DestroyTime, so a pooled object
  // carrying it would be lost to its pool. The weak reference covers an object that is already
  // gone when the time is up.
  eng::Weak<eng::Object> w(GetObject());
  Invoke(m_DestroyTime, [w] {
    if (eng::Object* o = w.get()) o->Destroy();
  });
}
