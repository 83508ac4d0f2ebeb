#pragma once
// The game's single sound player: 30 pooled sources for one-shot effects, one music source and
// two loop sources. Effects are played by sound key from the three sound tables; one-shot
// requests wait in a queue and go to idle sources on the player's next update.
//
//   SoundManager::Instance()->PlayerEffectOneShot("Effect_ButtonNormal", 1.f);
#include <array>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Audio.h"
#include "engine/Engine.h"

// One request waiting for a source.
struct AudioClipPlayData {
  std::shared_ptr<eng::AudioClip> mAudioClip;
  float mfPitch = 1.f;
};

// The fields of a sound-table row that the player reads.
struct SoundTableRow {
  int Index = 0;
  std::string ReadOnly;  // "read" marks a live row
  std::string KeyName;   // the sound key
  std::string Path;      // resource path of the clip, "none" = no clip
};

// The three sound tables, in file order.
struct SoundTables {
  std::vector<SoundTableRow> popup;  // popup and button sounds
  std::vector<SoundTableRow> block;  // block and blocker sounds
  std::vector<SoundTableRow> voice;  // character voice effects
};

// The three sound tables as the table store holds them (an empty set without a store).
SoundTables SoundTablesFromStore();

class SoundManager : public eng::Component {
 public:
  static constexpr int miEffectWaveAudioSourceCount = 30;
  // Requests of one key accepted while this many of its earlier ones are still in flight: none.
  static constexpr int kMaxInFlightPerKey = 30;

  // The accessor: adopts a SoundManager in the loaded scenes or creates the object
  // "SoundManager Instance" to carry one; Init runs once per instance.
  static SoundManager* Instance();
  static bool Exists();

  // Where the loading routine reads the three sound tables from when set (tests put a small
  // fixture here); unset, it reads them from the table store.
  static std::function<SoundTables()> sSoundTableSource;
  // Asked for by the bomb sounds: shake the camera for `duration` seconds by `amount`.
  static std::function<void(float duration, float amount)> sShakeCamera;
  // Runs at the end of the loading routine, before SoundLoadingComplete is set (the music
  // chooser gets ready here).
  static std::function<void()> sAfterLoading;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnApplicationQuit() override;

  // Creates the 30 effect sources and the music source; run only by the accessor.
  void Init();

  // Loading: clears SoundLoadingComplete and runs Co_LoadingSound (which finishes at once).
  void LoadingSound();
  eng::Routine Co_LoadingSound();
  // Loads the clip of each (sound key, resource path) pair in order and makes the key playable.
  // A clip that is missing or unreadable is logged once and its key stays silent; a key that
  // is already loaded keeps its first clip.
  void LoadClips(const std::vector<std::pair<std::string, std::string>>& keyPaths);
  // The live rows of a table ("read"), in ascending Index (rows of equal Index keep file order).
  static std::vector<SoundTableRow> LiveRows(const std::vector<SoundTableRow>& rows);

  // One-shot effects.
  void PlayerEffectOneShot(const std::string& type, float fPitch);
  void PlayEffectWave(const std::shared_ptr<eng::AudioClip>& oAudioClip, float fPitch);
  // The first effect source, in pool order, that is not playing, or null.
  eng::AudioSource* GetEnableEffectWaveAudioSource();
  // Lowers a key's in-flight count by one, never below 0.
  void SetCountSound(const std::string& type);

  // Loops.
  void PlayColorBombLoopSound();
  void StopColorBombLoopSound();
  void PlayerEffectLoop(const std::string& type, float fPitch);
  void StopLoopEffectSourceSound();

  // Music, by resource path; the clip is loaded anew for each track.
  void PlayMusicBGM(const std::string& AudioClipName, bool isLoop);
  void PlayBGM(const std::string& AudioClipName);
  void StopBGM();
  // 1 = music muted.
  void SetBGMMute(int bBGMMute);
  bool isLoop_MusicBgm() const;
  bool isPlaying_MusicBgm() const;

  const std::map<std::string, std::shared_ptr<eng::AudioClip>>& Test_Clips() const { return test_Clips; }

  // --- State ---
  std::array<eng::AudioSource*, miEffectWaveAudioSourceCount> maEffectWaveAudioSource{};
  eng::AudioSource* mBGMAudioSource = nullptr;
  eng::AudioSource* mColorBombSource = nullptr;
  eng::AudioSource* mLoopEffectSource = nullptr;
  float mfEffectWaveVolume = 0.5f;
  float mfBGMVolume = 1.0f;
  int mbEffectWaveMute = 0;  // 1 = sound effects muted; written directly by the mute toggles
  int mbBGMMute = 0;         // 1 = music muted; written through SetBGMMute
  std::map<std::string, std::shared_ptr<eng::AudioClip>> test_Clips;
  std::vector<std::string> audioKey;         // the playable keys, in load order
  std::map<std::string, int> testSoundCount;  // requests in flight per key
  std::deque<AudioClipPlayData> mAudioClipPlayDataQueue;
  bool SoundLoadingComplete = false;
  std::vector<SoundTableRow> data_Effect_Popup;
  std::vector<SoundTableRow> data_Effect_Block;
  std::vector<SoundTableRow> data_Effect_Voice;

 private:
  eng::Routine PlayEffectWaveCoroutine(eng::Weak<eng::AudioSource> source, AudioClipPlayData record);
  bool IsPlayable(const std::string& key) const;
  eng::AudioSource* NewSource();

  // The playback routine watching each effect source.
  std::array<eng::RoutineHandle, miEffectWaveAudioSourceCount> mPlayRoutines{};
  static eng::Weak<SoundManager> sInstance;
  static eng::Weak<eng::Object> sCarrierObject;
  bool initDone_ = false;
};
