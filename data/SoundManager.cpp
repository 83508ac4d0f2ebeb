/*
 * Turns sound-table rows into clips held by key and plays them through a fixed set of audio
 * sources on the player's own object. A one-shot request passes the mute and in-flight checks, is
 * folded into a waiting request for the same clip or queued, and gets an idle source in Update,
 * where a routine follows it to its end. Loops and music skip the queue and start at once on
 * sources of their own, so a new one replaces what that source was playing. Effect keys stay
 * silent until their clips are loaded, while music is loaded by path when asked for.
 */
#include "data/SoundManager.h"

#include <algorithm>

#include "data/BgmLoader.h"
#include "engine/Log.h"

eng::Weak<SoundManager> SoundManager::sInstance;
eng::Weak<eng::Object> SoundManager::sCarrierObject;
std::function<SoundTables()> SoundManager::sSoundTableSource;
std::function<void(float, float)> SoundManager::sShakeCamera;
std::function<void()> SoundManager::sAfterLoading;

namespace {
// The bomb sounds that shake the camera.
bool IsShakeKey(const std::string& key) {
  return key == "Effect_UseBomb" || key == "Effect_UseColorBomb_1" || key == "Effect_UseBombX2" ||
         key == "Effect_UseLineBomb" || key == "Effect_UseColorBombX2";
}
constexpr float kShakeDuration = 0.15f;
constexpr float kShakeAmount = 0.0125f;
constexpr float kLoopVolume = 0.25f;
constexpr float kMusicStartVolume = 0.7f;
}  // namespace

SoundManager* SoundManager::Instance() {
  // The weak reference empties when the player is destroyed, so the next call searches the scenes
  // again before it makes a new one.
  if (!sInstance) {
    if (SoundManager* found = eng::FindObjectOfType<SoundManager>()) {
      sInstance = found;
      found->Init();
    }
  }
  if (!sInstance) {
    eng::Object* carrier = eng::Object::Create("SoundManager Instance");
    sCarrierObject = carrier;
    SoundManager* sm = carrier->AddComponent<SoundManager>();
    sInstance = sm;
    sm->Init();
  }
  return sInstance.get();
}

bool SoundManager::Exists() { return static_cast<bool>(sInstance); }

void SoundManager::Awake() {
  // The player survives every scene load; taken at once so that a scene change in the frame the
  // player is made cannot take it along.
  if (!GetObject()->Parent()) GetObject()->DontDestroyOnLoad();
}

void SoundManager::Start() {
  if (!GetObject()->Parent()) GetObject()->DontDestroyOnLoad();
}

void SoundManager::OnApplicationQuit() {
  sInstance.reset();
  sCarrierObject.reset();
}

eng::AudioSource* SoundManager::NewSource() {
  auto* s = GetObject()->AddComponent<eng::AudioSource>();
  s->SetRolloff(eng::AudioRolloff::Linear);
  return s;
}

void SoundManager::Init() {
  // A second run would add 31 more sources (30 for effects, one for music) and overwrite the
  // pointers to those already in use.
  if (initDone_) return;
  initDone_ = true;
  for (auto& s : maEffectWaveAudioSource) s = NewSource();
  mBGMAudioSource = NewSource();
}

// --- Loading -----------------------------------------------------------------------------

void SoundManager::LoadingSound() {
  // Cleared before the start, because the routine never waits and may already have set the flag to
  // true when StartRoutine returns; clearing it afterwards would undo that.
  SoundLoadingComplete = false;
  StartRoutine(Co_LoadingSound(), "Co_LoadingSound");
}

std::vector<SoundTableRow> SoundManager::LiveRows(const std::vector<SoundTableRow>& rows) {
  std::vector<SoundTableRow> live;
  for (const auto& r : rows)
    if (r.ReadOnly == "read") live.push_back(r);
  // The order matters beyond tidiness: LoadClips keeps the first row of a repeated key, so the
  // lowest Index wins, and among equal ones the earlier row in the file.
  std::stable_sort(live.begin(), live.end(), [](const auto& a, const auto& b) { return a.Index < b.Index; });
  return live;
}

