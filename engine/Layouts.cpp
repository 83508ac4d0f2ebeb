/*
 * Turns JSON layout templates into trees of Objects with components. Instantiate fetches a parsed
 * template from a process-wide cache, and InstantiateJson creates an inactive root and lets a
 * Builder walk the JSON recursively: transform, components through the factory registry, then
 * children. A node may name another template, which is built first and then overlaid with the
 * node's own values. Queued follow-up calls run once the tree is complete, and the root's active
 * flag is set last. A bad component or property is logged and passed over, while a bad transform
 * value discards the whole layout.
 */
#include "engine/Layouts.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <stdexcept>
#include <type_traits>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/UIEvents.h"
#include "engine/Widgets.h"

namespace eng {

using nlohmann::json;

namespace {

// Declared ahead because Builder looks factories up, while the built-in factories are defined
// after it.
std::map<std::string, ComponentFactory>& Registry();

struct TemplateCache {
  // std::less<> lets find take a string_view without building a string. A null value is a
  // remembered failure, not an absent entry.
  std::map<std::string, std::shared_ptr<json>, std::less<>> docs;
};
TemplateCache& Cache() {
  static TemplateCache c;
  return c;
}

// Returns the shared parsed document, or null after a failure. The failure is cached too, so a
// missing or broken template is logged on its first request and stays null until ClearCache, even
// if the resource appears meanwhile.
std::shared_ptr<json> LoadTemplate(std::string_view path) {
  auto& docs = Cache().docs;
  if (auto it = docs.find(path); it != docs.end()) return it->second;
  std::shared_ptr<json> doc;
  const std::string res = "layouts/" + std::string(path);
  if (auto text = Resources::LoadText(res)) {
    // The flags turn parse exceptions off, so bad text gives a discarded value to test for, and
    // let templates contain comments.
    json j = json::parse(*text, nullptr, false, true);
    if (j.is_discarded() || !j.is_object()) LogError("Broken layout template ", path, ": not a JSON object");
    else doc = std::make_shared<json>(std::move(j));
  } else {
    LogError("Missing layout template: ", path);
  }
  docs.emplace(std::string(path), doc);
  return doc;
}

// A number of a transform: a value of the wrong kind or beyond float range makes the template
// unusable (thrown, caught where the template is built).
float Coord(const json& v) {
  const double d = v.get<double>();
  // Written as a negated comparison so that NaN, which fails every comparison, is refused along
  // with values too large for a float.
  if (!(std::fabs(d) <= static_cast<double>(std::numeric_limits<float>::max())))
    throw std::range_error("number " + v.dump() + " out of range");
  return static_cast<float>(d);
}

// A name that is absent or not a string yields the fallback without a message. Calls are nested to
// give an order of preference.
std::string NameOf(const json& n, const std::string& fallback) {
  auto it = n.find("name");
  return it != n.end() && it->is_string() ? it->get<std::string>() : fallback;
}

// Writes just the parts that are present, so it can run twice on one object: first with the
// template's values, then with those of the node using it. The third number is optional but not
// inherited: a "pos" of [10, 20] laid over a template's [1, 2, 5] gives (10, 20, 0).
void ApplyTransform(const json& n, Object& o) {
  if (auto it = n.find("pos"); it != n.end() && it->is_array() && it->size() >= 2) {
    o.localPosition = {Coord(it->at(0)), Coord(it->at(1)), it->size() > 2 ? Coord(it->at(2)) : 0.f};
  }
  if (auto it = n.find("scale"); it != n.end()) {
    if (it->is_number()) {
      // A single number scales x and y and leaves z at 1, so 2 becomes (2, 2, 1).
      float s = Coord(*it);
      o.localScale = {s, s, 1};
    } else if (it->is_array() && it->size() >= 2) {
      o.localScale = {Coord(it->at(0)), Coord(it->at(1)), it->size() > 2 ? Coord(it->at(2)) : 1.f};
    }
  }
  if (auto it = n.find("rot"); it != n.end() && it->is_number()) o.localRotation = Coord(*it);
}

// State of one InstantiateJson call. The counters and the expanding stack are not restored when an
// exception passes through, so a Builder must not be used again after one.
struct Builder {
  LayoutContext& ctx;
  int nesting = 0;
  std::vector<std::string> expanding;  // the templates being built, outermost first
  int depth = 0;                       // objects between the root and the node being built
  bool tooDeepLogged = false;

