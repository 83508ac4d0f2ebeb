#pragma once
// The game's language: at start the stored choice, else the desktop's; the language popup and the
// test panel switch it, which stores it, reads the language-bound tables again and re-texts every
// open screen at once.
#include "core/GameTypes.h"

// The stored key of the chosen language (a LanguageType value).
inline constexpr const char* kGameLanguageKey = "GameLanguage";

// The language the game starts in.
LanguageType StartLanguage();
// Switches the game to `type`: stored, tables and partner lines read again, every open screen
// (the focus stack's containers, the lobby, the stage screen) re-texted.
void SwitchGameLanguage(LanguageType type);
