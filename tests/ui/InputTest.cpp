// Pointer input becomes UI events on the topmost collider; the back key.
#include <functional>

#include "Fixture.h"
#include "engine/UIEvents.h"
#include "engine/Widgets.h"

using namespace eng;

namespace {

// A button: a sprite-less widget with a collider, under an optional panel.
Object* MakeButton(const std::string& name, Object* parent, Vec2 pos, int depth, Vec2 size = {200, 100}) {
  Object* o = Object::Create(name, parent);
  o->localPosition = {pos.x, pos.y, 0};
  auto* t = o->AddComponent<Texture>();
  t->size = size;
  t->depth = depth;
  o->AddComponent<BoxCollider>();
  return o;
}

Object* MakePanel(const std::string& name, int sortingOrder, int depth) {
  Object* o = Object::Create(name);
  auto* p = o->AddComponent<Panel>();
  p->sortingOrder = sortingOrder;
  p->depth = depth;
  return o;
}

struct Recorder : Component, UIEventHandler {
  std::vector<std::string> events;
  void OnClick(Object* o) override { events.push_back("click " + o->Name()); }
  void OnPress(Object* o, bool d) override { events.push_back(std::string(d ? "down " : "up ") + o->Name()); }
  void OnDragStart(Object* o) override { events.push_back("dragstart " + o->Name()); }
  void OnDrag(Object* o, Vec2 d) override {
    (void)o;
    dragTotal = dragTotal + d;
  }
  void OnDragEnd(Object* o) override { events.push_back("dragend " + o->Name()); }
  Vec2 dragTotal;
};

using InputTest = UIFixture;

TEST_F(InputTest, TopmostColliderBySortingOrderThenDepth) {
  Object* low = MakePanel("Low", 0, 50);      // high depth, low sorting order
  Object* high = MakePanel("High", 5, 0);
  Object* a = MakeButton("A", low, {0, 0}, 99);
  Object* b = MakeButton("B", high, {0, 0}, 0);
  EXPECT_EQ(Input::HitTest({0, 0}), b);        // sorting order wins over depth
  EXPECT_EQ(Input::HitTest({150, 0}), nullptr);

  high->GetComponent<Panel>()->sortingOrder = 0;  // same order: the panel depth decides
  EXPECT_EQ(Input::HitTest({0, 0}), a);

  // Within one panel: widget depth, then tree order.
  Object* c = MakeButton("C", low, {50, 0}, 100);
  EXPECT_EQ(Input::HitTest({60, 0}), c);
  Object* d = MakeButton("D", low, {50, 0}, 100);
  EXPECT_EQ(Input::HitTest({60, 0}), d);
  (void)b;
}

TEST_F(InputTest, InactiveOrDisabledColliderGetsNothing) {
  Object* under = MakeButton("Under", nullptr, {0, 0}, 0);
  Object* over = MakeButton("Over", nullptr, {0, 0}, 10);
  auto* rec = under->AddComponent<Recorder>();
  auto* recOver = over->AddComponent<Recorder>();

  over->GetComponent<BoxCollider>()->SetEnabled(false);
  EXPECT_EQ(Input::HitTest({0, 0}), under);
  over->GetComponent<BoxCollider>()->SetEnabled(true);
  over->SetActive(false);
  EXPECT_EQ(Input::HitTest({0, 0}), under);

  under->SetActive(false);
  Input::PointerDown({0, 0});
  Input::PointerUp({0, 0});
  engine.RunFrame();
  EXPECT_TRUE(rec->events.empty());
  EXPECT_TRUE(recOver->events.empty());
}

TEST_F(InputTest, TapClickDragAndBubblingToHandler) {
  Object* popup = Object::Create("Popup");
  auto* rec = popup->AddComponent<Recorder>();
  Object* bottom = Object::Create("Bottom", popup);
  bottom->localPosition = {0, -100, 0};
  Object* ok = MakeButton("BtnOK", bottom, {50, 0}, 1);
  int listenerClicks = 0;
  UIEventListener::Get(ok)->onClick = [&](Object* o) {
    EXPECT_EQ(o, ok);
    ++listenerClicks;
  };

  // A tap on the button's world position (50, -100).
  Input::PointerDown({60, -90});
  engine.RunFrame();
  EXPECT_EQ(Input::PressedObject(), ok);
  Input::PointerUp({60, -90});
  engine.RunFrame();
  EXPECT_EQ(listenerClicks, 1);
  EXPECT_EQ(rec->events, (std::vector<std::string>{"down BtnOK", "up BtnOK", "click BtnOK"}));

  // A drag: start past the threshold, deltas add up to the movement, no click at the end.
  rec->events.clear();
  Input::PointerDown({50, -100});
  for (int i = 1; i <= 4; ++i) Input::PointerMove({50.f + 20 * i, -100});
  Input::PointerUp({130, -100});
  engine.RunFrame();
  EXPECT_EQ(rec->events, (std::vector<std::string>{"down BtnOK", "dragstart BtnOK", "dragend BtnOK", "up BtnOK"}));
  EXPECT_FLOAT_EQ(rec->dragTotal.x, 80.f);
  EXPECT_FLOAT_EQ(rec->dragTotal.y, 0.f);
  EXPECT_EQ(listenerClicks, 1);

  // Released off the button: no click.
  rec->events.clear();
  Input::PointerDown({50, -100});
  Input::PointerUp({300, 300});
  engine.RunFrame();
  EXPECT_EQ(listenerClicks, 1);
}

// A click handler that binds the button anew (a popup shown again from its own button) must not
// pull its own body out from under itself.
TEST_F(InputTest, HandlerMayReplaceItselfWhileItRuns) {
  Object* btn = MakeButton("Btn", nullptr, {0, 0}, 1);
  std::vector<std::string> seen;
  std::function<void(Object*)> bind;
  bind = [&](Object*) {
    const std::string tag(40, 'x');  // captures with heap storage
    UIEventListener::Get(btn)->onClick = [&seen, &bind, tag](Object* o) {
      bind(o);                // replaces this very function
      seen.push_back(tag);    // then reads its capture
    };
  };
  bind(btn);
  for (int i = 0; i < 2; ++i) {
    Input::PointerDown({0, 0});
    Input::PointerUp({0, 0});
    engine.RunFrame();
  }
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1], std::string(40, 'x'));
}

