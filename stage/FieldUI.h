#pragma once
// The stage HUD ("UI Root/FieldUI").
#include "engine/Engine.h"

class FieldUI : public eng::Component {
 public:
  void Start() override;
};
