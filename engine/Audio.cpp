/*
 * Decodes WAV clips and plays them on mixer channels, or only keeps time for them when the output
 * is silent. A play opens the output if none is open, takes a channel for the source, and asks the
 * clip for a copy resampled to the pitch and converted to the device's format. Clips and sources
 * share one global output state, whose generation number tells a clip whether a cached copy
 * belongs to the mixer as it is open now.
 */
#include "engine/Audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Resources.h"

namespace eng {
namespace {

// Pitch is handled as a whole number of steps so that it can key a clip's cache of copies exactly;
// nearly equal pitches then share one copy.
constexpr int kPitchStepsPerUnit = 20;  // pitch steps of 0.05
constexpr int kMinPitchStep = 1;        // 0.05
constexpr int kMaxPitchStep = 60;       // 3.0
// Slack in seconds for the silent output's end test: a 0.5 s play counts as over at 0.49999995 s,
// so rounding in the clock sums cannot stretch it by a frame.
constexpr double kTimeEps = 1e-7;

struct OutputState {
  AudioOutput output = AudioOutput::None;
  int generation = 0;  // changes whenever the mixer opens, so clips rebuild their copies
  int rate = MIX_DEFAULT_FREQUENCY;
  Uint16 format = MIX_DEFAULT_FORMAT;
  int channels = MIX_DEFAULT_CHANNELS;
  int allocated = 0;              // mixer channels allocated
  std::vector<bool> channelUsed;  // one entry per channel handed to a source
};
OutputState gOut;

// Holds raw pointers that the listener's constructor adds and its destructor removes. The order
// matters, since Current() takes the first match.
std::vector<AudioListener*>& Listeners() {
  static std::vector<AudioListener*> list;
  return list;
}

// With no engine at all the output opens silent, just as for a headless one.
void EnsureOpen() {
  if (gOut.output != AudioOutput::None) return;
  const bool headless = !Engine::HasCurrent() || Engine::Current().Config().headless;
  Audio::Open(headless);
}

// Hands out the lowest free channel number, which stays reserved until ReleaseChannel. Mixer
// channels grow by doubling: number 16 with 16 allocated raises the total to 32.
int TakeChannel() {
  size_t i = 0;
  while (i < gOut.channelUsed.size() && gOut.channelUsed[i]) ++i;
  if (i == gOut.channelUsed.size()) gOut.channelUsed.push_back(false);
  gOut.channelUsed[i] = true;
  const int ch = static_cast<int>(i);
  if (gOut.output == AudioOutput::Mixer && ch >= gOut.allocated) {
    gOut.allocated = std::max(ch + 1, std::max(16, gOut.allocated * 2));
    Mix_AllocateChannels(gOut.allocated);
  }
  return ch;
}

// A source that never took a channel passes -1, which is ignored.
void ReleaseChannel(int ch) {
  if (ch >= 0 && static_cast<size_t>(ch) < gOut.channelUsed.size()) gOut.channelUsed[ch] = false;
}

// Rounds to the nearest step, so 1.13 gives 22.6, then step 23, played as 1.15. The negated test
// also sends NaN to 0, the step that plays nothing; a tiny positive pitch is raised to step 1.
int PitchStepIndex(float pitch) {
  if (!(pitch > 0.f)) return 0;
  const int step = static_cast<int>(std::lround(pitch * kPitchStepsPerUnit));
  return std::clamp(step, kMinPitchStep, kMaxPitchStep);
}

std::string ClipName(std::string_view path) {
  const size_t slash = path.find_last_of('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// Converts audio between two formats through an SDL audio stream; empty on failure.
bool Convert(const void* data, size_t bytes, SDL_AudioFormat srcFmt, int srcCh, int srcRate, SDL_AudioFormat dstFmt,
             int dstCh, int dstRate, std::vector<Uint8>& out) {
  SDL_AudioStream* s = SDL_NewAudioStream(srcFmt, static_cast<Uint8>(srcCh), srcRate, dstFmt,
                                          static_cast<Uint8>(dstCh), dstRate);
  if (!s) return false;
  // The flush makes the stream give out the samples it holds back for resampling; without it the
  // end of the clip would be missing.
  bool ok = SDL_AudioStreamPut(s, data, static_cast<int>(bytes)) == 0 && SDL_AudioStreamFlush(s) == 0;
  if (ok) {
    const int avail = SDL_AudioStreamAvailable(s);
    out.resize(static_cast<size_t>(std::max(avail, 0)));
    const int got = avail > 0 ? SDL_AudioStreamGet(s, out.data(), avail) : 0;
    ok = got >= 0;
    out.resize(static_cast<size_t>(std::max(got, 0)));
  }
  SDL_FreeAudioStream(s);
  return ok;
}

}  // namespace

// --- Output ------------------------------------------------------------------------------

void Audio::Open(bool silent) {
  // The output chosen first stays until Close; a later call with another `silent` changes nothing.
  if (gOut.output != AudioOutput::None) return;
  if (silent) {
    gOut.output = AudioOutput::Silent;
    return;
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    LogWarning("No audio device (", SDL_GetError(), "); sound is silent");
    gOut.output = AudioOutput::Silent;
    return;
  }
  const char* driver = SDL_GetCurrentAudioDriver();
  if (driver && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "disk") == 0)) {
    // The dummy driver plays by the wall clock; the silent output keeps play state by the
    // engine's clock instead, which fixed-step runs need.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    gOut.output = AudioOutput::Silent;
    return;
  }
  if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, MIX_DEFAULT_CHANNELS, 1024) != 0) {
    LogWarning("Cannot open the audio device (", Mix_GetError(), "); sound is silent");
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    gOut.output = AudioOutput::Silent;
    return;
  }
  // The device may have opened with other settings than those asked for, and ChunkFor converts to
  // what is stored here.
  Mix_QuerySpec(&gOut.rate, &gOut.format, &gOut.channels);
  // Sources may already hold channel numbers from before a Close, so at least that many must exist
  // again.
  gOut.allocated = std::max(16, static_cast<int>(gOut.channelUsed.size()));
  Mix_AllocateChannels(gOut.allocated);
  ++gOut.generation;
  gOut.output = AudioOutput::Mixer;
  LogInfo("Sound output: ", driver ? driver : "?", " ", gOut.rate, " Hz, ", gOut.channels, " channels");
}

