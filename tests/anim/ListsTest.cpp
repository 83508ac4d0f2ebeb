// Grid placement, the scroll view's reused cells and motion, progress bars.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/support/EngineTest.h"
#include "engine/Engine.h"
#include "engine/Lists.h"
#include "engine/UI.h"
#include "engine/UIEvents.h"

using namespace eng;

namespace {

struct ClickSink : Component, UIEventHandler {
  std::vector<std::string> clicks;
  void OnClick(Object* pressed) override { clicks.push_back(pressed->Name()); }
};

class ListsTest : public EngineTest {};

TEST_F(ListsTest, GridPlacesActiveChildrenInLines) {
  Object* g = Object::Create("Grid");
  for (int i = 0; i < 6; ++i) g->CreateChild("c" + std::to_string(i));
  g->Child(2)->SetActive(false);
  Grid* grid = g->AddComponent<Grid>();
  grid->cellWidth = 100;
  grid->cellHeight = 50;
  grid->maxPerLine = 3;
  grid->Reposition();
  EXPECT_EQ(g->Child(0)->localPosition, (Vec3{0, 0, 0}));
  EXPECT_EQ(g->Child(1)->localPosition, (Vec3{100, 0, 0}));
  EXPECT_EQ(g->Child(3)->localPosition, (Vec3{200, 0, 0}));  // the hidden one takes no cell
  EXPECT_EQ(g->Child(4)->localPosition, (Vec3{0, -50, 0}));
  EXPECT_EQ(g->Child(5)->localPosition, (Vec3{100, -50, 0}));

  // Centred, one line: icons spread evenly about the origin.
  Object* h = Object::Create("Goals");
  for (int i = 0; i < 3; ++i) h->CreateChild("g" + std::to_string(i));
  Grid* goals = h->AddComponent<Grid>();
  goals->center = true;
  goals->cellWidth = 100;
  goals->Reposition();
  EXPECT_EQ(h->Child(0)->localPosition.x, -100.f);
  EXPECT_EQ(h->Child(1)->localPosition.x, 0.f);
  EXPECT_EQ(h->Child(2)->localPosition.x, 100.f);
  h->Child(0)->Destroy();  // on its way out: no longer placed
  goals->Reposition();
  EXPECT_EQ(h->Child(1)->localPosition.x, -50.f);
}

class ScrollTest : public ListsTest {
 protected:
  ScrollView* view = nullptr;
  Object* viewObj = nullptr;
  int made = 0;
  std::map<Object*, int> bound;  // cell -> the item it shows
  void SetUp() override {
    ListsTest::SetUp();
    viewObj = Object::Create("List");
    Panel* p = viewObj->AddComponent<Panel>();
    p->clipping = true;
    p->clipRect = {-300, -400, 300, 400};  // 800 high: eight rows of 100
    view = viewObj->AddComponent<ScrollView>();
    view->itemSize = 100;
    view->createCell = [this](Object* content) {
      ++made;
      Object* c = content->CreateChild("Row" + std::to_string(made));
      c->AddComponent<BoxCollider>()->autoSize = false;
      return c;
    };
    view->bindCell = [this](Object* cell, int index) { bound[cell] = index; };
    view->SetItemCount(200);
  }
  // The items shown, as their cells say, with each cell's place in the view.
  void ExpectShows(int first, int last) {
    for (int i = first; i <= last; ++i) {
      Object* c = view->CellForIndex(i);
      ASSERT_NE(c, nullptr) << "item " << i;
      EXPECT_EQ(bound[c], i);
      EXPECT_EQ(view->IndexOfCell(c), i);
      const float y = c->localPosition.y + view->Content()->localPosition.y;
      EXPECT_NEAR(y, 400 - (i + 0.5f) * 100 + view->Offset(), 1e-3f) << "item " << i;
    }
  }
};

TEST_F(ScrollTest, TwoHundredItemsUseOnlyTheVisibleCells) {
  EXPECT_EQ(made, 9);  // eight rows and one more for the row entering as another leaves
  EXPECT_EQ(view->CellCount(), 9u);
  EXPECT_EQ(view->MaxOffset(), 200 * 100.f - 800.f);
  ExpectShows(0, 8);

  int binds = 0;
  auto bind = view->bindCell;
  view->bindCell = [&](Object* c, int i) {
    ++binds;
    bind(c, i);
  };
  view->SetOffset(150);  // one row scrolled out at the top, one more in at the bottom
  EXPECT_EQ(binds, 1);
  ExpectShows(1, 9);
  view->SetOffset(1234);  // rows 12..20 are (partly) in view
  EXPECT_EQ(made, 9);
  for (int i = 12; i <= 20; ++i) {
    Object* c = view->CellForIndex(i);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(bound[c], i);
    const float y = c->localPosition.y + view->Content()->localPosition.y;
    EXPECT_LT(y, 400 + 50.f);
    EXPECT_GT(y, -400 - 50.f);
  }
  EXPECT_EQ(view->CellForIndex(11), nullptr);
  EXPECT_EQ(view->CellForIndex(21), nullptr);

  view->ScrollToIndex(500);  // clamped to the end
  EXPECT_EQ(view->Offset(), view->MaxOffset());
  EXPECT_NE(view->CellForIndex(199), nullptr);

  view->SetItemCount(3);  // fewer items than rows: the spare cells hide
  EXPECT_EQ(view->Offset(), 0.f);
  size_t shown = 0;
  for (size_t i = 0; i < view->CellCount(); ++i) shown += view->CellAt(i)->ActiveSelf();
  EXPECT_EQ(shown, 3u);
  ExpectShows(0, 2);
}

TEST_F(ScrollTest, DragScrollsWithMomentumAndSpringsBackAtTheEnds) {
  view->OnDragStart(nullptr);
  for (int i = 0; i < 5; ++i) {
    view->OnDrag(nullptr, {0, 40});  // upward: later items come in
    engine.RunFrame();
  }
  EXPECT_NEAR(view->Offset(), 200.f, 1e-3f);
  view->OnDragEnd(nullptr);
  EXPECT_GT(view->Velocity(), 0.f);
  engine.RunFrames(10);
  const float coasting = view->Offset();
  EXPECT_GT(coasting, 200.f);
  engine.RunFrames(300);
  EXPECT_EQ(view->Velocity(), 0.f);
  const float rest = view->Offset();
  EXPECT_GT(rest, coasting);
  ExpectShows(static_cast<int>(rest / 100), static_cast<int>(rest / 100) + 7);

  // Pulled past the top, it springs back to 0.
  view->SetOffset(0);
  view->OnDragStart(nullptr);
  view->OnDrag(nullptr, {0, -120});
  EXPECT_LT(view->Offset(), 0.f);
  view->OnDragEnd(nullptr);
  engine.RunFrames(120);
  EXPECT_EQ(view->Offset(), 0.f);
  ExpectShows(0, 7);
}

TEST_F(ScrollTest, RealPointerDragsTheListAndClicksReachThePopup) {
  UISystem ui(engine);
  Object* popup = Object::Create("Popup");
  ClickSink* sink = popup->AddComponent<ClickSink>();
  viewObj->SetParent(popup);
  Object* row0 = view->CellForIndex(0);
  ASSERT_NE(row0, nullptr);
  const std::string row0Name = row0->Name();
  // Cells carry 100 x 100 colliders; item 0 sits at y = 350.
  for (size_t i = 0; i < view->CellCount(); ++i) {
    auto* col = view->CellAt(i)->GetComponent<BoxCollider>();
    col->size = {600, 100};
  }
  Input::PointerDown({0, 350});
  Input::PointerUp({0, 350});
  engine.RunFrame();
  EXPECT_EQ(sink->clicks, (std::vector<std::string>{row0Name}));

  Input::PointerDown({0, 350});
  engine.RunFrame();
  for (int i = 1; i <= 6; ++i) {
    Input::PointerMove({0, 350 + i * 25.f});
    engine.RunFrame();
  }
  Input::PointerUp({0, 500});
  engine.RunFrame();
  EXPECT_GT(view->Offset(), 100.f);
  EXPECT_EQ(sink->clicks.size(), 1u);  // a drag is no click
}

TEST_F(ListsTest, ProgressBarDrivesFillOrWidthAndItsThumb) {
  Object* bar = Object::Create("Bar");
  Object* fill = bar->CreateChild("Fill");
  Sprite* s = fill->AddComponent<Sprite>();
  s->size = {200, 20};
  s->pivot = {0, 0.5f};
  fill->localPosition = {-100, 0, 0};
  Object* thumb = bar->CreateChild("Thumb");
  ProgressBar* p = bar->AddComponent<ProgressBar>();
  p->foreground = s;
  p->thumb = thumb;
  std::vector<float> changes;
  p->onChange = [&](float v) { changes.push_back(v); };

  p->SetValue(0.25f);
  EXPECT_EQ(s->type, SpriteType::Filled);
  EXPECT_EQ(s->fillAmount, 0.25f);
  EXPECT_EQ(thumb->localPosition.x, -50.f);
  p->SetValue(7.f);
  EXPECT_EQ(p->Value(), 1.f);
  p->SetValue(-1.f);
  EXPECT_EQ(p->Value(), 0.f);
  p->SetValue(0.f);  // unchanged: no call
  EXPECT_EQ(changes, (std::vector<float>{0.25f, 1.f, 0.f}));

  p->mode = ProgressBar::Mode::Width;
  p->SetValue(0.5f);
  EXPECT_EQ(s->size.x, 100.f);
  EXPECT_EQ(thumb->localPosition.x, 0.f);
  p->SetValue(1.f);
  EXPECT_EQ(s->size.x, 200.f);  // the full width is remembered, not the shrunk one
}

}  // namespace