  // Each component is handled on its own: an entry without a type, an unregistered type or a
  // throwing factory is logged and the loop goes on. Components are made in list order.
  void AddComponents(const json& n, Object& o) {
    auto it = n.find("components");
    if (it == n.end()) return;
    if (!it->is_array()) {
      LogError("Layout ", ctx.templatePath, ": \"components\" of ", o.Name(), " is not a list");
      return;
    }
    for (const json& c : *it) {
      if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
        LogError("Layout ", ctx.templatePath, ": a component of ", o.Name(), " has no type");
        continue;
      }
      const std::string type = c["type"].get<std::string>();
      auto f = Registry().find(type);
      if (f == Registry().end()) {
        // Logged once per message, since a template built many times would otherwise repeat the
        // same warning.
        LogOnce(LogLevel::Warning, "Layout component type not registered: " + type);
        continue;
      }
      try {
        Component* made = f->second(o, c, ctx);
        // A factory may return null, in which case there is nothing to apply "enabled" to.
        if (made) {
          bool enabled = true;
          Layouts::Read(c, "enabled", enabled);
          if (!enabled) made->SetEnabled(false);
        }
      } catch (const std::exception& e) {
        LogError("Layout ", ctx.templatePath, ": component ", type, " of ", o.Name(), ": ", e.what());
      }
    }
  }

  // Builds node n as object o's content (name/transform already set by the caller).
  void Fill(const json& n, Object& o) {
    ApplyTransform(n, o);
    AddComponents(n, o);
    if (auto it = n.find("children"); it != n.end() && it->is_array()) {
      for (const json& ch : *it) {
        if (!ch.is_object()) continue;
        Node(ch, &o);
      }
    }
    // Runs after the children are in place. The root is skipped because InstantiateJson keeps it
    // inactive until the queued calls have run and then sets its flag itself.
    if (auto it = n.find("active"); it != n.end() && it->is_boolean() && !it->get<bool>() && &o != ctx.root)
      o.SetActive(false);
  }

  // Far deeper than any screen: the tree (and everything that walks it) would run out of stack.
  static constexpr int kMaxDepth = 256;

  // Guards the recursion for plain and template nodes alike. The root's children enter with depth
  // 0, so 256 levels below the root are built and the 257th is left out. The message appears once
  // per layout, however many branches are cut, and siblings are still built.
  Object* Node(const json& n, Object* parent) {
    if (depth >= kMaxDepth) {
      if (!tooDeepLogged) LogError("Layout ", ctx.templatePath, ": objects nested too deep under ", parent->Path(), "; left out");
      tooDeepLogged = true;
      return nullptr;
    }
    ++depth;
    Object* o = BuildNode(n, parent);
    --depth;
    return o;
  }

