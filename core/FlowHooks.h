#pragma once
// Where the scene flow and the title's loading step reach parts of the game that live in other
// folders (talk, stage reset and start, burst pieces, music and voices, the games service and
// push messaging). Each is one small call.
#include <functional>
#include <map>
#include <string>

class GameManager;

namespace flowhooks {

// --- Talk ---
void ChangeSceneStopTalk();
void StartDialog();

// --- Stage ---
void ResetStage(GameManager& gm);
void StartStage(GameManager& gm);

// --- Pools ---
// Adds `count` pieces of burst kind `kind` (0 line, 1 line-and-bomb, 2 bomb, 3 double bomb)
// under "PoolList/PangBlock"; false for an unknown kind.
bool AddBurstPieces(int kind, int count);

// --- Sound ---
// Loads the voices (and touches the music chooser); VoicesLoaded once both are ready.
void LoadVoices();
bool VoicesLoaded();
// The title's music, once the start button shows.
void PlayTitleMusic();

// --- Services ---
// Sets up the games-service client (saved games on, debug log off) and activates it; nobody is
// signed in.
void InitLogIn();
// The push set-up: asks for the dependency check; `onMessage` gets each message's data.
void SetupPush(std::function<void(const std::string& from, const std::map<std::string, std::string>& data)> onMessage);
// The cloud save's loading hook.
void CloudSaveInitLoading();

}  // namespace flowhooks
