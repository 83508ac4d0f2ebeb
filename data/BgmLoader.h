#pragma once
// The music chooser: music keys of the music table to resource paths, and the lobby, stage,
// boss, finale and stage-fail music started on the sound player's music source. It also keeps
// the player's choice of stage music ("LobbyBgm", "LobbyBgmInt").
//
//   BgmLoader::Instance()->GoLobby();
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"

namespace GameTableBGM {
struct TableDialogT;
}

class BgmLoader : public eng::Component {
 public:
  // Adopts a BgmLoader in the loaded scenes or creates "BgmLoader Instance"; Init runs once.
  static BgmLoader* Instance();
  static bool Exists();

  void Awake() override;
  void OnApplicationQuit() override;

  // Reads the music table and the stored stage-music choice.
  void Init();
  // Does nothing (the sound player calls it after touching the accessor).
  void StartObject() {}
  // True once Init has read the music table: the title's loading gate waits for it.
  bool IsReady() const { return initDone_; }

  void GoLobby();   // "BGM_Lobby", looped
  void GoGame();    // the chosen stage music, looped
  void GoBoss();    // "BGM_Boss_1", looped
  void GoFever();   // "BGM_Finale", looped
  void GoFail();    // "BGM_StageFailPopup", once
  // Any music key, looped; nothing for a key the table lacks.
  void PlayMusic(const std::string& name);
  // Makes a stage-music key ("BGM_InGame_...") the chosen stage music and stores it.
  void GameBGMChange(const std::string& name);
  // True when "BGM_InGame_" + (MusicIndex + 1) is the chosen stage music.
  bool NowGameBgm(int MusicIndex) const;
  // The music source neither loops nor plays.
  bool isPlayingAndLooping() const;
  // The music source plays and does not loop.
  bool isPlaingAndLooping_Playing() const;

  // Music key to resource path, filled by Init.
  static std::map<std::string, std::string> test_BGMClip;
  // Stage-music key to its number, from 0 in table order.
  std::map<std::string, int> bgmKeyList;
  std::vector<std::shared_ptr<const GameTableBGM::TableDialogT>> data_BGM;
  std::string LobbyAudio;  // resource path of the chosen stage music
  int LobbyAudioInt = 0;
  std::string CopyAudio;

 private:
  void Play(const std::string& key, bool loop);
  static eng::Weak<BgmLoader> s_Instance;
  static eng::Weak<eng::Object> sCarrierObject;
  bool initDone_ = false;
};

// Keeps the object carrying the scene's audio listener across scene changes.
class Audio_ListenerDontdestroy : public eng::Component {
 public:
  void Awake() override { GetObject()->DontDestroyOnLoad(); }
};