void SoundManager::LoadClips(const std::vector<std::pair<std::string, std::string>>& keyPaths) {
  // One clip object per path, as the asset loader would give it.
  std::map<std::string, std::shared_ptr<eng::AudioClip>> byPath;
  for (const auto& [key, path] : keyPaths) {
    // The map is shared by all three tables, so a key found in both the popup and the block table
    // keeps its popup clip. Running the load again likewise keeps the clips already there.
    if (test_Clips.count(key)) {
      eng::LogOnce(eng::LogLevel::Warning, "Sound key repeated in the sound tables, first row kept: " + key);
      continue;
    }
    std::shared_ptr<eng::AudioClip> clip;
    if (auto it = byPath.find(path); it != byPath.end()) {
      clip = it->second;
    } else {
      clip = eng::AudioClip::Load(path);  // a missing clip is logged there, once
      // A null result is remembered too, so a missing file shared by several keys is tried once
      // per call. Keys sharing a path share one clip object, which PlayEffectWave compares by
      // pointer.
      byPath[path] = clip;
    }
    // Without an entry in the map the key fails IsPlayable, and a later table may still supply a
    // clip for it.
    if (!clip) continue;
    test_Clips[key] = clip;
    testSoundCount[key] = 0;
    audioKey.push_back(key);
  }
}

eng::Routine SoundManager::Co_LoadingSound() {
  SoundTables tables = sSoundTableSource ? sSoundTableSource() : SoundTablesFromStore();
  struct Table {
    const std::vector<SoundTableRow>* rows;
    std::vector<SoundTableRow>* kept;
    const char* emptyLog;
  };
  const Table order[] = {{&tables.popup, &data_Effect_Popup, "읽을 Effect Popup 없음"},
                         {&tables.block, &data_Effect_Block, "읽을 Effect Block 없음"},
                         {&tables.voice, &data_Effect_Voice, nullptr}};
  for (const Table& t : order) {
    std::vector<SoundTableRow> live = LiveRows(*t.rows);
    if (live.empty()) {
      if (t.emptyLog) eng::LogInfo(t.emptyLog);
      continue;
    }
    *t.kept = live;
    std::vector<std::pair<std::string, std::string>> keyPaths;
    // Rows without a clip stay in the kept table data; they are left out of the loading list
    // alone.
    for (const auto& r : live)
      if (r.Path != "none") keyPaths.emplace_back(r.KeyName, r.Path);
    LoadClips(keyPaths);
  }
  // Made here and not in Init, so the loop calls return quietly until loading has run.
  if (!mColorBombSource) mColorBombSource = NewSource();
  if (!mLoopEffectSource) mLoopEffectSource = NewSource();
  // The music chooser reads its table now, so it is ready when sound loading completes.
  BgmLoader::Instance()->StartObject();
  if (sAfterLoading) sAfterLoading();
  SoundLoadingComplete = true;
  co_return;
}

// --- One-shot effects ----------------------------------------------------------------------

bool SoundManager::IsPlayable(const std::string& key) const { return test_Clips.count(key) > 0; }

void SoundManager::PlayerEffectOneShot(const std::string& type, float fPitch) {
  if (!IsPlayable(type) || mbEffectWaveMute == 1) return;
  // The shake comes before the in-flight limit, so a bomb request refused below still shakes the
  // camera.
  if (IsShakeKey(type) && sShakeCamera) sShakeCamera(kShakeDuration, kShakeAmount);
  int& count = testSoundCount[type];
  // With 30 requests of a 2-second clip made within those 2 seconds, the 31st is dropped; room
  // returns as each earlier one reaches its 2 seconds. Requests folded together in the queue are
  // counted one by one.
  if (count >= kMaxInFlightPerKey) return;
  ++count;
  const std::shared_ptr<eng::AudioClip>& clip = test_Clips[type];
  PlayEffectWave(clip, fPitch);
  // The request counts as in flight for the clip's length of game time.
  Invoke(clip->Length(), [this, type] { SetCountSound(type); });
}

void SoundManager::PlayEffectWave(const std::shared_ptr<eng::AudioClip>& oAudioClip, float fPitch) {
  if (mbEffectWaveMute == 1) return;
  // The first request's pitch wins: asking for one clip at 1.0 and then 1.2 before the next update
  // plays it once, at 1.0.
  for (const auto& waiting : mAudioClipPlayDataQueue)
    if (waiting.mAudioClip == oAudioClip) return;  // folded into the request already waiting
  mAudioClipPlayDataQueue.push_back(AudioClipPlayData{oAudioClip, fPitch});
}

eng::AudioSource* SoundManager::GetEnableEffectWaveAudioSource() {
  for (eng::AudioSource* s : maEffectWaveAudioSource)
    if (s && !s->IsPlaying()) return s;
  return nullptr;
}

void SoundManager::SetCountSound(const std::string& type) {
  auto it = testSoundCount.find(type);
  if (it != testSoundCount.end() && it->second > 0) --it->second;
}

