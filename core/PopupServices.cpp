#include "core/PopupServices.h"

#if __has_include("data/SoundManager.h")
#include "data/SoundManager.h"
#define GH_HAVE_SOUND_MANAGER 1
#endif
#if __has_include("data/LM.h")
#include "data/LM.h"
#define GH_HAVE_LM 1
#endif

std::function<void(const std::string&, float)>& PopupEffectListener() {
  static std::function<void(const std::string&, float)> listener;
  return listener;
}

void PopupPlayEffect(const std::string& key, float pitch) {
  if (auto& l = PopupEffectListener()) l(key, pitch);
#ifdef GH_HAVE_SOUND_MANAGER
  SoundManager::Instance()->PlayerEffectOneShot(key, pitch);
#endif
}

std::string PopupMsg(const std::string& id) {
#ifdef GH_HAVE_LM
  return LM::GetMsg(id);
#else
  return id;
#endif
}
