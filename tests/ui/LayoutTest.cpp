// Layout templates: object trees, widget properties, nested templates, game component types.
#include <cmath>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "Fixture.h"
#include "engine/Layouts.h"
#include "engine/Resources.h"
#include "engine/Widgets.h"

using namespace eng;
using nlohmann::json;

namespace {

// A game-side component that reads a label in Awake, as popups set their texts when created.
struct TitleReader : Component {
  // Path searched from this component's own object. The factory fills it only after AddComponent
  // has returned, so the test relies on Awake running later than that.
  std::string labelPath;
  // Stays empty if the path finds no object or the object found has no Label, so a failed lookup
  // shows up as a failed comparison and not as a crash.
  std::string seenInAwake;
  void Awake() override {
    Object* o = GetObject()->Find(labelPath);
    if (auto* l = o ? o->GetComponent<Label>() : nullptr) seenInAwake = l->text();
  }
};

class LayoutTest : public UIFixture {
 protected:
  // The process id in the name keeps test processes running at the same time out of each other's
  // files.
  std::filesystem::path root;
  void SetUp() override {
    UIFixture::SetUp();
    root = std::filesystem::temp_directory_path() / ("gh_layouts_" + std::to_string(::getpid()));
    // Write does not create folders, so a test can only use template paths whose folder is made
    // here: Prefabs/UI or Prefabs/UI/Common.
    std::filesystem::create_directories(root / "layouts/Prefabs/UI/Common");
    Resources::SetRoot(root);
    // Every test of this process uses the same root and may reuse a template path, so nothing
    // loaded by an earlier test may be served again.
    Layouts::ClearCache();
    // The button that other templates include. Its own name, "Button", is there to be replaced by
    // the including node.
    Write("Prefabs/UI/Common/Button", R"({"name": "Button", "components": [
        {"type": "Sprite", "sprite": "Popup_BtnTeal", "mode": "sliced", "size": [240, 100], "depth": 4},
        {"type": "BoxCollider"}],
      "children": [{"name": "Label", "pos": [0, 4], "components": [{"type": "Label", "text": "OK", "depth": 6}]}]})");
    // A factory gets the object being built, the component's JSON entry and the build context, and
    // returns the component it added.
    Layouts::RegisterComponent("TitleReader", [](Object& o, const json& j, LayoutContext&) -> Component* {
      auto* t = o.AddComponent<TitleReader>();
      Layouts::Read(j, "label", t->labelPath);
      return t;
    });
  }
  void TearDown() override {
    std::filesystem::remove_all(root);
    UIFixture::TearDown();
  }
  void Write(const std::string& path, const std::string& text) {
    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // test instantiates the template. Paths are given without the extension, as templates are
    // named in Instantiate.
    std::ofstream(root / "layouts" / (path + ".json")) << text;
  }
};