  Object* BuildNode(const json& n, Object* parent) {
    if (auto t = n.find("template"); t != n.end() && t->is_string()) {
      // Bounds chains of different templates, which the self-inclusion test below cannot catch.
      // Values 0 to 16 pass, so a plain root allows 17 templates inside one another.
      if (nesting > 16) {
        LogError("Layout ", ctx.templatePath, ": templates nested too deep at ", t->get<std::string>());
        return nullptr;
      }
      const std::string path = t->get<std::string>();
      // Looks just at the templates currently open. Two siblings may use the same template, since
      // its path is popped once it is filled.
      if (std::find(expanding.begin(), expanding.end(), path) != expanding.end()) {
        LogError("Layout ", ctx.templatePath, ": template ", path, " includes itself; left out");
        return nullptr;
      }
      auto doc = LoadTemplate(path);
      if (!doc) return nullptr;
      // The node's name wins, then the template's, then "Object".
      const std::string name = NameOf(n, NameOf(*doc, "Object"));
      Object* o = Object::Create(name, parent);
      ++nesting;
      expanding.push_back(path);
      Fill(*doc, *o);
      expanding.pop_back();
      --nesting;
      // The node's own transform, components and children go over the template's.
      ApplyTransform(n, *o);
      AddComponents(n, *o);
      if (auto it = n.find("children"); it != n.end() && it->is_array())
        for (const json& ch : *it)
          if (ch.is_object()) Node(ch, o);
      // The node's flag overrides the template's. With false in the template and true in the node,
      // Fill switches the object off and this switches it on again, after the node's own children
      // and components were added.
      bool active = (*doc).value("active", true);
      if (auto a = n.find("active"); a != n.end() && a->is_boolean()) active = a->get<bool>();
      o->SetActive(active);
      return o;
    }
    const std::string name = NameOf(n, "Object");
    Object* o = Object::Create(name, parent);
    Fill(n, *o);
    return o;
  }
};

// Built-in types are entered on first use, whichever function asks first. RegisterComponent also
// comes through here, so a factory registered under a built-in name replaces the built-in instead
// of being overwritten later.
std::map<std::string, ComponentFactory>& Registry() {
  static std::map<std::string, ComponentFactory> r;
  static bool init = false;
  if (!init) {
    init = true;
    r["Panel"] = [](Object& o, const json& j, LayoutContext&) -> Component* {
      auto* p = o.AddComponent<Panel>();
      Layouts::Read(j, "depth", p->depth);
      Layouts::Read(j, "sortingOrder", p->sortingOrder);
      Layouts::Read(j, "useSortingOrder", p->useSortingOrder);
      Layouts::Read(j, "alpha", p->alpha);
      Layouts::Read(j, "clipping", p->clipping);
      // Giving a clip area implies clipping, and reading "clipping" again afterwards lets an
      // explicit false still win. A clip without a size gets 720 by 1280.
      if (j.contains("clip")) {
        Vec2 c, s{720, 1280};
        const json& cl = j["clip"];
        Layouts::Read(cl, "center", c);
        Layouts::Read(cl, "size", s);
        p->clipRect = Rect::FromCenter(c, s);
        p->clipping = true;
        Layouts::Read(j, "clipping", p->clipping);
      }
      Layouts::Read(j, "clipOffset", p->clipOffset);
      return p;
    };
    r["Label"] = [](Object& o, const json& j, LayoutContext&) -> Component* {
      auto* l = o.AddComponent<Label>();
      Layouts::ReadWidget(j, *l);
      std::string text;
      Layouts::Read(j, "text", text);
      // Set even when the key is absent, so the label then gets an empty text.
      l->SetText(text);
      Layouts::Read(j, "fontSize", l->fontSize);
      Layouts::Read(j, "bold", l->bold);
      std::string align;
      Layouts::Read(j, "align", align);
      if (align == "left") l->alignment = TextAlign::Left;
      else if (align == "right") l->alignment = TextAlign::Right;
      else if (align == "center" || align.empty()) l->alignment = TextAlign::Center;
      else LogWarning("Layout: unknown label align \"", align, "\"");
      Layouts::Read(j, "width", l->width);
      Layouts::Read(j, "wrap", l->wrap);
      Layouts::Read(j, "lineSpacing", l->lineSpacing);
      Layouts::Read(j, "markup", l->markup);
      std::string effect;
      Layouts::Read(j, "effect", effect);
      if (effect == "shadow") l->effect = TextEffect::Shadow;
      else if (effect == "outline") l->effect = TextEffect::Outline;
      else if (!effect.empty() && effect != "none") LogWarning("Layout: unknown label effect \"", effect, "\"");
      Layouts::Read(j, "effectColor", l->effectColor);
      Layouts::Read(j, "effectDistance", l->effectDistance);
      return l;
    };
    r["Sprite"] = [](Object& o, const json& j, LayoutContext&) -> Component* {
      auto* s = o.AddComponent<Sprite>();
      Layouts::ReadWidget(j, *s);
      std::string name;
      Layouts::Read(j, "sprite", name);
      s->SetSpriteName(name);
      std::string mode;
      Layouts::Read(j, "mode", mode);
      if (mode == "sliced") s->type = SpriteType::Sliced;
      else if (mode == "filled") s->type = SpriteType::Filled;
      else if (!mode.empty() && mode != "simple") LogWarning("Layout: unknown sprite mode \"", mode, "\"");
      std::string dir;
      Layouts::Read(j, "fillDirection", dir);
      // Any other word leaves the component's default direction, without a warning.
      if (dir == "vertical") s->fillDirection = FillDirection::Vertical;
      else if (dir == "radial") s->fillDirection = FillDirection::Radial360;
      Layouts::Read(j, "fillAmount", s->fillAmount);
      Layouts::Read(j, "fillInvert", s->fillInvert);
      Layouts::Read(j, "flipX", s->flipX);
      Layouts::Read(j, "flipY", s->flipY);
      // Used only with exactly four entries. An entry that cannot convert to a number throws,
      // which AddComponents catches and logs.
      if (auto b = j.find("border"); b != j.end() && b->is_array() && b->size() == 4)
        for (int i = 0; i < 4; ++i) s->border[i] = b->at(i).get<float>();
      // A size in the template stands as given. This must stay after SetSpriteName, so that the
      // sprite is already chosen when it is asked to size itself.
      if (!j.contains("size")) s->MakePixelPerfect();
      return s;
    };
    r["Texture"] = [](Object& o, const json& j, LayoutContext&) -> Component* {
      auto* t = o.AddComponent<Texture>();
      Layouts::ReadWidget(j, *t);
      std::string path;
      Layouts::Read(j, "path", path);
      t->SetPath(path);
      Layouts::Read(j, "flipX", t->flipX);
      Layouts::Read(j, "flipY", t->flipY);
      return t;
    };
    r["BoxCollider"] = [](Object& o, const json& j, LayoutContext&) -> Component* {
      auto* c = o.AddComponent<BoxCollider>();
      // An explicit size would be pointless if it were recomputed, so it turns autoSize off; an
      // "autoSize" key read next has the last word.
      if (j.contains("size")) c->autoSize = false;
      Layouts::Read(j, "autoSize", c->autoSize);
      Layouts::Read(j, "center", c->center);
      Layouts::Read(j, "size", c->size);
      Layouts::Read(j, "depth", c->depth);
      return c;
    };
    r["UIEventListener"] = [](Object& o, const json&, LayoutContext&) -> Component* {
      return UIEventListener::Get(&o);
    };
  }
  return r;
}

}  // namespace

