#pragma once
// The UI system: draws every widget of the loaded scenes in Phase::Draw and turns pointer and
// key input into UI events in Phase::Input. One lives beside each Engine that shows UI (the
// game's main, UI tests); it must be destroyed before its engine.
//
//   eng::Engine engine{eng::EngineConfig{true, true}};
//   eng::UISystem ui(engine);            // headless: draws off screen when a frame is asked for
//   ui.RequestScreenshot("shot.png");    // the next drawn frame is saved
#include <filesystem>
#include <memory>
#include <string>

#include "engine/Draw.h"
#include "engine/Engine.h"

namespace eng {

class UISystem {
 public:
  // Without a renderer a headless one (software, 720 x 1280) is opened on first draw.
  explicit UISystem(Engine& engine, Renderer* renderer = nullptr);
  ~UISystem();
  UISystem(const UISystem&) = delete;
  UISystem& operator=(const UISystem&) = delete;

  static UISystem* Current();
  Renderer& GetRenderer();

  // Saves the next drawn frame (asks the engine for a drawn frame when headless).
  void RequestScreenshot(std::filesystem::path file);
  // Saves the frame drawn last (draws one now if none was drawn yet). Returns success.
  bool SaveScreenshotNow(const std::filesystem::path& file);
  // Draws the loaded scenes now, outside the frame loop (tests, screenshots).
  void DrawNow();

  // Window pixels to UI units and back, for the current output.
  Vec2 ScreenToUI(Vec2 px) const;
  Vec2 UIToScreen(Vec2 ui) const;

  int LastWidgetCount() const { return lastWidgets_; }
  // Widgets of the last frame drawn from the static layer of unchanged widgets.
  int LastLayerWidgetCount() const { return layerWidgets_; }
  // The static layer (on by default); off, every widget is drawn every frame.
  void SetStaticLayer(bool on) { layerEnabled_ = on; }

  struct State;  // input and hit-test state
  struct Layer;  // the static layer's bookkeeping

 private:
  void InputPhase();
  void DrawPhase();
  Engine& engine_;
  Renderer* renderer_;
  std::unique_ptr<Renderer> owned_;
  std::shared_ptr<bool> alive_;
  std::filesystem::path pendingShot_;
  bool drewOnce_ = false;
  bool lastShotOk_ = false;
  int lastWidgets_ = 0;
  UISystem* previous_ = nullptr;
  std::unique_ptr<Layer> layer_;
  bool layerEnabled_ = true;
  int layerWidgets_ = 0;
};

}  // namespace eng
