/*
 * Shows a smoothed frame-time label, runs a test roulette wheel and answers the debug facade's few
 * live calls. ShowDebugOverlay registers the layout types and then instantiates the overlay, whose
 * FPSDisplay finds its label in Awake, hooks the panel button in Start and refreshes the text in
 * Update. The wheel runs on its own: RollRoulette starts a routine that spins the plate down and
 * then hands over to PickResult.
 */
#include "core/DebugTools.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include <nlohmann/json.hpp>

#include "core/GameManager.h"
#include "core/PopupLayoutTypes.h"
#include "engine/Layouts.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/UIEvents.h"
#include "engine/Widgets.h"

// ---- Debugtt --------------------------------------------------------------------------------

namespace {
bool gDebugRun = false;
}

bool Debugtt::developerConsoleVisible = false;
bool Debugtt::isDebugBuild() { return gDebugRun; }
void Debugtt::SetDebugRun(bool on) { gDebugRun = on; }
void Debugtt::Break() {
  if (gDebugRun) eng::LogInfo("Debug break (no debugger here)");
}
void Debugtt::DebugBreak() { Break(); }
void Debugtt::ClearDeveloperConsole() {}

// ---- FPSDisplay -----------------------------------------------------------------------------

std::string FPSDisplay::Text(float dt) {
  char buf[64];
  // A zero frame time prints 0 fps instead of dividing by zero.
  std::snprintf(buf, sizeof buf, "%.1f ms (%.0f fps)", dt * 1000.0, dt > 0 ? 1.0 / dt : 0.0);
  return buf;
}

void FPSDisplay::Awake() {
  // Without the child label the reference stays empty and Update only keeps the average going.
  if (eng::Object* l = GetObject()->Find("FPS_Label")) FBS_Label = l->GetComponent<eng::Label>();
}

void FPSDisplay::Start() {
  // The test panel's button beside the label.
  if (eng::Object* b = GetObject()->Find("BtnDev"))
    eng::UIEventListener::Get(b)->onClick = [](eng::Object*) {
      // With no game manager alive, a click does nothing.
      if (GameManager::Exists()) GameManager::Instance()->ShowEpController();
    };
}

void FPSDisplay::Update() {
  // Each frame closes a tenth of the gap to the newest frame time, so single spikes barely show.
  // The average starts at 0 and needs about 22 steady frames to reach 90% of the real value.
  // Unscaled time keeps slow motion or a pause out of the reading.
  deltaTime += (static_cast<float>(eng::Time::unscaledDeltaTime()) - deltaTime) * 0.1f;
  if (eng::Label* l = FBS_Label.get()) l->SetText(Text(deltaTime));
}

// ---- TestRoulette ---------------------------------------------------------------------------

void TestRoulette::RollRoulette() {
  // A roll in progress ignores further requests until PickResult clears isStart.
  if (isStart) return;
  StartRoutine(Co_Roll(), "Co_Roll");
}

eng::Routine TestRoulette::Co_Roll() {
  isStart = true;
  co_await eng::WaitForSeconds(2);
  float speed = eng::Random::Presentation().Range(1.f, 6.f) * 100.f;
  while (speed > 0.01f) {
    // The speed decays exponentially towards 0, from a start between 100 and 600. The cap of 1
    // stops a frame longer than half a second from pushing the speed below zero.
    speed += (0.f - speed) * std::min(1.f, 2.f * static_cast<float>(eng::Time::deltaTime()));
    if (eng::Object* plate = RoulettePlate.get()) plate->localRotation += speed;
    co_await eng::NextFrame{};
  }
  co_await eng::WaitForSeconds(1);
  PickResult();
}

void TestRoulette::PickResult() {
  isStart = false;
  const eng::Object* needle = Needle.get();
  int best = -1;
  // Only a slot nearer than 500 to the needle can win.
  float bestDist = 500.f;
  // The search stops before index ItemCnt, because that entry is the result display and not a slot
  // of the wheel.
  const int n = std::min<int>(ItemCnt, static_cast<int>(DisPlayItemSlot.size()));
  for (int i = 0; needle && i < n; ++i) {
    const eng::Sprite* s = DisPlayItemSlot[static_cast<size_t>(i)].get();
    if (!s) continue;
    const eng::Vec3 a = s->GetObject()->WorldPosition(), b = needle->WorldPosition();
    const float d = std::hypot(a.x - b.x, a.y - b.y);
    if (d < bestDist) bestDist = d, best = i;
  }
  // The list needs at least ItemCnt + 1 entries, so 6 slots need 7, the last one for the result.
  if (best < 0 || ItemCnt <= 0 || static_cast<size_t>(ItemCnt) >= DisPlayItemSlot.size()) {
    // The wheel stays where it stopped and can be rolled again.
    eng::LogWarning("Something is wrong!");
    return;
  }
  if (eng::Sprite* result = DisPlayItemSlot[static_cast<size_t>(ItemCnt)].get())
    result->SetSpriteName(DisPlayItemSlot[static_cast<size_t>(best)]->spriteName());
}

// ---- the --debug overlay --------------------------------------------------------------------

void RegisterDebugLayoutTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  eng::Layouts::RegisterComponent("FPSDisplay", [](eng::Object& obj, const nlohmann::json&, eng::LayoutContext&) {
    return static_cast<eng::Component*>(obj.AddComponent<FPSDisplay>());
  });
}

eng::Object* ShowDebugOverlay() {
  // Both registrations must come before Instantiate, which needs the component types the layout
  // names.
  EnsurePopupLayoutTypes();
  RegisterDebugLayoutTypes();
  eng::Object* o = eng::Layouts::Instantiate("Prefabs/UI/Debug/FPSDisplay");
  if (!o) return nullptr;
  o->DontDestroyOnLoad();
  return o;
}
