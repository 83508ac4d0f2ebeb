#include "core/SoundHooks.h"

void SoundPlayerSetBgmMute(bool /*mute*/) {}
void SoundPlayerSetEffectMute(bool /*mute*/) {}
