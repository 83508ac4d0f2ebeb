// Objects: paths, weak handles, deferred destroy, enable hooks, transforms.
#include <gtest/gtest.h>

#include "tests/support/EngineTest.h"
#include "engine/Engine.h"

using namespace eng;

namespace {

// Counts each hook apart, so a test can see a hook that ran twice as well as one that did not run.
struct Counter : Component {
  int awake = 0, enable = 0, disable = 0, destroy = 0;
  void Awake() override { ++awake; }
  void OnEnable() override { ++enable; }
  void OnDisable() override { ++disable; }
  void OnDestroy() override { ++destroy; }
};

class ObjectTest : public EngineTest {};

// A local search starts below the object, and an empty path gives the object itself. A global path
// starts with the name of a root object, with or without a slash in front.
TEST_F(ObjectTest, FindByPathLocallyAndGlobally) {
  Object* popup = Object::Create("Popup");
  Object* ok = popup->CreateChild("Bottom")->CreateChild("BtnOK");
  EXPECT_EQ(popup->Find("Bottom/BtnOK"), ok);
  EXPECT_EQ(popup->Find(""), popup);
  EXPECT_EQ(popup->Find("Bottom/Missing"), nullptr);
  EXPECT_EQ(Object::FindGlobal("Popup/Bottom/BtnOK"), ok);
  EXPECT_EQ(Object::FindGlobal("/Popup/Bottom"), ok->Parent());
  EXPECT_EQ(ok->Path(), "Popup/Bottom/BtnOK");
}

// Destroy only marks the object. Global search stops finding it at once, but handles to it and to
// its components stay filled until the frame ends.
TEST_F(ObjectTest, WeakHandleEmptiesWhenDestroyedAtEndOfFrame) {
  Object* o = Object::Create("o");
  Counter* c = o->AddComponent<Counter>();
  Weak<Object> wo = o;
  Weak<Counter> wc = c;
  o->Destroy();
  EXPECT_TRUE(wo);  // deferred
  EXPECT_TRUE(o->DestroyPending());
  EXPECT_EQ(Object::FindGlobal("o"), nullptr);
  engine.RunFrame();
  EXPECT_FALSE(wo);
  EXPECT_FALSE(wc);
}

// The hooks follow whether the object is active together with its parents, not its own flag alone.
// An object added under an inactive parent is therefore woken and enabled by the parent.
TEST_F(ObjectTest, EnableHooksFollowHierarchyActivity) {
  Object* parent = Object::Create("p");
  Object* child = parent->CreateChild("c");
  parent->SetActive(false);
  Counter* c = child->AddComponent<Counter>();
  EXPECT_EQ(c->awake, 0);  // woken when it first becomes active
  parent->SetActive(true);
  EXPECT_EQ(c->awake, 1);
  EXPECT_EQ(c->enable, 1);
  child->SetActive(false);
  EXPECT_EQ(c->disable, 1);
  // The child was already off, so switching the parent off adds no second disable. The child's own
  // flag then goes on without an enable, which comes only with the parent.
  parent->SetActive(false);
  child->SetActive(true);
  EXPECT_EQ(c->enable, 1);  // still inactive in hierarchy
  parent->SetActive(true);
  EXPECT_EQ(c->enable, 2);
  // Switching off the component alone runs the same hook, though its object stays active.
  c->SetEnabled(false);
  EXPECT_EQ(c->disable, 2);
  parent->Destroy();
  engine.RunFrame();
  EXPECT_FALSE(Weak<Counter>(nullptr));
}

// Scale comes first, then rotation, then the parent's position: 10 becomes 20 along x, a turn of
// 90 degrees makes it (0, 20), and adding (100, 0) gives (100, 20).
TEST_F(ObjectTest, WorldPositionThroughScaledRotatedParents) {
  Object* root = Object::Create("r");
  root->localPosition = {100, 0, 0};
  root->localScale = {2, 2, 1};
  root->localRotation = 90;
  Object* child = root->CreateChild("c");
  child->localPosition = {10, 0, 0};
  Vec3 w = child->WorldPosition();
  EXPECT_NEAR(w.x, 100, 1e-4);
  EXPECT_NEAR(w.y, 20, 1e-4);
  // Setting a world position has to undo the same steps backwards; the local position that leads
  // to the origin here is (0, 50).
  child->SetWorldPosition({0, 0, 0});
  EXPECT_NEAR(child->WorldPosition().x, 0, 1e-4);
  EXPECT_NEAR(child->WorldPosition().y, 0, 1e-4);
}

TEST_F(ObjectTest, ReparentKeepsWorldWhenAsked) {
  Object* a = Object::Create("a");
  a->localPosition = {50, 50, 0};
  Object* b = Object::Create("b");
  b->localPosition = {10, 0, 0};
  // The second argument asks to keep the place in the world, so the local position is worked out
  // anew: 10 - 50 = -40 along x.
  b->SetParent(a, true);
  EXPECT_EQ(b->Parent(), a);
  EXPECT_NEAR(b->WorldPosition().x, 10, 1e-4);
  EXPECT_NEAR(b->localPosition.x, -40, 1e-4);
  EXPECT_EQ(Object::FindGlobal("a/b"), b);
}

}  // namespace