void Layouts::RegisterComponent(const std::string& type, ComponentFactory factory) {
  Registry()[type] = std::move(factory);
}
bool Layouts::HasComponent(const std::string& type) { return Registry().count(type) > 0; }

// Builds in progress hold their documents by shared_ptr and are not disturbed. Later requests read
// the resources again, including those that failed before.
void Layouts::ClearCache() { Cache().docs.clear(); }

Object* Layouts::InstantiateJson(const json& root, Object* parent, std::string_view name) {
  if (!root.is_object()) {
    LogError("Layout ", name, " is not a JSON object");
    return nullptr;
  }
  LayoutContext ctx;
  // Stays the outermost layout's name during the whole build, so messages about nested templates
  // name this layout too.
  ctx.templatePath = std::string(name);
  // Built inactive so that Awake runs only once every property is in place.
  const std::string rootName = NameOf(root, std::string(name));
  Object* o = Object::Create(rootName, parent);
  o->SetActive(false);
  ctx.root = o;
  Builder b{ctx, 0, {}, 0, false};
  // The layout counts as open from the start, so a nested node that names it again is refused.
  b.expanding.push_back(std::string(name));
  try {
    // The root follows the same overlay order as BuildNode, but its object already exists, so the
    // template is filled into it and supplies the name only if the root has none. If the template
    // is missing or is the layout itself, the root's own content is still built.
    if (auto t = root.find("template"); t != root.end() && t->is_string()) {
      const std::string path = t->get<std::string>();
      auto doc = path == name ? nullptr : LoadTemplate(path);
      if (path == name) LogError("Layout ", name, ": template ", path, " includes itself; left out");
      if (doc) {
        if (!root.contains("name")) o->SetName(NameOf(*doc, o->Name()));
        b.nesting = 1;
        b.expanding.push_back(path);
        b.Fill(*doc, *o);
        b.expanding.pop_back();
        b.nesting = 0;
      }
      ApplyTransform(root, *o);
      b.AddComponents(root, *o);
      if (auto it = root.find("children"); it != root.end() && it->is_array())
        for (const json& ch : *it)
          if (ch.is_object()) b.Node(ch, o);
    } else {
      b.Fill(root, *o);
    }
    // Queued work runs when all objects exist but the root is still inactive, so it can refer to
    // nodes built later than the one that queued it. An exception here also discards the layout.
    for (size_t i = 0; i < ctx.later.size(); ++i) ctx.later[i]();
  } catch (const std::exception& e) {
    // A value of the wrong kind in a transform or a name: the template is unusable.
    LogError("Layout ", name, " is broken: ", e.what());
    o->Destroy();
    return nullptr;
  }
  auto active = root.find("active");
  // Only an explicit false keeps the root inactive; a missing flag or one of another type means
  // active.
  o->SetActive(active == root.end() || !active->is_boolean() || active->get<bool>());
  return o;
}

Object* Layouts::Instantiate(std::string_view path, Object* parent) {
  auto doc = LoadTemplate(path);
  if (!doc) return nullptr;
  return InstantiateJson(*doc, parent, path);
}

// ----- Property readers ---------------------------------------------------------------------

