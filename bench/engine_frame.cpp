// Cost of one engine frame with many live components, routines and delayed calls: the frame
// machinery under everything the game adds on top.
#include <benchmark/benchmark.h>

#include "engine/Engine.h"

namespace {

struct Ticker : eng::Component {
  float acc = 0;
  void Update() override { acc += static_cast<float>(eng::Time::deltaTime()); }
};

eng::Routine Loop(eng::Component*) {
  for (;;) co_await eng::WaitForSeconds(0.05);
}

void BM_EngineFrame(benchmark::State& state) {
  eng::Engine engine{eng::EngineConfig{true, true}};
  engine.RegisterScene("B", [](eng::Scene&) {});
  engine.LoadSceneNow("B");
  const int n = static_cast<int>(state.range(0));
  eng::Object* root = eng::Object::Create("root");
  for (int i = 0; i < n; ++i) {
    auto* t = root->CreateChild("t")->AddComponent<Ticker>();
    t->StartRoutine(Loop(t));
  }
  for (auto _ : state) {
    engine.RunFrame();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EngineFrame)->Arg(100)->Arg(400)->Arg(1000);

}  // namespace

BENCHMARK_MAIN();
