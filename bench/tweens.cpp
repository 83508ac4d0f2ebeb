// Cost of a frame with a full tween pool (the title screen asks room for 700) and of a scroll
// view list being dragged: the motion under a busy board and the lobby's long lists.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/Engine.h"
#include "engine/Lists.h"
#include "engine/Tween.h"

namespace {

void BM_TweenFrame(benchmark::State& state) {
  eng::Engine engine{eng::EngineConfig{true, true}};
  engine.RegisterScene("B", [](eng::Scene&) {});
  engine.LoadSceneNow("B");
  eng::SetTweenPoolSize(700);
  const int n = static_cast<int>(state.range(0));
  eng::Object* root = eng::Object::Create("root");
  for (int i = 0; i < n; ++i) {
    eng::Object* o = root->CreateChild("b");
    eng::Tweens::MoveLocal(o, {5, 5, 0}, 0.7f).SetEase(eng::Ease::OutBack).SetLoops(-1, eng::LoopType::PingPong);
  }
  for (auto _ : state) engine.RunFrame();
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_TweenFrame)->Arg(100)->Arg(700);

void BM_ScrollDrag(benchmark::State& state) {
  eng::Engine engine{eng::EngineConfig{true, true}};
  engine.RegisterScene("B", [](eng::Scene&) {});
  engine.LoadSceneNow("B");
  eng::Object* list = eng::Object::Create("List");
  auto* view = list->AddComponent<eng::ScrollView>();
  view->viewSize = {600, 800};
  view->itemSize = 100;
  view->createCell = [](eng::Object* content) { return content->CreateChild("Row"); };
  int bound = 0;
  view->bindCell = [&](eng::Object* cell, int index) {
    cell->SetName("Row" + std::to_string(index));
    ++bound;
  };
  view->SetItemCount(static_cast<int>(state.range(0)));
  float dir = 37;
  for (auto _ : state) {
    view->OnDrag(nullptr, {0, dir});
    if (view->Offset() >= view->MaxOffset() || view->Offset() <= 0) dir = -dir;
    engine.RunFrame();
  }
  benchmark::DoNotOptimize(bound);
}
BENCHMARK(BM_ScrollDrag)->Arg(200)->Arg(5000);

}  // namespace

BENCHMARK_MAIN();
