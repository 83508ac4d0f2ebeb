// Cost of drawing a busy screen: a few hundred sprites (simple, sliced, filled) and labels,
// off screen with SDL's software renderer (a slower target than any window's GPU renderer).
// BM_UICollect measures the draw-list walk alone; BM_UIDraw the whole frame's drawing.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/Art.h"
#include "engine/Engine.h"
#include "engine/UI.h"
#include "engine/Widgets.h"

namespace {

void BuildScreen(int sprites, int labels) {
  eng::Atlas::Clear();
  nlohmann::json doc = nlohmann::json::parse(R"({"sprites": {
    "Cell": {"size": [72, 72], "border": [16, 16, 16, 16],
             "layers": [{"shape": "roundrect", "radius": 14, "fill": "#3a9ad6", "gloss": true}]},
    "Gem": {"size": [64, 64], "layers": [{"shape": "gem", "fill": "#e04040", "outline": {"color": "#802020", "width": 3}}]}}})");
  eng::Atlas::AddRecipes(doc, "bench");
  eng::Object* root = eng::Object::Create("Screen");
  root->AddComponent<eng::Panel>();
  for (int i = 0; i < sprites; ++i) {
    eng::Object* o = root->CreateChild("S" + std::to_string(i));
    o->localPosition = {-320.f + (i % 9) * 76.f, -600.f + (i / 9 % 16) * 76.f, 0};
    auto* s = o->AddComponent<eng::Sprite>();
    s->SetSpriteName(i % 3 ? "Gem" : "Cell");
    s->size = {72, 72};
    s->depth = i % 4;
    if (i % 7 == 0) s->type = eng::SpriteType::Sliced;
    if (i % 11 == 0) {
      s->type = eng::SpriteType::Filled;
      s->fillDirection = eng::FillDirection::Radial360;
      s->fillAmount = 0.7f;
    }
  }
  for (int i = 0; i < labels; ++i) {
    eng::Object* o = root->CreateChild("L" + std::to_string(i));
    o->localPosition = {-300.f + (i % 5) * 150.f, -600.f + (i / 5) * 40.f, 0};
    auto* l = o->AddComponent<eng::Label>();
    l->fontSize = 24;
    l->depth = 10;
    l->SetText("Score [ffd040]" + std::to_string(i * 37) + "[-]");
  }
}

void BM_UIDraw(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  eng::Engine engine{eng::EngineConfig{true, true}};
  engine.RegisterScene("B", [](eng::Scene&) {});
  engine.LoadSceneNow("B");
  eng::UISystem ui(engine);
  BuildScreen(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  ui.DrawNow();  // atlas packing, text printing and texture uploads happen once
  for (auto _ : state) ui.DrawNow();
  state.counters["draw_calls"] = ui.GetRenderer().DrawCalls();
  state.counters["widgets"] = ui.LastWidgetCount();
}
BENCHMARK(BM_UIDraw)->Args({0, 0})->Args({300, 0})->Args({300, 100})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