void Audio::Close() {
  if (gOut.output == AudioOutput::Mixer) {
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    // Copies made for this mixer no longer match. The channel reservations stay, because sources
    // keep their numbers for a later Open.
    ++gOut.generation;
    gOut.allocated = 0;
  }
  gOut.output = AudioOutput::None;
}

AudioOutput Audio::Output() { return gOut.output; }

// Without an engine, seconds are counted from the first call made here.
double Audio::Now() {
  if (Engine::HasCurrent()) return Engine::Current().RealTime();
  using clock = std::chrono::steady_clock;
  static const clock::time_point start = clock::now();
  return std::chrono::duration<double>(clock::now() - start).count();
}

// --- Clips -------------------------------------------------------------------------------

struct AudioClip::Chunk {
  // The mixer chunk points into this buffer instead of copying it, so it must not be resized or
  // freed while the chunk exists.
  std::vector<Uint8> data;
  Mix_Chunk* chunk = nullptr;
  int generation = 0;
  ~Chunk() {
    // The chunk does not own `data`; freeing it also detaches it from any channel.
    if (chunk) Mix_FreeChunk(chunk);
  }
};

// Channels and rate are raised to at least 1, which keeps the divisions in SampleFrames and Length
// defined.
AudioClip::AudioClip(std::string name, std::vector<int16_t> samples, int channels, int rate)
    : name_(std::move(name)), samples_(std::move(samples)), channels_(std::max(1, channels)), rate_(std::max(1, rate)) {}

AudioClip::~AudioClip() = default;

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, std::vector<int16_t> samples, int channels,
                                                  int rate) {
  return std::shared_ptr<AudioClip>(new AudioClip(std::move(name), std::move(samples), channels, rate));
}

