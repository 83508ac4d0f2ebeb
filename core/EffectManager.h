#pragma once
// Pools of short visual effects (bursts, tile hits, skills, flights), built once while the title
// loads and handed out in turn. Nothing is created while playing: effects are shown and hidden.
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/RingBuffer.h"
#include "engine/Engine.h"
#include "engine/Tween.h"
#include "engine/Tweener.h"

namespace eng {
class Texture;
}
class HideEffect;

enum class EffectType {
  VLine = 0, HLine, Bomb, ColorBomb, ColorBombSpriteAni,
  RedBlock, OrangeBlock, YellowBlock, GreenBlock, BlueBlock, PurpleBlock,
  Pot_White, Pot_Red, Pot_Orange, Pot_Yellow, Pot_Green, Pot_Blue, Pot_Purple,
  FSlate, FSlate_Red, FSlate_Orange, FSlate_Yellow, FSlate_Green, FSlate_Blue, FSlate_Purple,
  Ice, Prison, BSlateLv1, BSlateLv2, Cave, JewelDust,
  PickAxe, PickHammer, PickCross, PickColorBomb,
  Bomb_Blast, BombBomb_Blast, ColorBomb_AfterParticle, ColorBomb_ColorBombFreme, PickSkillSwap,
  ColorBombColorBombPaticle, BoostChange, LetterP, TorchP, CoinShot, GoldBarShot, BubbleShot,
  MoveBox, Castella_Distory, InkShot, RocketPang, IronBox, ColorLessBlock, TreasureKey,
  TreasureBox, ShellEffect, ChainEffect, RandomBox_Effect, Freezing, Black,
  Max = 60,
};
constexpr int kEffectTypeCount = 60;

// Position and scale curve slots of the fly effects.
enum class Enum_PCurveType { Item = 0, Gold, Effect1, Effect2, Effect3, Effect4, CannonBall, ThrowShell };
enum class Enum_SCurveType { Item = 0, Gold, Effect1, Effect2, Effect3, Effect4, CannonBall };

// One pool of EffectList: its size and layout template.
struct EffectPoolSpec {
  int size;
  std::string_view templatePath;  // empty: taken from the scene's EffectPoolList
};
// The pool of each EffectType value, in value order.
const std::array<EffectPoolSpec, kEffectTypeCount>& EffectPoolSpecs();

// The templates that the scene object "PoolList" carries (set in its layout).
class EffectPoolList : public eng::Component {
 public:
  std::string oBlockTemplate;
  std::string oPangBlockTemplate, oPangBlock2Template, oPangBombTemplate, oPangBomb2Template;
  std::string oPangBombEffect, oPangBomb2Effect;
  std::vector<eng::Weak<eng::Object>> oPangFrameArray, ShineBlock, Blocker_Sprite;
};

// Pooled effects hide themselves after their visible time (game time).
class HideEffect : public eng::Component {
 public:
  float mf_HideTime = 0.5f;  // the visible time
  float mfHideTime = 0.f;    // the time left

  // Shows the object for its full time (restarts a running one).
  void Show();
  // Hides it at once.
  void OffHideAni();
  void Update() override;
};

// Effect objects that are not pooled destroy themselves a while after they start.
class DestroyEffect : public eng::Component {
 public:
  float m_DestroyTime = 0.5f;
  void Start() override;
};

class EffectManager : public eng::Component {
 public:
  // The single instance: one found in the loaded scenes, or the object "EffectManager Instance".
  static EffectManager* Instance();
  static bool Exists();

  void Awake() override;
  void OnApplicationQuit() override;

  // Starts building the pools (four frames); EffectLoadingComplete is set at the end.
  void Init();
  eng::Routine InitEffectPool();
  bool EffectLoadingComplete = false;

  // Hides every object of the 60 effect pools and of the mission-block, colour-bomb beam and
  // item pools (flights of bubbles, shells and cannon balls go on).
  void OffAllEffect();

  void LoadPangBlock2Image();
  // The line-burst texture of a plain block colour (Red 1, Orange 7, Yellow 13, Green 19,
  // Blue 25, Purple 31); other block types leave the widget alone.
  void SettingPangBlock2Texture(eng::Texture* texture, int blockType);
  static eng::Vec3 BezierCurve(eng::Vec3 p0, eng::Vec3 p1, eng::Vec3 p2, float t);

