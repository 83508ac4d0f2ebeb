#pragma once
// A tap on an object as a player makes it: press and release over where it stands, a frame each.
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/UIEvents.h"

inline void TapObject(eng::Engine& engine, eng::Object* o) {
  ASSERT_NE(o, nullptr);
  const eng::Vec3 w = o->WorldPosition();
  eng::Input::PointerDown({w.x, w.y});
  engine.RunFrame();
  eng::Input::PointerUp({w.x, w.y});
  engine.RunFrame();
}