std::shared_ptr<AudioClip> AudioClip::Load(std::string_view path) {
  auto bytes = Resources::LoadBytes(path);
  if (!bytes) {
    LogOnce(LogLevel::Warning, "Missing sound clip: " + std::string(path));
    return nullptr;
  }
  SDL_AudioSpec wav{};
  Uint8* buf = nullptr;
  Uint32 len = 0;
  // The stream reads straight from `bytes`, which must outlive the load. The 1 passed below makes
  // SDL close the stream, on failure too.
  SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
  if (!rw || !SDL_LoadWAV_RW(rw, 1, &wav, &buf, &len)) {
    LogOnce(LogLevel::Warning, "Unreadable sound clip: " + std::string(path) + " (" + SDL_GetError() + ")");
    return nullptr;
  }
  std::vector<int16_t> samples;
  if (wav.format == AUDIO_S16SYS) {
    samples.resize(len / sizeof(int16_t));
    std::memcpy(samples.data(), buf, samples.size() * sizeof(int16_t));
  } else {
    // Only the sample format changes here; the clip keeps its own rate and channel count until
    // ChunkFor converts it for the device.
    std::vector<Uint8> out;
    if (!Convert(buf, len, wav.format, wav.channels, wav.freq, AUDIO_S16SYS, wav.channels, wav.freq, out)) {
      SDL_FreeWAV(buf);
      LogOnce(LogLevel::Warning, "Unreadable sound clip: " + std::string(path) + " (" + SDL_GetError() + ")");
      return nullptr;
    }
    samples.resize(out.size() / sizeof(int16_t));
    std::memcpy(samples.data(), out.data(), samples.size() * sizeof(int16_t));
  }
  SDL_FreeWAV(buf);
  return FromSamples(ClipName(path), std::move(samples), wav.channels, wav.freq);
}

float AudioClip::Length() const { return static_cast<float>(static_cast<double>(SampleFrames()) / rate_); }

float AudioClip::PitchStep(float pitch) {
  return static_cast<float>(PitchStepIndex(pitch)) / kPitchStepsPerUnit;
}

// Gives null unless the mixer is open and the clip has samples. A 44100 Hz clip at step 30 (pitch
// 1.5) is declared as 66150 Hz; converting that to the device's rate leaves two thirds of the
// frames, so it sounds higher and ends sooner.
AudioClip::Chunk* AudioClip::ChunkFor(int pitchStep) {
  if (gOut.output != AudioOutput::Mixer || samples_.empty()) return nullptr;
  auto it = chunks_.find(pitchStep);
  if (it != chunks_.end() && it->second->generation == gOut.generation) return it->second.get();
  // Played at pitch p, the clip's samples pass as if they had been recorded at rate · p.
  const int srcRate = std::max(1, static_cast<int>(std::lround(static_cast<double>(rate_) * pitchStep /
                                                                 kPitchStepsPerUnit)));
  auto c = std::make_unique<Chunk>();
  c->generation = gOut.generation;
  if (!Convert(samples_.data(), samples_.size() * sizeof(int16_t), AUDIO_S16SYS, channels_, srcRate, gOut.format,
               gOut.channels, gOut.rate, c->data) ||
      c->data.empty()) {
    LogOnce(LogLevel::Warning, "Cannot convert sound clip " + name_ + " for the audio device");
    return nullptr;
  }
  c->chunk = Mix_QuickLoad_RAW(c->data.data(), static_cast<Uint32>(c->data.size()));
  if (!c->chunk) return nullptr;
  Chunk* raw = c.get();
  // Replacing a copy from an earlier generation destroys it here. The returned pointer stays valid
  // until that happens or the clip dies.
  chunks_[pitchStep] = std::move(c);
  return raw;
}

// --- Listener ----------------------------------------------------------------------------

AudioListener::AudioListener() { Listeners().push_back(this); }

AudioListener::~AudioListener() {
  auto& l = Listeners();
  l.erase(std::remove(l.begin(), l.end(), this), l.end());
}

// The object check lets HeardVolume use the listener's position without testing for null again.
AudioListener* AudioListener::Current() {
  for (AudioListener* l : Listeners())
    if (l->GetObject() && !l->DestroyPending() && l->IsActiveAndEnabled()) return l;
  return nullptr;
}

// --- Sources -----------------------------------------------------------------------------

AudioSource::~AudioSource() {
  // Halted before the number is released, or the next source to take the channel would find this
  // sound still on it.
  if (gOut.output == AudioOutput::Mixer && channel_ >= 0) Mix_HaltChannel(channel_);
  ReleaseChannel(channel_);
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
  // Setting the same clip again leaves a running play untouched.
  if (clip == clip_) return;
  Stop();
  clip_ = std::move(clip);
}

void AudioSource::SetVolume(float v) {
  volume_ = std::clamp(v, 0.f, 1.f);
  ApplyVolume();
}