namespace {
// For types that need no range check. The predicate is tested before get, so a wrong type gives a
// warning and leaves v alone instead of throwing.
template <class T>
void ReadAs(const json& j, const char* key, T& v, bool (json::*check)() const noexcept) {
  auto it = j.find(key);
  if (it == j.end()) return;
  if (!((*it).*check)()) {
    LogWarning("Layout: property \"", key, "\" has the wrong type; kept ", v);
    return;
  }
  v = it->get<T>();
}

// A number within what T holds (a conversion beyond it is undefined).
template <class T>
bool InRange(const json& n, T& out) {
  const double d = n.get<double>();
  if (!(d >= static_cast<double>(std::numeric_limits<T>::lowest()) &&
        d <= static_cast<double>(std::numeric_limits<T>::max())))
    return false;
  // Integers drop the fraction, so 2.7 is read as 2. The range test has to come first, and on
  // failure out is left untouched.
  if constexpr (std::is_integral_v<T>) out = static_cast<T>(n.get<long long>());
  else out = static_cast<T>(d);
  return true;
}

// An absent key is silent, while a wrong type or an out-of-range number is logged. In all three
// cases v keeps its value, so callers set their default beforehand.
template <class T>
void ReadNumber(const json& j, const char* key, T& v) {
  auto it = j.find(key);
  if (it == j.end()) return;
  if (!it->is_number()) {
    LogWarning("Layout: property \"", key, "\" has the wrong type; kept ", v);
  } else if (!InRange(*it, v)) {
    LogWarning("Layout: property \"", key, "\" is out of range (", it->dump(), "); kept ", v);
  }
}
}  // namespace

void Layouts::Read(const json& j, const char* key, float& v) { ReadNumber(j, key, v); }
void Layouts::Read(const json& j, const char* key, int& v) { ReadNumber(j, key, v); }
void Layouts::Read(const json& j, const char* key, bool& v) { ReadAs(j, key, v, &json::is_boolean); }
void Layouts::Read(const json& j, const char* key, std::string& v) { ReadAs(j, key, v, &json::is_string); }
// Accepts [x, y] or one number for both, so 40 gives (40, 40). Both parts go through temporaries,
// so v never ends up with one new and one old coordinate.
void Layouts::Read(const json& j, const char* key, Vec2& v) {
  auto it = j.find(key);
  if (it == j.end()) return;
  float x = 0, y = 0;
  if (it->is_array() && it->size() == 2 && it->at(0).is_number() && it->at(1).is_number()) {
    if (InRange(it->at(0), x) && InRange(it->at(1), y)) v = {x, y};
    else LogWarning("Layout: property \"", key, "\" is out of range (", it->dump(), "); ignored");
  } else if (it->is_number()) {
    if (InRange(*it, x)) v = {x, x};
    else LogWarning("Layout: property \"", key, "\" is out of range (", it->dump(), "); ignored");
  } else {
    LogWarning("Layout: property \"", key, "\" is not [x, y]; ignored");
  }
}

// Takes six or eight hex digits with an optional leading #, or three or four numbers used as they
// stand. out is written only on success, which lets Read keep the old colour.
bool Layouts::ParseColor(const json& j, Color& out) {
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    if (!s.empty() && s[0] == '#') s = s.substr(1);
    if (s.size() != 6 && s.size() != 8) return false;
    unsigned long v = 0;
    for (char c : s) {
      int h = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
      if (h < 0) return false;
      v = v * 16 + static_cast<unsigned long>(h);
    }
    if (s.size() == 6) out = Color::FromRGB(static_cast<uint32_t>(v));
    else out = Color::FromRGB(static_cast<uint32_t>(v >> 8), (v & 0xff) / 255.f);
    return true;
  }
  if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
    for (auto& x : j)
      if (!x.is_number()) return false;
    out = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j.size() == 4 ? j[3].get<float>() : 1.f};
    return true;
  }
  return false;
}

void Layouts::Read(const json& j, const char* key, Color& v) {
  auto it = j.find(key);
  if (it == j.end()) return;
  if (!ParseColor(*it, v)) LogWarning("Layout: property \"", key, "\" is not a colour; ignored");
}

// Shared by the label, sprite and texture factories. Keys that are absent keep the widget's
// defaults, and "alpha" goes to a field separate from the colour's own alpha.
void Layouts::ReadWidget(const json& j, Widget& w) {
  Read(j, "size", w.size);
  Read(j, "pivot", w.pivot);
  Read(j, "color", w.color);
  Read(j, "alpha", w.alpha);
  Read(j, "depth", w.depth);
}

}  // namespace eng
