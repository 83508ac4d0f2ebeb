#pragma once
// The lobby's narrow view of what other parts of the game provide (the stage start popup, the
// attendance check, music and voices, the loading curtain, the stage-end state). Each call is
// answered by the game manager when it has the operation, and otherwise does the least that
// keeps the lobby working.
#include <functional>
#include <string>
#include <vector>

#include "core/GameTypes.h"

// Opens the start popup of a stage; `onClose` runs when it closes (may be empty).
void LobbyOpenStartPopup(int stage, std::function<void()> onClose);
// The daily attendance check; without one the lobby talk starts at once.
void LobbyCheckAttend();
// Music and voices.
void LobbyPlayMusic();
void LobbyPlayVoice(const std::string& key);
// True while the loading curtain is up.
bool LobbyCurtainLoading();
// Either time-event flag is set.
bool LobbyTimeEventOn();
// The turn state with which the last stage ended (ResultClear, ResultFail or None).
GameState LobbyBackState();
void SetLobbyBackState(GameState s);
// The stage numbers whose first map is a boss map.
std::vector<int> LobbyBossStages();
// The most recently played stage (0 none).
int LobbyRecentStage();

// Tests and tools may replace the start popup opener (records the stage asked for).
std::function<void(int, std::function<void()>)>& LobbyStartPopupOverride();
