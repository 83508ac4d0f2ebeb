#pragma once
// The voice player: preloads the lobby voice clips of the resource folder
// "Sound/Voice/Lobby_Voice" and plays one of them at a time on its own source.
//
//   VoiceManager::Instance()->Play_Voice("Voice_Corwin_Touch_1", 1.f);
#include <map>
#include <memory>
#include <string>

#include "engine/Audio.h"
#include "engine/Engine.h"

class VoiceManager : public eng::Component {
 public:
  static constexpr const char* kVoiceFolder = "Sound/Voice/Lobby_Voice";

  // Adopts a VoiceManager in the loaded scenes or creates "VoiceManager Instance"; Init once.
  static VoiceManager* Instance();
  static bool Exists();

  void Start() override;
  void OnApplicationQuit() override;

  // Adds the voice source (linear rolloff, not playing).
  void Init();
  // Clears VoiceManagerLoadingComplete and loads every clip of the voice folder.
  void LodingVoice();
  // Plays one voice clip, cutting the one playing; nothing while sound effects are muted or
  // voices are off, or for a name the folder lacks (logged once).
  void Play_Voice(const std::string& voiceKey, float volume);
  void Stop_Voice();
  bool IsPlayVoice() const;
  // 1 switches voices off, any other value on.
  void SetVoiceOff(int ONTrue);

  eng::AudioSource* mVoiceAudioSource = nullptr;
  std::map<std::string, std::shared_ptr<eng::AudioClip>> test_VoiceClip;
  bool VoiceManagerLoadingComplete = false;
  int SetVoiceOnTrue = 0;

 private:
  eng::Routine Co_LoadVoice();
  static eng::Weak<VoiceManager> sInstance;
  static eng::Weak<eng::Object> sCarrierObject;
  bool initDone_ = false;
};
