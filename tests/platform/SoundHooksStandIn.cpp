// The mute hand-over when the tests are built without the game library: no sound player here.
#include "core/SoundHooks.h"

void SoundPlayerSetBgmMute(bool /*mute*/) {}
void SoundPlayerSetEffectMute(bool /*mute*/) {}
