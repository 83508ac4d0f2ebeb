// Cost of the sound player's one-shot requests: a busy frame of a cascade asks for many effects
// of a few keys, and the player hands them to its 30 sources on the next frame.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "data/SoundManager.h"
#include "engine/Audio.h"
#include "engine/Engine.h"

namespace {

void BM_SoundRequestsPerFrame(benchmark::State& state) {
  eng::Engine engine{eng::EngineConfig{true, true}};
  engine.RegisterScene("S", [](eng::Scene&) {});
  engine.LoadSceneNow("S");
  SoundManager* sm = SoundManager::Instance();
  std::vector<std::string> keys;
  for (int i = 0; i < 20; ++i) {
    keys.push_back("Effect_Bench" + std::to_string(i));
    auto clip = eng::AudioClip::FromSamples(keys.back(), std::vector<int16_t>(4410), 1, 44100);  // 0.1 s
    sm->test_Clips[keys.back()] = clip;
    sm->testSoundCount[keys.back()] = 0;
    sm->audioKey.push_back(keys.back());
  }
  const int requests = static_cast<int>(state.range(0));
  for (auto _ : state) {
    for (int i = 0; i < requests; ++i) sm->PlayerEffectOneShot(keys[i % keys.size()], 1.f);
    engine.RunFrame();
  }
  state.SetItemsProcessed(state.iterations() * requests);
}
BENCHMARK(BM_SoundRequestsPerFrame)->Arg(10)->Arg(60)->Arg(200);

}  // namespace

BENCHMARK_MAIN();
