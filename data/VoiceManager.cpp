/*
 * Plays one partner voice clip at a time through a single audio source owned by a shared instance.
 * Instance finds or creates the component and runs Init, which adds the source. LodingVoice fills
 * the clip map that Play_Voice searches by clip name, so a voice asked for before loading has run
 * is not found.
 */
#include "data/VoiceManager.h"

#include "core/GameManager.h"
#include "engine/Log.h"
#include "engine/Resources.h"

eng::Weak<VoiceManager> VoiceManager::sInstance;
eng::Weak<eng::Object> VoiceManager::sCarrierObject;

VoiceManager* VoiceManager::Instance() {
  if (!sInstance) {
    if (VoiceManager* found = eng::FindObjectOfType<VoiceManager>()) {
      sInstance = found;
      found->Init();
    }
  }
  // Reached with no instance only when the search found none; a new carrier object then gets the
  // component.
  if (!sInstance) {
    eng::Object* carrier = eng::Object::Create("VoiceManager Instance");
    sCarrierObject = carrier;
    VoiceManager* v = carrier->AddComponent<VoiceManager>();
    sInstance = v;
    v->Init();
  }
  return sInstance.get();
}

bool VoiceManager::Exists() { return static_cast<bool>(sInstance); }

void VoiceManager::Start() {
  if (!GetObject()->Parent()) GetObject()->DontDestroyOnLoad();
}

void VoiceManager::OnApplicationQuit() {
  sInstance.reset();
  sCarrierObject.reset();
}

void VoiceManager::Init() {
  // Guards against a second call, which would add another audio source to the same object.
  if (initDone_) return;
  initDone_ = true;
  // Made in the frame the voice player is: a scene change before its start must not take it.
  if (!GetObject()->Parent()) GetObject()->DontDestroyOnLoad();
  mVoiceAudioSource = GetObject()->AddComponent<eng::AudioSource>();
  mVoiceAudioSource->SetRolloff(eng::AudioRolloff::Linear);
}

void VoiceManager::LodingVoice() {
  // Lowered before the routine starts and raised at its end, even when no clip was found, so code
  // waiting on it is not held up by an empty folder.
  VoiceManagerLoadingComplete = false;
  StartRoutine(Co_LoadVoice(), "Co_LoadVoice");
}

eng::Routine VoiceManager::Co_LoadVoice() {
  for (const std::string& path : eng::Resources::ListFolder(kVoiceFolder)) {
    std::shared_ptr<eng::AudioClip> clip = eng::AudioClip::Load(path);
    if (clip) test_VoiceClip[clip->Name()] = clip;
  }
  if (test_VoiceClip.empty()) eng::LogWarning("No voice clips in ", kVoiceFolder, "; the partners stay silent");
  VoiceManagerLoadingComplete = true;
  co_return;
}

void VoiceManager::Play_Voice(const std::string& voiceKey, float volume) {
  // SetVoiceOnTrue silences voices at 1, despite its name. This return comes before Stop, so a
  // clip already running is not cut off here.
  if (GameManager::Instance()->GetbWaveMute() || SetVoiceOnTrue == 1 || !mVoiceAudioSource) return;
  mVoiceAudioSource->Stop();
  mVoiceAudioSource->SetClip(nullptr);
  // The previous voice is stopped before the lookup, so an unknown key ends in silence rather than
  // the old line playing on.
  auto it = test_VoiceClip.find(voiceKey);
  if (it == test_VoiceClip.end()) {
    eng::LogOnce(eng::LogLevel::Warning, "Voice clip not in " + std::string(kVoiceFolder) + ": " + voiceKey);
    return;
  }
  mVoiceAudioSource->SetClip(it->second);
  mVoiceAudioSource->SetVolume(volume);
  mVoiceAudioSource->Play();
}

void VoiceManager::Stop_Voice() {
  if (!mVoiceAudioSource) return;
  mVoiceAudioSource->Stop();
  mVoiceAudioSource->SetClip(nullptr);
}

bool VoiceManager::IsPlayVoice() const { return mVoiceAudioSource && mVoiceAudioSource->IsPlaying(); }

void VoiceManager::SetVoiceOff(int ONTrue) {
  SetVoiceOnTrue = ONTrue;
  if (!mVoiceAudioSource) return;
  mVoiceAudioSource->SetMute(ONTrue == 1);
  // The volume is changed only during playback, because Play_Voice sets it again for each clip it
  // starts.
  if (mVoiceAudioSource->IsPlaying()) mVoiceAudioSource->SetVolume(ONTrue == 1 ? 0.f : 1.f);
}