  // The next effect of a kind at a world position; every direct child takes the scale. Max
  // (no effect) gives null.
  HideEffect* AddPangEffect(EffectType type, eng::Vec3 position, float scale);

  eng::Object* AddColorBombSpriteAni(eng::Vec3 position);
  eng::Object* AddColorBomb_ColorBombSpriteAni(eng::Vec3 position);
  eng::Object* AddPickAxeSkeletonAni(eng::Vec3 position);
  eng::Object* AddPickHammerSpriteAni(eng::Vec3 position);
  eng::Object* AddPickCrossSpriteAni(eng::Vec3 position);
  eng::Object* AddPickColorBombSpriteAni(eng::Vec3 position);
  eng::Object* AddPickSwapSpriteAni(eng::Vec3 position);
  eng::Object* AddChangeBoostSpriteAni(eng::Vec3 position);
  void AddPangBombEffect(eng::Vec3 position);
  void AddPangBombX2Effect(eng::Vec3 position);
  void AddColorBombEffect(eng::Vec3 position);
  void AddColorColorBombEffect(eng::Vec3 position);

  // Fly effects: the pool's next object flies from `from` to `to` (UI units) along the position
  // curve and the scale curve; through `from + rise` first when rise is not zero. The callback
  // (may be empty) runs on arrival. The shell throw has no scale curve.
  void PlayItemEffect(eng::Vec3 from, eng::Vec3 to, const std::string& sprite, Enum_PCurveType pCurve,
                      Enum_SCurveType sCurve, eng::Vec3 rise, std::function<void()> finish);
  void PlayBubbleMoveEffect(eng::Vec3 from, eng::Vec3 to, const std::string& sprite, Enum_PCurveType pCurve,
                            Enum_SCurveType sCurve, eng::Vec3 rise, std::function<void()> finish);
  void PlayCannonBallMoveEffect(eng::Vec3 from, eng::Vec3 to, const std::string& sprite, Enum_PCurveType pCurve,
                                Enum_SCurveType sCurve, eng::Vec3 rise, std::function<void()> finish);
  void PlayThrowShellMoveEffect(eng::Vec3 from, eng::Vec3 to, const std::string& sprite, Enum_PCurveType pCurve,
                                Enum_SCurveType sCurve, eng::Vec3 rise, std::function<void()> finish);

  // --- Pools ---
  using Pool = RingBuffer<eng::Weak<eng::Object>>;
  std::vector<Pool> EffectList;
  Pool MissionBlockEffectList, ColorBombBeamList, ItemEffectLest, BubbleMoveEffectList, ShellThrowEffectList,
      CannonBallMoveEffectList;
  std::array<std::string, 6> oArrPangBlock2;  // blue, green, orange, purple, red, yellow
  std::array<std::string, kEffectTypeCount> oPangEffectTemplate;
  std::array<std::string, 8> m_TweenPositionData;
  std::array<std::string, 7> m_TweenScaleData;

  Pool& PoolOf(EffectType type) { return EffectList[static_cast<size_t>(type)]; }

 private:
  eng::Object* PoolParent(const char* childName);
  void FillPool(Pool& pool, std::string_view templatePath, int count, eng::Object* parent);
  eng::Object* TakeAt(EffectType type, eng::Vec3 position);
  eng::Object* ShowSpriteAni(EffectType type, eng::Vec3 position, const char* sound);
  void ShowAndHideLater(EffectType type, eng::Vec3 position, float scale);
  void PlayFly(Pool& pool, eng::Vec3 from, eng::Vec3 to, const std::string& sprite, Enum_PCurveType pCurve,
               const Enum_SCurveType* sCurve, eng::Vec3 rise, std::function<void()> finish);
  // The curve templates, made once under the manager (hidden) and read by the fly effects.
  const eng::TweenPosition* PositionCurve(Enum_PCurveType t);
  const eng::TweenScale* ScaleCurve(Enum_SCurveType t);
  std::array<eng::Weak<eng::Object>, 8> mPositionCurveObj;
  std::array<eng::Weak<eng::Object>, 7> mScaleCurveObj;

  static eng::Weak<EffectManager> sInstance;
  static eng::Weak<eng::Object> sCarrierObject;
};
