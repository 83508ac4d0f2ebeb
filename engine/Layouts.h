#pragma once
// Layout templates: JSON object trees under content/layouts/ (built into assets/layouts/), made
// into objects with Layouts::Instantiate("Prefabs/UI/MsgPopup", parent).
//
// A node:
//   { "name": "BtnOK", "active": true, "pos": [x, y] or [x, y, z], "scale": [sx, sy],
//     "rot": degrees,
//     "components": [ { "type": "Sprite", ...properties... }, { "type": "BoxCollider" } ],
//     "children": [ ...nodes... ] }
// or a nested template (its root takes the node's name/transform/active when given, and the
// node's components and children are added to it):
//   { "template": "Prefabs/UI/Common/Button", "name": "BtnYes", "pos": [120, -150] }
// The file itself is a node (the root). Unknown component types log once and are skipped.
#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/Object.h"

namespace eng {

// Handed to component factories while a template is being built.
struct LayoutContext {
  Object* root = nullptr;      // the root of the template being instantiated
  std::string templatePath;    // for log lines
  // Runs fn after the whole tree (with nested templates) is built and before it is activated:
  // the place to resolve references to other objects by path (root->Find("Popup/Title")).
  void Later(std::function<void()> fn) { later.push_back(std::move(fn)); }
  std::vector<std::function<void()>> later;
};

// Creates a component on `obj` from its JSON properties; returns it (null: nothing made).
using ComponentFactory = std::function<Component*(Object& obj, const nlohmann::json& props, LayoutContext& ctx)>;

class Layouts {
 public:
  // Component types by the "type" name used in templates. The engine registers its widgets
  // ("Widget" types Label, Sprite, Texture, Panel, BoxCollider, UIEventListener); tweens and game
  // code register their own ("TweenAlpha", "MsgPopupUI", ...). Registering a name again
  // replaces the factory.
  static void RegisterComponent(const std::string& type, ComponentFactory factory);
  static bool HasComponent(const std::string& type);

  // Builds the template at resource path "layouts/<path>" under parent (null: a root of the
  // active scene). The tree is built inactive, components get their properties, the Later
  // callbacks run, and then the root takes its template active flag (Awake runs then, with every
  // property in place). Null (and logged) when the template is missing or broken.
  static Object* Instantiate(std::string_view path, Object* parent = nullptr);
  // The same from a JSON text (tests, code-made templates).
  static Object* InstantiateJson(const nlohmann::json& root, Object* parent = nullptr,
                                 std::string_view name = "(inline)");
  static void ClearCache();

  // Helpers for factories: read a property when present (wrong types log and keep the value).
  static void Read(const nlohmann::json& j, const char* key, float& v);
  static void Read(const nlohmann::json& j, const char* key, int& v);
  static void Read(const nlohmann::json& j, const char* key, bool& v);
  static void Read(const nlohmann::json& j, const char* key, std::string& v);
  static void Read(const nlohmann::json& j, const char* key, Vec2& v);
  // Colours: "#rrggbb", "#rrggbbaa" or [r, g, b(, a)] in 0..1.
  static void Read(const nlohmann::json& j, const char* key, Color& v);
  static bool ParseColor(const nlohmann::json& j, Color& out);
  // The widget base properties: size, pivot, color, alpha, depth.
  static void ReadWidget(const nlohmann::json& j, class Widget& w);
};

}  // namespace eng
