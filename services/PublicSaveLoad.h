#pragma once
// The cloud save: a small persistent facade that owns the running and ended flags of a save and
// a load, and the component that writes the progress document into the signed-in player's
// slot and restores it from there.
//
// A save and a load each report once, from their completion (or from a watchdog when the games
// service never answers); a save or load started while another of its kind runs is refused.
// The played time given with a save grows with play, so the newer of two saves wins the slot.
#include <chrono>
#include <cstdint>
#include <string>

#include "engine/Engine.h"

class AOS_SaveLoad;
class IOS_SaveLoad;

class PublicSaveLoad : public eng::Component {
 public:
  // Adopts the facade in the loaded scenes or makes the object "SaveLoad Instance" for it.
  static PublicSaveLoad* Instance();
  void Init();
  void InitLoadding() {}

  AOS_SaveLoad* AOSSave = nullptr;
  IOS_SaveLoad* IOSSave = nullptr;
  bool isSaving = false, isSaveEnd = false, isLoading = false, isLoadEnd = false;

  void SaveData_();
  void LoadData_();
  void ResetData_() { GoogleReset(); }
  void GoogleSave();
  void GoogleLoad();
  void GoogleReset();
  void AppleSave();
  void AppleLoad();
  void APPleReset() {}

  // Seconds of play the save carries: the stored total plus this run's play.
  int64_t PlayedTimeMs() const;
  // Stores the total (after a save, and never below what a restored slot carried).
  void StorePlayedTime(int64_t atLeastMs);

  // The watchdog of a save or load the games service never answers: seconds of wall-clock time
  // (a network wait, whatever the game's clock does).
  static inline double watchdogSeconds = 25.0;

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  double runSeconds_ = 0;  // real time played in this run
  static inline eng::Weak<PublicSaveLoad> sInstance;
};

class AOS_SaveLoad : public eng::Component {
 public:
  std::string m_SaveData;

  void SaveData();
  void LoadData();
  void ResetData() {}
  // Restores a document; true when it was restored.
  bool UnpackJson(const std::string& text);
  void DeleteCloudData();

  void Update() override;

 private:
  eng::Routine Co_Save(uint64_t attempt, std::string text);
  eng::Routine Co_Load(uint64_t attempt);
  void EndSave(uint64_t attempt, bool committed);
  void EndLoad(uint64_t attempt, bool restored);

  uint64_t saveAttempt_ = 0, loadAttempt_ = 0;
  bool saveOpen_ = false, loadOpen_ = false;  // the attempt has not reported yet
  std::chrono::steady_clock::time_point saveStart_{}, loadStart_{};
};

class IOS_SaveLoad : public eng::Component {
 public:
  void InitSaveLoad() {}
  void SaveData() {}
  void LoadData() {}
  void ResetData() {}
};
