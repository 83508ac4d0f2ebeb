#pragma once
// The places where the score, finale, stage end and stage popups reach parts of the game that
// live elsewhere (the HUD, the partner talk, lives, the loading curtain, the mission test, the
// boost shop, the out-of-lives popup). Each is one small call; where the part it reaches is not
// in the game yet, the call does the least that keeps the stage flow whole and says so in the
// log once.
#include <array>
#include <functional>
#include <string>

#include "board/TileType.h"

namespace eng {
class Object;
}

namespace stageflow {

// --- HUD ---
void HudUpdateText();
void HudSetFinalStart(bool on);
void HudShowSkip(bool show);
void HudMoveIllustAllHide();
// The boss gauge's reward flags and the gold of each lit box at the clear.
void HudBossClear(std::array<bool, 3>& flags, std::array<int, 3>& gold);

// --- Partner talk ---
void TalkStopAll();
void TalkFiveMove();
void TalkFieldTalk();
void TalkResetInGame();
void TalkChangeSceneStop();

// --- Lives ---
int Lives();
// true: one life back (at most 5); false: one life spent.
void LifeCreateOrSpend(bool gain);
void OpenOutOfLivesPopup(eng::Object* caller);

// --- Shops ---
void OpenBoostShop(int index);
// Too few coins for a continue: the message that says so, whose OK closes the continue popup (by
// `closeContinue`) and opens the coin shop for moves; the shop brings the continue back when it
// closes. Cancel leaves the continue open.
void OfferCoinShopForMoves(std::function<void()> closeContinue);
// Too few coins for a refill of lives: the coin shop.
void OfferCoinShop();

// --- Voices ---
void PlayVoice(const std::string& key);
// The partner's voice lines beside the board: sound effects of the voice table, not lobby voices.
void PlayPartnerVoice(const std::string& key);
// Tests hear the voices here instead of the voice player and the sound player.
std::function<void(const std::string&)>& VoiceListener();

// --- Loading curtain ---
void SetLoadingBusy(bool busy);
void CurtainComing(int firstPicture, int pictureCount);

// --- Missions ---
// The icon sprite of the goal in a mission slot of the current map ("" for none).
std::string MissionIcon(MissionType type, int slot);
// Marks the goals of the current map done on the HUD (the finale's first step).
void CheckMissionCount();
// The number of mission slots of the stage's first map.
int MissionTypeCount();

// --- Daily mission ---
void DailyMissionClear();
void DailyMissionFail(bool extra);

// --- Sound ---
void PlayEffect(const std::string& key, float pitch = 1.f);
void StopMusic();

// --- Language ---
// The system language's name ("Korean", "English", ...), for the analytics events.
std::string SystemLanguageName();

}  // namespace stageflow