void AudioSource::SetMute(bool m) {
  mute_ = m;
  ApplyVolume();
}

// Keeps 0 <= min <= max, which HeardVolume relies on.
void AudioSource::SetRolloff(AudioRolloff mode, float minDistance, float maxDistance) {
  rolloff_ = mode;
  minDistance_ = std::max(0.f, minDistance);
  maxDistance_ = std::max(minDistance_, maxDistance);
  ApplyVolume();
}

// Follows the pitch set now, while playLength_ keeps the length fixed when Play ran.
float AudioSource::PlayLength() const {
  const float step = AudioClip::PitchStep(pitch_);
  if (!clip_ || step <= 0.f) return 0.f;
  return clip_->Length() / step;
}

// The play state is recorded before the mixer is involved, so the silent output can return early
// and still answer IsPlaying. A 2 s clip at step 30 gets a length of 2 * 20 / 30, about 1.33 s.
void AudioSource::Play() {
  Stop();
  if (!clip_) return;
  const int step = PitchStepIndex(pitch_);
  if (step <= 0) return;  // a pitch of 0 or below plays nothing
  EnsureOpen();
  playing_ = clip_;
  playStarted_ = true;
  playLoop_ = loop_;
  startTime_ = Audio::Now();
  playLength_ = static_cast<double>(clip_->Length()) * kPitchStepsPerUnit / step;
  if (gOut.output != AudioOutput::Mixer) return;
  if (channel_ < 0) channel_ = TakeChannel();
  AudioClip::Chunk* c = clip_->ChunkFor(step);
  if (!c) return;
  // Set before the sound starts, so that its first samples are not heard at the channel's previous
  // volume.
  ApplyVolume();
  if (Mix_PlayChannel(channel_, c->chunk, playLoop_ ? -1 : 0) < 0)
    LogOnce(LogLevel::Warning, "Cannot play sound clip " + clip_->Name() + ": " + Mix_GetError());
}

// The channel stays reserved for the next Play; only the sound and the hold on the clip are
// dropped.
void AudioSource::Stop() {
  if (playStarted_ && gOut.output == AudioOutput::Mixer && channel_ >= 0) Mix_HaltChannel(channel_);
  playStarted_ = false;
  playing_.reset();
}

// The mixer is asked directly when open; otherwise a loop runs until stopped and a single play
// ends by the clock.
bool AudioSource::IsPlaying() const {
  if (!playStarted_) return false;
  if (gOut.output == AudioOutput::Mixer) return channel_ >= 0 && Mix_Playing(channel_) != 0;
  if (playLoop_) return playLength_ > 0;
  return Audio::Now() - startTime_ + kTimeEps < playLength_;
}

float AudioSource::HeardVolume() const {
  if (mute_) return 0.f;
  float v = volume_;
  if (rolloff_ == AudioRolloff::Linear) {
    AudioListener* l = AudioListener::Current();
    if (l && GetObject()) {
      const Vec3 a = GetObject()->WorldPosition(), b = l->GetObject()->WorldPosition();
      const float d = Vec2(a.x - b.x, a.y - b.y).Length();
      // Testing the far limit first means the division runs only when max exceeds min. With volume
      // 0.8, limits 100 and 500 and distance 200, the result is 0.8 * (1 - 100 / 400) = 0.6.
      if (d >= maxDistance_) v = 0.f;
      else if (d > minDistance_) v *= 1.f - (d - minDistance_) / (maxDistance_ - minDistance_);
    }
  }
  return v;
}

// Does nothing before the first mixer play, as Play applies the volume itself. A heard volume of
// 0.6 becomes 77 of the mixer's 128.
void AudioSource::ApplyVolume() {
  if (gOut.output != AudioOutput::Mixer || channel_ < 0) return;
  Mix_Volume(channel_, static_cast<int>(std::lround(HeardVolume() * MIX_MAX_VOLUME)));
}

void AudioSource::LateUpdate() {
  // Sources and the listener may move: keep the heard volume current while playing.
  if (rolloff_ == AudioRolloff::Linear && playStarted_) ApplyVolume();
}

// Disabling stops the sound for good: no position is kept, so a later Play starts from the
// beginning.
void AudioSource::OnDisable() { Stop(); }
void AudioSource::OnDestroy() { Stop(); }

}  // namespace eng