void SoundManager::Update() {
  while (!mAudioClipPlayDataQueue.empty() && mbEffectWaveMute != 1) {
    eng::AudioSource* source = GetEnableEffectWaveAudioSource();
    // Taken off the queue even when no source is idle, so the loop ends and late effects do not
    // pile up for later frames.
    AudioClipPlayData record = std::move(mAudioClipPlayDataQueue.front());
    mAudioClipPlayDataQueue.pop_front();
    if (!source) continue;  // every source is busy: the record is lost
    // A source taken over right as it went idle still has the watch of its last play; that
    // watch ends here, so watches never pile up on a busy source.
    const size_t i = std::find(maEffectWaveAudioSource.begin(), maEffectWaveAudioSource.end(), source) -
                     maEffectWaveAudioSource.begin();
    StopRoutine(mPlayRoutines[i]);
    mPlayRoutines[i] = StartRoutine(PlayEffectWaveCoroutine(eng::Weak<eng::AudioSource>(source), std::move(record)));
  }
}

// Both parameters are taken by value because the routine outlives the call that starts it. The
// source is weak and checked again after every wait, since it can be destroyed while the clip
// plays.
eng::Routine SoundManager::PlayEffectWaveCoroutine(eng::Weak<eng::AudioSource> source, AudioClipPlayData record) {
  if (!source) co_return;
  source->SetPitch(record.mfPitch);
  source->SetClip(record.mAudioClip);
  source->SetVolume(mfEffectWaveVolume);
  source->Play();
  while (source && source->IsPlaying()) co_await eng::NextFrame();
  if (source) source->SetClip(nullptr);
}

// --- Loops ---------------------------------------------------------------------------------

void SoundManager::PlayColorBombLoopSound() {
  if (mbEffectWaveMute == 1 || !mColorBombSource) return;
  // Looked up with find, as the index operator would insert a null clip for a missing key and
  // IsPlayable would then accept that key.
  auto it = test_Clips.find("Effect_UseColorBomb_2");
  if (it == test_Clips.end()) return;
  mColorBombSource->SetPitch(1.f);
  mColorBombSource->SetClip(it->second);
  mColorBombSource->SetLoop(true);
  mColorBombSource->SetVolume(kLoopVolume);
  mColorBombSource->Play();
}

void SoundManager::StopColorBombLoopSound() {
  if (mColorBombSource) mColorBombSource->Stop();
}

void SoundManager::PlayerEffectLoop(const std::string& type, float /*fPitch*/) {
  if (mbEffectWaveMute == 1 || !mLoopEffectSource) return;
  auto it = test_Clips.find(type);
  if (it == test_Clips.end()) return;
  mLoopEffectSource->SetPitch(1.f);
  mLoopEffectSource->SetClip(it->second);
  mLoopEffectSource->SetLoop(true);
  mLoopEffectSource->SetVolume(kLoopVolume);
  mLoopEffectSource->Play();
}

void SoundManager::StopLoopEffectSourceSound() {
  if (mLoopEffectSource) mLoopEffectSource->Stop();
}

// --- Music ---------------------------------------------------------------------------------

void SoundManager::PlayMusicBGM(const std::string& AudioClipName, bool isLoop) {
  if (!mBGMAudioSource) return;
  // The old track stops even when music is muted. In that case nothing replaces it, and unmuting
  // later does not start the track asked for here.
  if (mBGMAudioSource->IsPlaying()) mBGMAudioSource->Stop();
  if (mbBGMMute == 1) return;
  mBGMAudioSource->SetClip(eng::AudioClip::Load(AudioClipName));  // a missing track logs once
  mBGMAudioSource->SetPitch(1.f);
  mBGMAudioSource->SetLoop(isLoop);
  mBGMAudioSource->SetVolume(kMusicStartVolume);
  mBGMAudioSource->Play();
}

void SoundManager::PlayBGM(const std::string& AudioClipName) { PlayMusicBGM(AudioClipName, true); }

void SoundManager::StopBGM() {
  if (mBGMAudioSource) mBGMAudioSource->Stop();
}

void SoundManager::SetBGMMute(int bBGMMute) {
  // Stored even without a source, so PlayMusicBGM respects it later. Muting silences a playing
  // track without stopping it, and any value other than 1 counts as unmuted.
  mbBGMMute = bBGMMute;
  if (!mBGMAudioSource) return;
  if (bBGMMute == 1) {
    mBGMAudioSource->SetMute(true);
    if (mBGMAudioSource->IsPlaying()) mBGMAudioSource->SetVolume(0.f);
  } else {
    mBGMAudioSource->SetMute(false);
    if (mBGMAudioSource->IsPlaying()) mBGMAudioSource->SetVolume(mfBGMVolume);
  }
}

bool SoundManager::isLoop_MusicBgm() const { return mBGMAudioSource && mBGMAudioSource->Loop(); }
bool SoundManager::isPlaying_MusicBgm() const { return mBGMAudioSource && mBGMAudioSource->IsPlaying(); }
