/*
 * Saves the player's progress to a saved game of the games service and restores it from there.
 * PublicSaveLoad is the entry and holds the shared flags and the played time; AOS_SaveLoad, on a
 * child object, does the work. Each save or load that starts gets an attempt number that its
 * callbacks carry, and EndSave and EndLoad ignore a number that is no longer current. The
 * callbacks and the watchdog in Update race to close an open attempt, and the one that does
 * reports it through GameManager's SaveCheck or LoadCheck, so an attempt is reported at most once.
 */
#include "services/PublicSaveLoad.h"

#include <algorithm>

#include "core/EncryptedPlayerPrefs.h"
#include "core/GameManager.h"
#include "engine/Log.h"
#include "platform/Clock.h"
#include "platform/GamesService.h"
#include "platform/Http.h"
#include "services/CloudSaveDocument.h"

namespace {

constexpr const char* kPlayedTimeKey = "CloudPlayedSeconds";

platform::GamesServiceClient& Games() { return platform::GamesService(); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// The facade

PublicSaveLoad* PublicSaveLoad::Instance() {
  // A component already in the scene is preferred over a new one; either way Init runs before the
  // caller gets it, so AOSSave is set up by then.
  if (!sInstance) {
    if (PublicSaveLoad* found = eng::FindObjectOfType<PublicSaveLoad>()) {
      sInstance = found;
      found->Init();
    }
  }
  if (!sInstance) {
    eng::Object* o = eng::Object::Create("SaveLoad Instance");
    PublicSaveLoad* f = o->AddComponent<PublicSaveLoad>();
    sInstance = f;
    f->Init();
  }
  return sInstance.get();
}

void PublicSaveLoad::Awake() { GetObject()->DontDestroyOnLoad(); }

void PublicSaveLoad::OnDestroy() {
  // A second component that goes away must not clear the reference to the one in use.
  if (sInstance.get() == this) sInstance.reset();
}

void PublicSaveLoad::Init() {
  GetObject()->DontDestroyOnLoad();
  if (AOSSave) return;
  eng::Object* child = GetObject()->Find("AOSSAVEOBJECT");
  if (!child) {
    child = GetObject()->CreateChild("AOSSAVEOBJECT");
    child->localScale = {1, 1, 1};
    child->localPosition = {0, 0, 0};
  }
  AOSSave = child->AddComponent<AOS_SaveLoad>();
}

void PublicSaveLoad::SaveData_() {
  eng::LogInfo("Here is Save at Android");
  GoogleSave();
}

void PublicSaveLoad::LoadData_() {
  eng::LogInfo("Here is Load at Android");
  GoogleLoad();
}

void PublicSaveLoad::GoogleSave() {
  if (AOSSave) AOSSave->SaveData();
}
void PublicSaveLoad::GoogleLoad() {
  if (AOSSave) AOSSave->LoadData();
}
void PublicSaveLoad::GoogleReset() {
  if (AOSSave) AOSSave->ResetData();
}
void PublicSaveLoad::AppleSave() {
  if (IOSSave) IOSSave->SaveData();
}
void PublicSaveLoad::AppleLoad() {
  if (IOSSave) IOSSave->LoadData();
}

void PublicSaveLoad::Update() { runSeconds_ += eng::Time::unscaledDeltaTime(); }

// With 120 seconds stored and 3.5 run since, this gives 120 * 1000 + 3500 = 123,500 ms. A negative
// stored value counts as 0.
int64_t PublicSaveLoad::PlayedTimeMs() const {
  const int64_t stored = std::max(0, EncryptedPlayerPrefs::GetInt(kPlayedTimeKey, 0));
  return stored * 1000 + static_cast<int64_t>(runSeconds_ * 1000.0);
}

// Folds this run's seconds into the stored total and restarts runSeconds_, which would otherwise
// be counted twice. The + 1 makes up for the fraction the division drops: 123,500 ms is stored as
// 124 s, so the time read next, 124,000 ms, is not below the one just saved. After a load
// atLeastMs is the save's own time, which wins when it is larger.
void PublicSaveLoad::StorePlayedTime(int64_t atLeastMs) {
  const int64_t total = std::max(PlayedTimeMs(), atLeastMs);
  EncryptedPlayerPrefs::SetInt(kPlayedTimeKey, static_cast<int>(std::min<int64_t>(total / 1000 + 1, INT32_MAX)));
  runSeconds_ = 0;
}

// ---------------------------------------------------------------------------------------------
// Save

void AOS_SaveLoad::SaveData() {
  PublicSaveLoad* f = PublicSaveLoad::Instance();
  if (f->isSaving) {
    eng::LogInfo("세이브 중입니다");
    return;
  }
  f->isSaving = true;
  GameManager* gm = GameManager::Instance();
  if (!platform::Network().Reachable()) {
    f->isSaving = false;
    gm->SaveCheck();
    return;
  }
  // Built here, in the frame of the request, so the document is one snapshot; play that goes on
  // while the service answers does not change it. It is made with the player's ID, which a later
  // load checks.
  const std::string text = cloudsave::CreateJson(*gm, Games().PlayerId()).dump();
  eng::LogInfo("Save Create End");
  ++saveAttempt_;
  saveOpen_ = true;
  // A steady clock, so that setting the device's time neither trips the watchdog nor holds it off.
  saveStart_ = std::chrono::steady_clock::now();
  StartRoutine(Co_Save(saveAttempt_, text), "Co_Save");
}

eng::Routine AOS_SaveLoad::Co_Save(uint64_t attempt, std::string text) {
  eng::LogInfo("Start Saving....");
  co_await eng::NextFrame();
  // Kept in the member because the commit callback reads it later, when this routine and its text
  // may be gone.
  m_SaveData = std::move(text);
  eng::Weak<AOS_SaveLoad> self(this);
  // Read once: the same figure goes to the service with the commit and then to StorePlayedTime,
  // the latter only if the commit succeeded.
  const int64_t played = PublicSaveLoad::Instance()->PlayedTimeMs();
  Games().OpenWithAutomaticConflictResolution(
      cloudsave::SlotName(Games().PlayerId()), [self, attempt, played](platform::SavedGameStatus s, const platform::SavedGame& game) {
        AOS_SaveLoad* me = self.get();
        if (!me) return;
        if (s != platform::SavedGameStatus::Success) {
          eng::LogInfo("Open Fail");
          me->EndSave(attempt, false);
          return;
        }
        const std::string description = "Saved at " + platform::Clock().Now().ToString();
        Games().CommitUpdate(game, me->m_SaveData, played, description, [self, attempt, played](platform::SavedGameStatus c) {
          AOS_SaveLoad* m = self.get();
          if (!m) return;
          if (c != platform::SavedGameStatus::Success) {
            eng::LogInfo("===========Save Fail!!!============= (", platform::SavedGameStatusName(c), ")");
            m->EndSave(attempt, false);
            return;
          }
          eng::LogInfo("===========Save Complete=============");
          PublicSaveLoad::Instance()->StorePlayedTime(played);
          m->EndSave(attempt, true);
        });
      });
}

// A number that is no longer current returns before isSaving is touched, so a late callback cannot
// release the guard of a newer save. A current one that comes after the watchdog does release the
// guard, but sets no isSaveEnd and reports nothing.
void AOS_SaveLoad::EndSave(uint64_t attempt, bool committed) {
  if (attempt != saveAttempt_) return;
  PublicSaveLoad* f = PublicSaveLoad::Instance();
  f->isSaving = false;
  if (!saveOpen_) return;  // the watchdog has told the player already
  saveOpen_ = false;
  if (committed) f->isSaveEnd = true;
  GameManager::Instance()->SaveCheck();
}

// ---------------------------------------------------------------------------------------------
// Load

void AOS_SaveLoad::LoadData() {
  PublicSaveLoad* f = PublicSaveLoad::Instance();
  if (f->isLoading) {
    eng::LogInfo("로드 중입니다");
    return;
  }
  if (!platform::Network().Reachable()) {
    f->isLoading = false;
    eng::LogInfo("First Access But Bad Network");
    GameManager::Instance()->LoadCheck();
    return;
  }
  f->isLoading = true;
  ++loadAttempt_;
  loadOpen_ = true;
  loadStart_ = std::chrono::steady_clock::now();
  StartRoutine(Co_Load(loadAttempt_), "Co_Load");
}

eng::Routine AOS_SaveLoad::Co_Load(uint64_t attempt) {
  eng::LogInfo("Try to Load Data");
  eng::Weak<AOS_SaveLoad> self(this);
  Games().OpenWithAutomaticConflictResolution(
      cloudsave::SlotName(Games().PlayerId()), [self, attempt](platform::SavedGameStatus s, const platform::SavedGame& game) {
        if (!self) return;
        if (s != platform::SavedGameStatus::Success) {
          eng::LogInfo("Load Fail");
          self->EndLoad(attempt, false);
          return;
        }
        Games().ReadBinaryData(game, [self, attempt](platform::SavedGameStatus r, const std::string& bytes, int64_t played) {
          AOS_SaveLoad* me = self.get();
          if (!me) return;
          if (r != platform::SavedGameStatus::Success) {
            eng::LogInfo("================Load Fail!!!!!=============");
            me->EndLoad(attempt, false);
            return;
          }
          eng::LogInfo("================Load Success=============");
          if (attempt != me->loadAttempt_ || !me->loadOpen_) {
            // The player was told the load failed: a document that arrives now is not applied.
            PublicSaveLoad::Instance()->isLoading = false;
            return;
          }
          // A copy, because trailing zero bytes are cut off it; a save of nothing but those
          // becomes empty and UnpackJson refuses it.
          std::string text = bytes;
          while (!text.empty() && text.back() == '\0') text.pop_back();
          const bool restored = me->UnpackJson(text);
          if (restored) PublicSaveLoad::Instance()->StorePlayedTime(played);
          me->EndLoad(attempt, restored);
        });
      });
  // This co_await is what makes the function a coroutine. Nothing follows it, as the result
  // arrives through the callbacks, which hold self and attempt by value.
  co_await eng::NextFrame();
}

void AOS_SaveLoad::EndLoad(uint64_t attempt, bool restored) {
  // The same rules as in EndSave; isLoadEnd is set before LoadCheck, and for a restored document
  // alone.
  if (attempt != loadAttempt_) return;
  PublicSaveLoad* f = PublicSaveLoad::Instance();
  f->isLoading = false;
  if (!loadOpen_) return;
  loadOpen_ = false;
  if (restored) f->isLoadEnd = true;
  GameManager::Instance()->LoadCheck();
}

bool AOS_SaveLoad::UnpackJson(const std::string& text) {
  if (text.empty()) {
    eng::LogInfo("====Load할 내용이 없습니다====");
    return false;
  }
  GameManager* gm = GameManager::Instance();
  const std::string id = Games().PlayerId();
  std::string why;
  auto doc = cloudsave::Parse(text, *gm, id, why);
  if (!doc) {
    // Compares the message itself, so the wording has to match what Parse puts in why; a different
    // text would send this case to the general warning.
    if (why == "the document belongs to another player") {
      nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
      const nlohmann::json other = j.is_object() ? j.value("ID", nlohmann::json()) : nlohmann::json();
      eng::LogInfo("현재 로그인 중인 아이디 : ", id);
      eng::LogInfo("읽어온 JsonFile의 아이디 : ", other.is_string() ? other.get<std::string>() : std::string());
      eng::LogInfo("로드한 데이터의 아이디와 현재 로그인중인 계정의 아이디가 다릅니다.");
    } else {
      eng::LogWarning("The cloud save was refused whole: ", why);
    }
    return false;
  }
  cloudsave::Apply(*gm, *doc);
  eng::LogInfo("load end");
  return true;
}

void AOS_SaveLoad::Update() {
  // The watchdog: a games service that never answers still ends in a message to the player.
  const auto now = std::chrono::steady_clock::now();
  auto late = [now](std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(now - start).count() > PublicSaveLoad::watchdogSeconds;
  };
  // Closes the attempt but leaves its number alone, so an answer that still comes is matched in
  // EndSave.
  if (saveOpen_ && late(saveStart_)) {
    saveOpen_ = false;
    eng::LogWarning("The cloud save got no answer in time");
    GameManager::Instance()->SaveCheck();
  }
  if (loadOpen_ && late(loadStart_)) {
    loadOpen_ = false;
    eng::LogWarning("The cloud load got no answer in time");
    GameManager::Instance()->LoadCheck();
  }
}

// ---------------------------------------------------------------------------------------------
// Delete

void AOS_SaveLoad::DeleteCloudData() {
  // The slot's name is built from the player's ID, so the player has to be signed in before the
  // slot can be opened.
  if (!Games().IsAuthenticated()) {
    GameManager::Instance()->GoogleNoTryLogIn();
    return;
  }
  eng::LogInfo("=====Delete Start=====");
  // The saved game is opened first because Delete takes the opened game. The callbacks capture
  // nothing and just log, so they need no weak reference and leave the save and load attempts
  // alone.
  Games().OpenWithAutomaticConflictResolution(cloudsave::SlotName(Games().PlayerId()),
                                              [](platform::SavedGameStatus s, const platform::SavedGame& game) {
                                                if (s != platform::SavedGameStatus::Success) {
                                                  eng::LogInfo("=====Delete Fail=====");
                                                  return;
                                                }
                                                Games().Delete(game, [](platform::SavedGameStatus d) {
                                                  eng::LogInfo(d == platform::SavedGameStatus::Success
                                                                   ? "=====Delete Success====="
                                                                   : "=====Delete Fail=====");
                                                });
                                              });
}
