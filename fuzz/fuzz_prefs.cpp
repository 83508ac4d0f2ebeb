// The preference file (prefs.json in the data folder): read into the store, every value read back
// through its integrity check, the saved progress read as at start-up, and written out again.
#include <string>

#include "core/EncryptedPlayerPrefs.h"
#include "core/SavedProgress.h"
#include "core/StageValues.h"
#include "fuzz/FuzzSupport.h"
#include "platform/PrefStore.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLogs();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::PrefStore store;
  if (!store.LoadText(fuzz::Text(data, size))) return 0;
  platform::SetPrefs(&store);
  StageValues stage;
  SavedProgress progress(stage);
  progress.ReadStoredProgress();
  (void)progress.ReadEndGameDate();
  for (const char* key : {"iCoin", "AttendTime", "EndGameDate", "Extra_1_Level", "miStarNum_1"}) {
    (void)EncryptedPlayerPrefs::GetInt(key, 3);
    (void)EncryptedPlayerPrefs::GetString(key, "d");
    (void)EncryptedPlayerPrefs::GetFloat(key, 1.f);
  }
  (void)store.SaveText();
  platform::SetPrefs(nullptr);
  return 0;
}