// One popup covers the normal path: components on the root, a label three levels down, an inactive
// node, and one button template included twice with different names, positions and active flags.
TEST_F(LayoutTest, BuildsTreeWithWidgetsAndFindsChildrenByPath) {
  Write("Prefabs/UI/MsgPopup", R"({
    "name": "MsgPopup",
    "components": [{"type": "Panel", "depth": 13, "sortingOrder": 13},
                   {"type": "TitleReader", "label": "Popup/Top/Title"}],
    "children": [{"name": "Popup", "scale": 0.5, "children": [
      {"name": "Top", "pos": [0, 214], "children": [
        {"name": "Title", "components": [{"type": "Label", "text": "Notice", "fontSize": 40, "bold": true,
          "color": "#2b4763", "align": "left", "width": 300, "effect": "shadow", "depth": 3}]}]},
      {"name": "Hidden", "active": false},
      {"name": "Bottom", "pos": [0, -140], "children": [
        {"template": "Prefabs/UI/Common/Button", "name": "BtnOK", "pos": [-120, 0]},
        {"template": "Prefabs/UI/Common/Button", "name": "BtnNo", "pos": [120, 0], "active": false}]}]}]})");

  Object* popup = Layouts::Instantiate("Prefabs/UI/MsgPopup");
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->Name(), "MsgPopup");
  auto* panel = popup->GetComponent<Panel>();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->sortingOrder, 13);

  Object* title = popup->Find("Popup/Top/Title");
  ASSERT_NE(title, nullptr);
  // A node without "pos" sits at its parent's origin.
  EXPECT_EQ(title->localPosition, Vec3(0, 0, 0));
  EXPECT_EQ(popup->Find("Popup/Top")->localPosition, Vec3(0, 214, 0));
  // A single number for "scale" sets x and y and leaves z at 1.
  EXPECT_EQ(popup->Find("Popup")->localScale, Vec3(0.5f, 0.5f, 1));
  auto* label = title->GetComponent<Label>();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(), "Notice");
  EXPECT_EQ(label->fontSize, 40);
  EXPECT_TRUE(label->bold);
  EXPECT_EQ(label->alignment, TextAlign::Left);
  EXPECT_EQ(label->effect, TextEffect::Shadow);
  EXPECT_EQ(label->depth, 3);
  EXPECT_EQ(label->color, Color::FromRGB(0x2b4763));

  // Awake ran once the whole tree was in place.
  EXPECT_EQ(popup->GetComponent<TitleReader>()->seenInAwake, "Notice");

  // Nested templates take the node's name, position and active flag.
  Object* ok = popup->Find("Popup/Bottom/BtnOK");
  ASSERT_NE(ok, nullptr);
  // The position comes from the including node, while the sprite, collider and label child checked
  // below come from the button template.
  EXPECT_EQ(ok->localPosition, Vec3(-120, 0, 0));
  auto* sprite = ok->GetComponent<Sprite>();
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->spriteName(), "Popup_BtnTeal");
  EXPECT_EQ(sprite->type, SpriteType::Sliced);
  EXPECT_EQ(sprite->size, Vec2(240, 100));
  EXPECT_NE(ok->GetComponent<BoxCollider>(), nullptr);
  EXPECT_EQ(popup->Find("Popup/Bottom/BtnOK/Label")->GetComponent<Label>()->text(), "OK");
  // BtnOK gives no "active" flag and so stays on; the check also needs Bottom, Popup and the root
  // to be active.
  EXPECT_TRUE(ok->ActiveInHierarchy());
  // Find also returns switched-off objects, which this line and the next depend on, as they use
  // the result without a null check.
  EXPECT_FALSE(popup->Find("Popup/Bottom/BtnNo")->ActiveSelf());
  EXPECT_FALSE(popup->Find("Popup/Hidden")->ActiveSelf());
  EXPECT_TRUE(popup->ActiveSelf());
}

TEST_F(LayoutTest, MissingTemplatesAndUnknownTypesAreLoggedAndSkipped) {
  EXPECT_EQ(Layouts::Instantiate("Prefabs/UI/NoSuchPopup"), nullptr);
  EXPECT_EQ(LogCount("Missing layout template: Prefabs/UI/NoSuchPopup"), 1);

  // Three faults in one template: an unregistered component, a number where the label wants text,
  // and a nested template with no file. None of them stops the rest from being built.
  Write("Prefabs/UI/Odd", R"({"name": "Odd", "components": [{"type": "NoSuchComponent"}, {"type": "Label", "text": 5}],
    "children": [{"template": "Prefabs/UI/Gone", "name": "Lost"}, {"name": "Kept"}]})");
  Object* o = Layouts::Instantiate("Prefabs/UI/Odd");
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(LogCount("not registered: NoSuchComponent"), 1);
  EXPECT_EQ(o->GetComponent<Label>()->text(), "");  // wrong type kept the default
  // The node with the missing template leaves no empty object behind, although it has a name of
  // its own.
  EXPECT_EQ(o->Find("Lost"), nullptr);
  EXPECT_NE(o->Find("Kept"), nullptr);

  // A value of the wrong kind where the tree needs it: logged, no object, no crash.
  Write("Prefabs/UI/BadPos", R"({"name": "BadPos", "children": [{"name": "A", "pos": ["left", 3]}]})");
  // A bad position in a child gives up the whole tree, not just that child.
  EXPECT_EQ(Layouts::Instantiate("Prefabs/UI/BadPos"), nullptr);
  EXPECT_EQ(LogCount("Layout Prefabs/UI/BadPos is broken"), 1);
  Write("Prefabs/UI/BadName", R"({"name": 7, "active": "yes"})");
  Object* unnamed = Layouts::Instantiate("Prefabs/UI/BadName");
  ASSERT_NE(unnamed, nullptr);
  // A name that is not text falls back to the template's path, and an "active" that is not a
  // boolean does not stop the build either.
  EXPECT_EQ(unnamed->Name(), "Prefabs/UI/BadName");

  Write("Prefabs/UI/Broken", "{ not json");
  EXPECT_EQ(Layouts::Instantiate("Prefabs/UI/Broken"), nullptr);
  // Text that does not parse has its own message, different from the one for valid JSON with a bad
  // tree value.
  EXPECT_EQ(LogCount("Broken layout template Prefabs/UI/Broken"), 1);
}

