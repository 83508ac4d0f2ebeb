#pragma once
// The lobby main panel ("UI Root/LobbyUI").
#include "engine/Engine.h"

class LobbyUI : public eng::Component {
 public:
  void Start() override;
  // Refreshes the time-to-midnight labels.
  void TimeTextFuntion() {}
};
