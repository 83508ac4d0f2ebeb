#pragma once
// Developer aids that take no part in play: the logging facade Debugtt (it logs nothing), the
// frame-time label FPSDisplay, and the test roulette wheel TestRoulette. The label and the test
// panel exist only in a run started with --debug (or "debug" in settings.json).
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Math.h"
#include "engine/Routine.h"

namespace eng {
class Label;
class Sprite;
}  // namespace eng

// The game's debug facade: its log calls do nothing; the console and break calls stand for the
// platform's, which a desktop run does not have (they log in a --debug run and do nothing else).
class Debugtt {
 public:
  static bool developerConsoleVisible;
  // True in a run started with --debug.
  static bool isDebugBuild();
  static void SetDebugRun(bool on);

  static void Break();
  static void DebugBreak();
  static void ClearDeveloperConsole();
  static void DrawLine(eng::Vec3, eng::Vec3) {}
  static void DrawLine(eng::Vec3, eng::Vec3, eng::Color) {}
  static void DrawLine(eng::Vec3, eng::Vec3, eng::Color, float) {}
  static void DrawLine(eng::Vec3, eng::Vec3, eng::Color, float, bool) {}
  static void DrawRay(eng::Vec3, eng::Vec3) {}
  static void DrawRay(eng::Vec3, eng::Vec3, eng::Color) {}
  static void DrawRay(eng::Vec3, eng::Vec3, eng::Color, float) {}
  static void DrawRay(eng::Vec3, eng::Vec3, eng::Color, float, bool) {}

  template <class... A>
  static void Assert(bool, A&&...) {}
  template <class... A>
  static void Log(A&&...) {}
  template <class... A>
  static void LogCat(A&&...) {}
  template <class... A>
  static void LogError(A&&...) {}
  template <class... A>
  static void LogErrorFormat(A&&...) {}
  template <class... A>
  static void LogException(A&&...) {}
  template <class... A>
  static void LogFormat(A&&...) {}
  template <class... A>
  static void LogWarning(A&&...) {}
  template <class... A>
  static void LogWarningCat(A&&...) {}
  template <class... A>
  static void LogWarningFormat(A&&...) {}
};

// The frame-time label: the smoothed frame time and the frame rate, "16.7 ms (60 fps)". In a
// --debug run it stands in the top left corner beside the test panel's "DEV" button.
class FPSDisplay : public eng::Component {
 public:
  eng::Weak<eng::Label> FBS_Label;  // the child "FPS_Label"
  float deltaTime = 0;              // the smoothed frame time, seconds

  void Awake() override;
  void Start() override;
  void Update() override;
  // "{ms} ms ({fps} fps)", milliseconds with one decimal, frames a second with none.
  static std::string Text(float deltaTime);
};

// A wheel of ItemCnt slots that spins to a stop; the slot nearest the needle is shown in the
// result slot (DisPlayItemSlot[ItemCnt]).
class TestRoulette : public eng::Component {
 public:
  eng::Weak<eng::Object> RoulettePlate;
  eng::Weak<eng::Object> Needle;
  std::vector<eng::Weak<eng::Sprite>> DisPlayItemSlot;
  int ItemCnt = 6;
  bool isStart = false;

  void RollRoulette();

 private:
  eng::Routine Co_Roll();
  void PickResult();
};

// Registers "FPSDisplay" for layouts; and makes the --debug overlay (the label and the "DEV"
// button that opens the test panel) under the persistent root.
void RegisterDebugLayoutTypes();
eng::Object* ShowDebugOverlay();