// Numbers beyond what a property holds are refused (logged, default kept); a huge picture size
// still draws (its placeholder once did not end); a template that includes itself stops there.
TEST_F(LayoutTest, HostileNumbersAndSelfIncludingTemplates) {
  // 1e20 and -1e19 do not fit an integer depth, and 1e300 is beyond a float's limit of about
  // 3.4e38. 1e30 is below that limit, so the picture keeps its size.
  Write("Prefabs/UI/Huge", R"({"name": "Huge", "components": [{"type": "Panel", "depth": 1e20}], "children": [
      {"name": "Pic", "components": [{"type": "Sprite", "sprite": "NoSuchPicture", "size": [1e30, 1e30],
                                      "depth": -1e19, "alpha": 1e300}]},
      {"name": "Tex", "components": [{"type": "Texture", "size": [1e300, 5]}]}]})");
  Object* o = Layouts::Instantiate("Prefabs/UI/Huge");
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->GetComponent<Panel>()->depth, 0);
  auto* pic = o->Find("Pic")->GetComponent<Sprite>();
  EXPECT_EQ(pic->depth, 0);
  EXPECT_EQ(pic->alpha, 1.f);
  EXPECT_EQ(pic->size.x, 1e30f);
  EXPECT_TRUE(std::isfinite(o->Find("Tex")->GetComponent<Texture>()->size.x));
  // Four values are refused: the panel's depth, the sprite's depth and alpha, and the texture's
  // width.
  EXPECT_GE(LogCount("out of range"), 4);
  ui->DrawNow();  // ends

  // The same 1e300 that a widget property merely refuses is fatal in a position, since the tree
  // itself needs that value.
  Write("Prefabs/UI/Pos", R"({"name": "Pos", "children": [{"name": "A", "pos": [1e300, 0]}]})");
  EXPECT_EQ(Layouts::Instantiate("Prefabs/UI/Pos"), nullptr);
  EXPECT_EQ(LogCount("Layout Prefabs/UI/Pos is broken"), 1);

  Write("Prefabs/UI/Loop", R"({"name": "Loop", "children": [{"template": "Prefabs/UI/Loop", "name": "Again"},
      {"template": "Prefabs/UI/Loop", "name": "More"}, {"name": "Leaf"}]})");
  Object* loop = Layouts::Instantiate("Prefabs/UI/Loop");
  ASSERT_NE(loop, nullptr);
  EXPECT_NE(loop->Find("Leaf"), nullptr);
  // The including node is dropped at the first repeat, while its plain sibling Leaf is still
  // built.
  EXPECT_EQ(loop->Find("Again"), nullptr);
  EXPECT_GE(LogCount("includes itself"), 1);

  // A tree nested far deeper than any screen: built to a sane depth, the rest left out.
  std::string deep;
  // Each pass opens one object and its children array; after the innermost empty object, the
  // second loop closes them in the same number.
  for (int i = 0; i < 200000; ++i) deep += R"({"name": "D", "children": [)";
  deep += "{}";
  for (int i = 0; i < 200000; ++i) deep += "]}";
  Write("Prefabs/UI/Deep", deep);
  Object* d = Layouts::Instantiate("Prefabs/UI/Deep");
  ASSERT_NE(d, nullptr);
  EXPECT_NE(d->Find("D/D/D/D"), nullptr);
  EXPECT_EQ(LogCount("nested too deep"), 1);
  // Taking the deep tree down and running a frame afterwards must end normally too.
  d->Destroy();
  engine.RunFrame();
}

TEST_F(LayoutTest, LaterCallbacksResolveReferencesBeforeAwake) {
  struct Holder : Component {
    // Set by the Later callback, not by the factory, because the label does not exist yet when the
    // factory runs.
    Weak<Label> target;
    bool sawTargetInAwake = false;
    void Awake() override { sawTargetInAwake = static_cast<bool>(target); }
  };
  Layouts::RegisterComponent("Holder", [](Object& o, const json& j, LayoutContext& ctx) -> Component* {
    auto* h = o.AddComponent<Holder>();
    std::string path = j.value("target", "");
    // The path is copied because the factory's local is gone when the callback runs; the context
    // is held by reference, so it must outlive the callbacks. The search starts at the tree's
    // root, not at the holder.
    ctx.Later([h, path, &ctx] {
      if (Object* t = ctx.root->Find(path)) h->target = t->GetComponent<Label>();
    });
    return h;
  });
  // The referenced object comes after the holder in the tree.
  json doc = json::parse(R"({"name": "P", "components": [{"type": "Holder", "target": "Deep/Text"}],
                             "children": [{"name": "Deep", "children": [{"name": "Text",
                               "components": [{"type": "Label", "text": "hi"}]}]}]})");
  // Builds from a parsed document, so no template file is needed.
  Object* p = Layouts::InstantiateJson(doc);
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(p->GetComponent<Holder>()->sawTargetInAwake);
}

}  // namespace
