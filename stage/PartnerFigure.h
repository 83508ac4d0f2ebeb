#pragma once
// The partner characters as the stage screen shows them: the same figures the title and the
// lobby use ("Spine/Character/Corwin", "Spine/Character/Silver"), placed under a holder object.
#include <string>

#include "engine/Engine.h"

namespace partner {

// The figure template of a partner (0 Corwin, 1 Silver; anything else is Corwin).
const char* FigureTemplate(int partner);

// Keeps one figure of `partner` under `holder`: the one in `figure` when it is already that
// partner's, else a new one (the old one destroyed). Plays `motion` looped when it is not empty.
// Returns the figure, or nullptr when the holder or the template is missing.
eng::Object* ShowFigure(eng::Weak<eng::Object>& figure, eng::Object* holder, int partner, const std::string& motion);

}  // namespace partner
