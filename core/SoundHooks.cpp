#include "core/SoundHooks.h"

#include "data/SoundManager.h"
#include "engine/Engine.h"

// Without a running engine there is no sound player to hand the flags to.
void SoundPlayerSetBgmMute(bool mute) {
  if (eng::Engine::HasCurrent()) SoundManager::Instance()->SetBGMMute(mute ? 1 : 0);
}
void SoundPlayerSetEffectMute(bool mute) {
  if (eng::Engine::HasCurrent()) SoundManager::Instance()->mbEffectWaveMute = mute ? 1 : 0;
}
