#pragma once
// Layout component types of the motion package and the list widgets:
//   TweenPosition, TweenScale, TweenRotation, TweenAlpha   (engine/Tweener.h)
//   SpriteAnimation, Animator, SkeletonFigure              (engine/Animation.h)
//   ParticleSystem, LineRenderer                           (engine/Effects.h)
//   Grid, ScrollView, ProgressBar                          (engine/Lists.h)
// Each header documents its JSON properties.
namespace eng {

// Registers them with the layout loader. Call once at start-up, after the engine's own widgets
// are registered; calling again does no harm.
void RegisterMotionLayouts();

}  // namespace eng
