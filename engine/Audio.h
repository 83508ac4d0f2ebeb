#pragma once
// Sound: clips, sources and the listener.
//
//   auto clip = eng::AudioClip::Load("Sound/Effect_ButtonNormal");   // build/assets/Sound/...wav
//   auto* src = obj->AddComponent<eng::AudioSource>();
//   src->SetClip(clip);
//   src->SetVolume(0.5f);
//   src->Play();
//   bool busy = src->IsPlaying();
//
// Two outputs: the mixer (SDL2_mixer on the platform's audio device) and a silent output used
// when headless or when no device opens. The silent output plays nothing but keeps every
// source's play state by its clip's length and the engine's unscaled clock, so "is playing"
// behaves the same in tests and CI as on a real device. A source plays on its own mixer channel.
//
// Pitch: the mixer has no pitch control, so a clip is resampled for a pitch other than 1. Pitches
// are rounded to steps of 0.05 (kept within 0.05 .. 3) and each clip caches one resampled copy
// per step. A pitch of 0 or below plays nothing.
//
// Rolloff: a 2D stand-in for distance attenuation. With linear rolloff a source's volume falls
// from full at minDistance to silence at maxDistance from the listener (x and y only). Without an
// AudioListener in the loaded scenes, sources play at their own volume.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Object.h"

namespace eng {

enum class AudioOutput { None, Mixer, Silent };

class Audio {
 public:
  // Opens the sound output: the mixer unless `silent`, falling back to the silent output when no
  // audio device opens (or only SDL's dummy driver is there). Sources open it on first use with
  // silent = the engine is headless.
  static void Open(bool silent);
  // Stops every source and closes the output; clips keep their samples.
  static void Close();
  static AudioOutput Output();
  // The clock the silent output keeps play state by: the engine's unscaled time.
  static double Now();
};

// A decoded sound clip (16-bit samples, its own rate and channel count).
class AudioClip {
 public:
  ~AudioClip();
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  // Loads the WAV clip behind a resource path. A missing or unreadable clip is logged once per
  // path and gives null; a source with a null clip plays nothing.
  static std::shared_ptr<AudioClip> Load(std::string_view path);
  // A clip from interleaved 16-bit samples (generated sounds and tests).
  static std::shared_ptr<AudioClip> FromSamples(std::string name, std::vector<int16_t> samples, int channels,
                                                int rate);

  // The clip's name: the last segment of its resource path.
  const std::string& Name() const { return name_; }
  // Length in seconds at pitch 1.
  float Length() const;
  int Frequency() const { return rate_; }
  int Channels() const { return channels_; }
  size_t SampleFrames() const { return channels_ > 0 ? samples_.size() / channels_ : 0; }

  // Pitch as it is played: rounded to a 0.05 step within 0.05 .. 3, or 0 for a pitch of 0 or below.
  static float PitchStep(float pitch);
  // Resampled copies made for the mixer so far (one per pitch step).
  size_t CachedPitchCount() const { return chunks_.size(); }

 private:
  friend class AudioSource;
  AudioClip(std::string name, std::vector<int16_t> samples, int channels, int rate);
  struct Chunk;
  // The mixer's copy of the clip at a pitch step, converted to the device's format.
  Chunk* ChunkFor(int pitchStep);

  std::string name_;
  std::vector<int16_t> samples_;
  int channels_ = 1, rate_ = 44100;
  std::map<int, std::unique_ptr<Chunk>> chunks_;
};

// The point sources are heard from; the first active listener in creation order counts.
class AudioListener : public Component {
 public:
  AudioListener();
  ~AudioListener() override;
  // The active listener, or null.
  static AudioListener* Current();
};

enum class AudioRolloff { None, Linear };

class AudioSource : public Component {
 public:
  AudioSource() = default;
  ~AudioSource() override;

  // Setting another clip stops the source.
  void SetClip(std::shared_ptr<AudioClip> clip);
  const std::shared_ptr<AudioClip>& Clip() const { return clip_; }
  void SetVolume(float v);
  float Volume() const { return volume_; }
  void SetMute(bool m);
  bool Mute() const { return mute_; }
  // Pitch and loop take effect at the next Play.
  void SetPitch(float p) { pitch_ = p; }
  float Pitch() const { return pitch_; }
  void SetLoop(bool l) { loop_ = l; }
  bool Loop() const { return loop_; }
  void SetRolloff(AudioRolloff mode, float minDistance = 1.f, float maxDistance = 500.f);
  AudioRolloff Rolloff() const { return rolloff_; }

  // Starts the clip from its beginning (a playing source restarts). Nothing without a clip.
  void Play();
  void Stop();
  bool IsPlaying() const;
  // Seconds a play lasts at the current pitch (0 for no clip or a pitch that plays nothing).
  float PlayLength() const;
  // Volume after mute and rolloff, 0 .. 1: what the source is heard at.
  float HeardVolume() const;

  void LateUpdate() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void ApplyVolume();
  int channel_ = -1;  // mixer channel, taken on the first play
  std::shared_ptr<AudioClip> clip_;
  float volume_ = 1.f, pitch_ = 1.f;
  bool mute_ = false, loop_ = false;
  AudioRolloff rolloff_ = AudioRolloff::None;
  float minDistance_ = 1.f, maxDistance_ = 500.f;
  // Play state kept for the silent output (and as the record of the last play).
  bool playStarted_ = false;
  bool playLoop_ = false;
  double startTime_ = 0, playLength_ = 0;
  std::shared_ptr<AudioClip> playing_;  // keeps the clip (and its mixer copy) alive while it plays
};

}  // namespace eng
