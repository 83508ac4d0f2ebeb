/*
 * Gives popup tests a running engine without a display, in which they act as a player would. The
 * fixture builds the UI system, scene and game manager in a fixed order, puts one main screen on
 * the focus stack and records the name of every popup effect played. Its helpers turn taps, drags
 * and back presses into pointer or key events, each followed by a frame, so the effects of an
 * input can be checked as soon as the helper returns. A probe container stands in for a popup when
 * only the delivery of events matters.
 */
#pragma once
// A headless engine with the UI system, the real layout templates and the game manager; a main
// screen at the bottom of the focus stack; taps through the real input phase.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/GameManager.h"
#include "core/PopupLayoutTypes.h"
#include "core/PopupServices.h"
#include "core/UIContainer.h"
#include "engine/Engine.h"
#include "engine/Layouts.h"
#include "engine/Resources.h"
#include "engine/UI.h"
#include "engine/UIEvents.h"
#include "engine/Widgets.h"

// A container that counts what reaches it.
class ProbeUI : public UIContainer {
 public:
  int clicks = 0, presses = 0, dragStarts = 0, backs = 0, loops = 0;
  // The children are registered for clicks and drags before the base class starts.
  void Start() override {
    SetChildBtn(GetObject());
    SetChildBtnDrag(GetObject());
    UIContainer::Start();
  }
  // Only clicks are passed on to the base class; the other overrides count and stop there, so a
  // back press does not run the base handling.
  void OnClick(eng::Object* o) override {
    ++clicks;
    UIContainer::OnClick(o);
  }
  void OnPress(eng::Object*, bool down) override {
    if (down) ++presses;
  }
  void OnDragStart(eng::Object*) override { ++dragStarts; }
  void OnBackKey() override { ++backs; }
  void Loop() override { ++loops; }
};

class PopupFixture : public ::testing::Test {
 protected:
  // Declared before the UI system that refers to it, so it is also destroyed after it.
  eng::Engine engine{eng::EngineConfig{true, true}};
  std::unique_ptr<eng::UISystem> ui;
  GameManager* gm = nullptr;
  eng::Object* mainScreen = nullptr;
  std::vector<std::string> effects;

  void SetUp() override {
    eng::Resources::SetRoot(GH_TEST_CONTENT_DIR);
    // Layouts cached by an earlier test are dropped, so they are read again from the root set
    // above.
    eng::Layouts::ClearCache();
    ui = std::make_unique<eng::UISystem>(engine);
    engine.RegisterScene("PopupTest", [](eng::Scene&) {});
    engine.LoadSceneNow("PopupTest");
    EnsurePopupLayoutTypes();
    // This flag is static and would otherwise carry over from an earlier test.
    UIContainer::mbEnableBackKey = true;
    gm = GameManager::Instance();
    gm->SetupUIRoots();
    // The listener captures this fixture, so TearDown has to clear it before the fixture goes.
    PopupEffectListener() = [this](const std::string& k, float) { effects.push_back(k); };
    mainScreen = MakeMainScreen("TitleUI");
    engine.RunFrame();
  }
  void TearDown() override {
    PopupEffectListener() = nullptr;
    // The manager shuts down while the UI system still exists.
    if (GameManager::Exists()) GameManager::Instance()->OnApplicationQuit();
    ui.reset();
  }

  eng::Object* MakeMainScreen(const std::string& name) {
    eng::Object* o = eng::Object::Create("UI Root")->CreateChild(name);
    o->AddComponent<eng::Panel>();
    auto* c = o->AddComponent<UIContainer>();
    c->mbMainScreen = true;
    // Clearing first makes the new screen the bottom and only entry.
    gm->ClearUIFocusStack();
    gm->PushUIFocus(o);
    return o;
  }

  // A popup with one button at (x, y), shown and pushed like the Show family does.
  ProbeUI* MakeProbe(const std::string& name, float x, float y, float fadeDeep = 150) {
    eng::Object* o = eng::Object::Create(name);
    o->AddComponent<eng::Panel>();
    eng::Object* btn = o->CreateChild("Btn");
    btn->localPosition = {x, y, 0};
    btn->AddComponent<eng::Texture>()->SetSize(200, 100);
    btn->AddComponent<eng::BoxCollider>();
    auto* p = o->AddComponent<ProbeUI>();
    p->ShowInit(fadeDeep, true);
    gm->PushUIFocus(o);
    return p;
  }

  void Frames(int n) { engine.RunFrames(n); }
  // Rounds to the nearest frame at 60 per second: 0.5 s gives 30 frames, 0.34 s gives 20.
  void RunSeconds(double s) { engine.RunFrames(static_cast<int>(s * 60.0 + 0.5)); }

  static eng::Vec2 At(eng::Object* o) {
    eng::Vec3 w = o->WorldPosition();
    return {w.x, w.y};
  }
  // Press and release over an object through the input phase.
  void Tap(eng::Object* o) {
    // A failed assertion leaves only this helper; the calling test goes on.
    ASSERT_NE(o, nullptr);
    eng::Input::PointerDown(At(o));
    engine.RunFrame();
    eng::Input::PointerUp(At(o));
    engine.RunFrame();
  }
  void Drag(eng::Object* o, eng::Vec2 by) {
    eng::Vec2 p = At(o);
    eng::Input::PointerDown(p);
    engine.RunFrame();
    // Five equal moves with a frame each: a drag by 100 passes 20, 40, 60, 80 and 100.
    for (int i = 1; i <= 5; ++i) {
      eng::Input::PointerMove({p.x + by.x * i / 5, p.y + by.y * i / 5});
      engine.RunFrame();
    }
    eng::Input::PointerUp({p.x + by.x, p.y + by.y});
    engine.RunFrame();
  }
  void BackKey() {
    eng::Input::PressBackKey();
    engine.RunFrame();
  }
  int Count(const std::string& key) const {
    int n = 0;
    for (auto& e : effects) n += e == key;
    return n;
  }
};
