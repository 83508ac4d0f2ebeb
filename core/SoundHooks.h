#pragma once
// Hand-over of the stored mute flags to the sound player. The sound player provides the bodies;
// until it exists they do nothing.

void SoundPlayerSetBgmMute(bool mute);
void SoundPlayerSetEffectMute(bool mute);
