/*
 * Passes popup sound requests to an optional listener and then to the sound player, and looks up
 * message texts; an unset listener is skipped.
 */
#include "core/PopupServices.h"

#include "data/LM.h"
#include "data/SoundManager.h"

std::function<void(const std::string&, float)>& PopupEffectListener() {
  static std::function<void(const std::string&, float)> listener;
  return listener;
}

void PopupPlayEffect(const std::string& key, float pitch) {
  if (auto& l = PopupEffectListener()) l(key, pitch);
  SoundManager::Instance()->PlayerEffectOneShot(key, pitch);
}

std::string PopupMsg(const std::string& id) { return LM::GetMsg(id); }
