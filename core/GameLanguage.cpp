/*
 * Picks the start language and carries out a switch while the game runs. A switch sets the
 * manager's fields and the stored choice first, then clears the partner lines, reads the tables
 * and fills the lines again, and re-texts the screens last, so that they draw on the new texts.
 * Talk objects, tables and a lobby that do not exist at that moment are passed over.
 */
#include "core/GameLanguage.h"

#include "core/EncryptedPlayerPrefs.h"
#include "core/GameManager.h"
#include "core/UIContainer.h"
#include "data/DialogManager.h"
#include "data/LM.h"
#include "data/TableReader.h"
#include "engine/Log.h"
#include "lobby/LobbyTalk.h"
#include "lobby/LobbyUI.h"

LanguageType StartLanguage() {
  if (EncryptedPlayerPrefs::HasKey(kGameLanguageKey)) {
    const int v = EncryptedPlayerPrefs::GetInt(kGameLanguageKey, -1);
    // 0 to 4 are the values of LanguageType; a stored 7, or the default -1, falls through to the
    // desktop's language.
    if (v >= 0 && v <= 4) return static_cast<LanguageType>(v);
    eng::LogWarning("Stored language ", v, " is not one of the game's; the desktop's is used");
  }
  return SystemLanguageType();
}

void SwitchGameLanguage(LanguageType type) {
  GameManager* gm = GameManager::Instance();
  gm->meCurLanguageType = type;
  gm->mCountryStr = LM::GetLanguageTypeStr(type);
  EncryptedPlayerPrefs::SetInt(kGameLanguageKey, static_cast<int>(type));
  // The partner lines go, the language-bound tables are read again, and the lines come back.
  DialogManager* talk = DialogManager::Exists() ? DialogManager::Instance() : nullptr;
  LobbyTalk* lobbyTalk = LobbyTalk::Current();
  if (talk) {
    talk->ResetInGameMent();
    talk->ResetGameDefaultMent();
  }
  if (lobbyTalk) {
    lobbyTalk->ResetLobbyMent();
    lobbyTalk->ResetLobbyDefaultMent();
  }
  if (TableReader::instance) TableReader::instance->ChangeLanguageFunc();
  if (talk) {
    if (gm->mSceneType == SceneType::Game) talk->SettingInGameMent();
    talk->InitGameDefaultMent();
  }
  if (lobbyTalk) {
    lobbyTalk->InitLobbyDefaultMent();
    lobbyTalk->SettingLobbyMent(static_cast<int>(gm->nowGameType));
  }
  // Every open screen and popup at once.
  const auto stack = gm->mUIFocusStack;
  // The loop walks a copy, so a container that changes the focus stack while it re-texts itself
  // does not disturb it.
  for (const auto& w : stack)
    if (eng::Object* o = w.get())
      if (auto* c = o->GetComponent<UIContainer>()) c->ChangeLanguage();
  if (LobbyUI* lobby = gm->mLobbyUI.get()) lobby->Localizing_Funtion();
  eng::LogInfo("Language: ", gm->mCountryStr);
}
