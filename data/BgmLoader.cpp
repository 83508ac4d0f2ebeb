/*
 * Maps music keys to resource paths and hands the chosen path to the sound player. Instance finds
 * or makes the one object and runs Init, which fills both maps from the table store and settles
 * the stage music; the Go methods rely on that. GoGame plays the path held in LobbyAudio, while
 * the others go through Play and look their key up.
 */
#include "data/BgmLoader.h"

#include "core/EncryptedPlayerPrefs.h"
#include "data/SoundManager.h"
#include "data/TableReader.h"
#include "engine/Log.h"

std::map<std::string, std::string> BgmLoader::test_BGMClip;
eng::Weak<BgmLoader> BgmLoader::s_Instance;
eng::Weak<eng::Object> BgmLoader::sCarrierObject;

namespace {
constexpr const char* kStageMusicMark = "BGM_InGame_";
constexpr const char* kDefaultStageMusic = "BGM_InGame_1";
}  // namespace

BgmLoader* BgmLoader::Instance() {
  if (!s_Instance) {
    if (BgmLoader* found = eng::FindObjectOfType<BgmLoader>()) {
      s_Instance = found;
      found->Init();
    }
  }
  if (!s_Instance) {
    eng::Object* carrier = eng::Object::Create("BgmLoader Instance");
    sCarrierObject = carrier;
    BgmLoader* b = carrier->AddComponent<BgmLoader>();
    s_Instance = b;
    b->Init();
  }
  return s_Instance.get();
}

bool BgmLoader::Exists() { return static_cast<bool>(s_Instance); }

void BgmLoader::Awake() {
  if (!GetObject()->Parent()) GetObject()->DontDestroyOnLoad();
}

void BgmLoader::OnApplicationQuit() {
  s_Instance.reset();
  sCarrierObject.reset();
}

void BgmLoader::Init() {
  // Later calls return here, so the maps and the choice are not read again over a change made
  // since.
  if (initDone_) return;
  test_BGMClip.clear();
  bgmKeyList.clear();
  data_BGM.clear();
  if (TableReader::instance) data_BGM = flattable::LiveRowsByIndex(TableReader::instance->db_BGM);
  else eng::LogWarning("BgmLoader: no table store; no music");
  int n = 0;
  for (const auto& row : data_BGM) {
    // Rows without a path enter neither map and use up no stage number. With rows BGM_Lobby,
    // BGM_InGame_1 and BGM_InGame_2, all with paths, the two stage keys get 0 and 1.
    if (row->Path == "none") continue;
    test_BGMClip[row->KeyName] = row->Path;
    if (row->KeyName.find(kStageMusicMark) != std::string::npos) bgmKeyList[row->KeyName] = n++;
  }
  if (EncryptedPlayerPrefs::HasKey("LobbyBgm")) {
    LobbyAudio = EncryptedPlayerPrefs::GetString("LobbyBgm");
    LobbyAudioInt = EncryptedPlayerPrefs::GetInt("LobbyBgmInt");
  } else {
    auto path = test_BGMClip.find(kDefaultStageMusic);
    auto num = bgmKeyList.find(kDefaultStageMusic);
    LobbyAudio = path != test_BGMClip.end() ? path->second : std::string();
    LobbyAudioInt = num != bgmKeyList.end() ? num->second : 0;
  }
  // A stored choice that failed its check reads as empty: fall back to the first stage music.
  if (LobbyAudio.empty()) {
    auto path = test_BGMClip.find(kDefaultStageMusic);
    if (path != test_BGMClip.end()) {
      if (EncryptedPlayerPrefs::HasKey("LobbyBgm")) eng::LogWarning("Stored \"LobbyBgm\" is unreadable; stage music ", kDefaultStageMusic, " used");
      LobbyAudio = path->second;
      LobbyAudioInt = bgmKeyList.count(kDefaultStageMusic) ? bgmKeyList[kDefaultStageMusic] : 0;
    }
  }
  initDone_ = true;
}

void BgmLoader::Play(const std::string& key, bool loop) {
  auto it = test_BGMClip.find(key);
  if (it == test_BGMClip.end()) {
    eng::LogOnce(eng::LogLevel::Warning, "Music key not in the music table: " + key);
    return;
  }
  CopyAudio = it->second;
  SoundManager::Instance()->PlayMusicBGM(CopyAudio, loop);
  CopyAudio.clear();
}

void BgmLoader::GoLobby() { Play("BGM_Lobby", true); }

void BgmLoader::GoGame() {
  if (LobbyAudio.empty()) {
    eng::LogOnce(eng::LogLevel::Warning, "No stage music chosen; nothing plays");
    return;
  }
  CopyAudio = LobbyAudio;
  SoundManager::Instance()->PlayMusicBGM(CopyAudio, true);
  CopyAudio.clear();
}

void BgmLoader::GoBoss() { Play("BGM_Boss_1", true); }
void BgmLoader::GoFever() { Play("BGM_Finale", true); }
void BgmLoader::GoFail() { Play("BGM_StageFailPopup", false); }

void BgmLoader::PlayMusic(const std::string& name) {
  // The test keeps an unknown key silent; Play alone would log a warning.
  if (test_BGMClip.count(name)) Play(name, true);
}

void BgmLoader::GameBGMChange(const std::string& name) {
  auto num = bgmKeyList.find(name);
  if (num == bgmKeyList.end()) return;
  // Init puts each stage key in both maps, so this lookup finds the path and adds no blank entry.
  // The music is not started here; the next GoGame plays the new choice.
  LobbyAudio = test_BGMClip[name];
  LobbyAudioInt = num->second;
  EncryptedPlayerPrefs::SetString("LobbyBgm", LobbyAudio);
  EncryptedPlayerPrefs::SetInt("LobbyBgmInt", LobbyAudioInt);
}

bool BgmLoader::NowGameBgm(int MusicIndex) const {
  // The index counts from 0 and the keys from 1, so index 1 asks for BGM_InGame_2. The match is on
  // the number Init gave the key, not on its suffix.
  auto num = bgmKeyList.find(kStageMusicMark + std::to_string(MusicIndex + 1));
  return num != bgmKeyList.end() && num->second == LobbyAudioInt;
}

bool BgmLoader::isPlayingAndLooping() const {
  SoundManager* sm = SoundManager::Instance();
  return !sm->isLoop_MusicBgm() && !sm->isPlaying_MusicBgm();
}

bool BgmLoader::isPlaingAndLooping_Playing() const {
  SoundManager* sm = SoundManager::Instance();
  return sm->isPlaying_MusicBgm() && !sm->isLoop_MusicBgm();
}
