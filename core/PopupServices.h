#pragma once
// The popups' narrow view of the sound player and the message texts.
#include <functional>
#include <string>
#include <string_view>

// Plays a sound effect through the sound player (nothing when there is none).
void PopupPlayEffect(const std::string& key, float pitch = 1.f);
// The localised text of a message id.
std::string PopupMsg(const std::string& id);

// Tests listen to the effects the popups ask for.
std::function<void(const std::string&, float)>& PopupEffectListener();