TEST_F(InputTest, LabelColliderIsClickableWithoutDrawing) {
  Object* o = Object::Create("Link");
  auto* l = o->AddComponent<Label>();
  l->fontSize = 40;
  l->SetText("Terms of service");
  o->AddComponent<BoxCollider>();
  EXPECT_EQ(Input::HitTest({0, 0}), o);  // headless: nothing was drawn yet
  EXPECT_EQ(Input::HitTest({0, 60}), nullptr);
}

TEST_F(InputTest, HitTestFollowsTransformsAndClipping) {
  Object* parent = Object::Create("Parent");
  parent->localPosition = {100, 0, 0};
  parent->localScale = {2, 2, 1};
  Object* b = MakeButton("B", parent, {10, 0}, 0, {20, 20});  // world centre (120, 0), 40 x 40
  EXPECT_EQ(Input::HitTest({138, 18}), b);
  EXPECT_EQ(Input::HitTest({142, 0}), nullptr);
  parent->localRotation = 90;  // centre moves to (100, 20)
  EXPECT_EQ(Input::HitTest({100, 20}), b);

  // A clipping panel hides the part of a collider outside its rectangle.
  Object* view = MakePanel("View", 1, 0);
  auto* p = view->GetComponent<Panel>();
  p->clipping = true;
  p->clipRect = Rect::FromCenter({0, 0}, {100, 100});
  Object* cell = MakeButton("Cell", view, {0, 80}, 0, {100, 100});
  EXPECT_EQ(Input::HitTest({0, 40}), cell);
  EXPECT_EQ(Input::HitTest({0, 110}), nullptr);
}

TEST_F(InputTest, BackKeyIsSeenForOneFrame) {
  struct Watcher : Component {
    std::vector<bool> seen;
    void Update() override { seen.push_back(Input::BackKeyDown()); }
  };
  auto* w = Object::Create("W")->AddComponent<Watcher>();
  int calls = 0;
  const int id = Input::OnBackKey([&] { ++calls; });
  engine.RunFrame();
  Input::PressBackKey();
  engine.RunFrame();
  engine.RunFrame();
  EXPECT_EQ(w->seen, (std::vector<bool>{false, true, false}));
  EXPECT_EQ(calls, 1);
  Input::RemoveBackKeyHandler(id);
  Input::PressBackKey();
  engine.RunFrame();
  EXPECT_EQ(calls, 1);
}

}  // namespace
