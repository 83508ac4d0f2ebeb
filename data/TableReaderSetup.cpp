// The table store's set-ups that read or create stored progress: chapters, extra stages, the
// star-puzzle goal and the stage talk flags.
#include <algorithm>
#include <sstream>

#include "core/EncryptedPlayerPrefs.h"
#include "core/GameManager.h"
#include "data/TableReader.h"
#include "engine/Log.h"

namespace {
using Prefs = EncryptedPlayerPrefs;

// A stored "a_b_c" text as integers; nothing when it does not hold `count` integer parts.
std::optional<std::vector<int>> SplitInts(const std::string& text, size_t count) {
  std::vector<int> parts;
  std::stringstream ss(text);
  std::string part;
  while (std::getline(ss, part, '_')) {
    try {
      size_t used = 0;
      // An empty part, as in "3__5", makes stoi throw, and so do letters and values beyond int;
      // the catch below turns all of these into nothing.
      const int v = std::stoi(part, &used);
      // stoi stops quietly at the first character it cannot use: "5x" gives 5 with used at 1 of 2
      // characters, so the whole text is refused rather than half read.
      if (used != part.size()) return std::nullopt;
      parts.push_back(v);
    } catch (...) {
      return std::nullopt;
    }
  }
  if (parts.size() != count) return std::nullopt;
  return parts;
}
}  // namespace

int TableReader::CurrentChapterNumber() { return GameManager::Instance()->GetInt_ChapterNumber(); }
int TableReader::CurrentStarPuzzleNum() { return GameManager::Instance()->GetStarPuzzleNum(); }

void TableReader::CreateStoredKey(const std::string& key) {
  // The zero goes in only where the key is absent, so running the set-up again leaves progress
  // stored earlier as it is.
  if (!Prefs::HasKey(key)) Prefs::SetInt(key, 0);
}

int TableReader::GetShowStageState(int stageNo) const {
  return Prefs::GetInt("showStageState_" + std::to_string(stageNo), 0);
}

void TableReader::SetShowStageState(int stageNo, int val) {
  Prefs::SetInt("showStageState_" + std::to_string(stageNo), val);
}

void TableReader::InitChapterData() {
  // Emptied first, so a second run with a shorter table leaves no entries of chapters beyond the
  // new count.
  Ch_ReadData.clear();
  ChapterStartNumDic.clear();
  ChapterContainStageNoDic.clear();
  ChapterStructDic.clear();
  Ch_ReadData = flattable::LiveRowsByIndex(Ch_Table);
  if (Ch_ReadData.empty()) {
    // No count of chapters that are no longer there.
    if (allChapterCnt != 0) eng::LogWarning("Chapter table has no live rows; no chapters");
    allChapterCnt = 0;
    return;
  }
  // Must be set before the two Init calls at the end, which loop up to this count to create their
  // keys.
  allChapterCnt = static_cast<int>(Ch_ReadData.size());
  for (int k = 1; k <= allChapterCnt; ++k) {
    // The dictionaries are keyed by position counted from 1, not by the row's ChapterNum: key 1 is
    // element 0 of Ch_ReadData, key 2 is element 1.
    const ChapterRow& row = *Ch_ReadData[static_cast<size_t>(k - 1)];
    ChapterStartNumDic[k] = row.StartNum;
    ChapterContainStageNoDic[k] = row.ContainCnt;
    ChapterStructDic[k] = ChapterData{row.ChapterNum, row.StartNum, row.EndNum};
  }
  InitChapterReward();
  InitChapterLobbyMent();
}

void TableReader::InitChapterReward() {
  for (int k = 1; k <= allChapterCnt; ++k) CreateStoredKey("Chapter_" + std::to_string(k) + "_Reward");
}

void TableReader::InitChapterLobbyMent() {
  for (int k = 1; k <= allChapterCnt; ++k) CreateStoredKey("Chapter_StartTalk_" + std::to_string(k));
}

// Cuts the flat row list into one block per type. The first row of a block says in MaxLevelNum how
// many rows the block has, so with 3 in row 0 and 2 in row 3, type 1 takes rows 0 to 2 and type 2
// takes rows 3 and 4. Stored progress is laid over each block before it goes to the GameManager.
void TableReader::SettingExtraStageData() {
  std::vector<RowPtr<ExtraStageRow>> live = flattable::LiveRowsByIndex(db_ExtraStageData);
  if (live.empty()) {
    eng::LogWarning("Don't Exist ExtraStageData");
    return;
  }
  GameManager* gm = GameManager::Instance();
  // Taken over only after the empty check, so a table without live rows leaves the earlier rows
  // and the manager's records untouched.
  extraStageData = std::move(live);
  // The last row's Type serves as the number of types, which relies on the types being numbered
  // from 1 and on the highest standing last.
  const int typeCount = extraStageData.back()->Type;
  size_t start = 0;
  for (int t = 1; t <= typeCount; ++t) {
    if (start >= extraStageData.size()) {
      eng::LogError("Extra-stage table: no rows left for type ", t, "; the types from here on are skipped");
      break;
    }
    const int levels = extraStageData[start]->MaxLevelNum;
    // Every type takes at least its first row, so the loop ends within the rows there are
    // whatever the last row's type says.
    if (levels <= 0) {
      eng::LogError("Extra-stage table: type ", t, " at row ", start + 1, " has ", levels,
                    " levels; the types from here on are skipped");
      break;
    }
    // Compared by subtraction, which cannot wrap because start is already known to be below the
    // size. With 5 rows and start at 3, a type may ask for 2 rows at most.
    if (static_cast<size_t>(levels) > extraStageData.size() - start) {
      eng::LogError("Extra-stage table: type ", t, " needs ", levels, " rows from row ", start + 1,
                    " but the table ends first; the types from here on are skipped");
      break;
    }
    ExtraStageDataClass data;
    data.levelDataArray.resize(static_cast<size_t>(levels));
    for (int l = 0; l < levels; ++l) {
      const ExtraStageRow& row = *extraStageData[start + static_cast<size_t>(l)];
      // The type's own values and its stored level pair are read once, from the first row of the
      // block. A stored "2_3" in a type with 5 levels gives nowLevel 2 and nowClearMaxLevel 3;
      // levels count from 0, so 5 itself would be refused.
      if (l == 0) {
        data.type = row.Type;
        data.maxLevel = row.MaxLevelNum;
        const std::string levelKey = "Extra_" + std::to_string(data.type) + "_Level";
        if (Prefs::HasKey(levelKey)) {
          const std::string text = Prefs::GetString(levelKey);
          auto parts = SplitInts(text, 2);
          // Levels that the table does not have are as unreadable as a broken text.
          auto isLevel = [&](int v) { return v >= 0 && v < levels; };
          // Both numbers must pass before either is used, so a half-valid text never mixes a
          // stored value with an initial one.
          if (parts && isLevel((*parts)[0]) && isLevel((*parts)[1])) {
            data.nowLevel = (*parts)[0];
            data.nowClearMaxLevel = (*parts)[1];
          } else {
            eng::LogError("Stored ", levelKey, " \"", text, "\" is not two levels of the table; level 0 is used");
          }
        }
      }
      LevelData& level = data.levelDataArray[static_cast<size_t>(l)];
      const std::string stateKey = "Extra_" + std::to_string(data.type) + "_State_" + std::to_string(l);
      if (Prefs::HasKey(stateKey)) {
        const std::string text = Prefs::GetString(stateKey);
        auto parts = SplitInts(text, 4);
        // The next stage is one of the level's, one past its last (finished) or 0 (no run).
        const bool stageOk = parts && ((*parts)[1] == 0 || ((*parts)[1] >= row.StartStageNum &&
                                                            (*parts)[1] <= row.EndStageNum + 1));
        if (parts && stageOk && (*parts)[2] >= 0 && (*parts)[3] >= 0 && (*parts)[3] <= 2) {
          level.nowStageNum = (*parts)[1];
          level.remainMoveCount = (*parts)[2];
          level.isAllClear = (*parts)[3];
        } else {
          eng::LogError("Stored ", stateKey, " \"", text, "\" is not a state of this level; the level starts afresh");
        }
      }
      // The stage range comes from the table whether or not a stored state was accepted; only the
      // run's progress is taken from storage.
      level.startNum = row.StartStageNum;
      level.endNum = row.EndStageNum;
      level.containStageCount = row.ContainStageNum;
      // Both end numbers are overwritten by each row, so they finish at the last level of the type
      // and the last row of the last type accepted.
      data.endStageNo = row.EndStageNum;
      gm->miMaxExtraStageNo = row.EndStageNum;
      // Each type keeps its own level rewards.
      extraReward_Dic[{t, l}] = {row.RewardType, row.RewardAmount};
      // Type 1 rewards are also kept under the level alone, next to the entry keyed by type and
      // level.
      if (t == 1) type1Reward_Dic[l] = {row.RewardType, row.RewardAmount};
    }
    // A type is handed over only once its block is complete. A break above therefore leaves the
    // earlier types in place, and the write-back after the loop still runs for them.
    gm->extraStageDic[t] = std::move(data);
    start += static_cast<size_t>(levels);
  }
  InitExtraLevelRegistryData();
}

std::pair<std::string, int> TableReader::GetExtraReward(int type, int level) const {
  auto it = extraReward_Dic.find({type, level});
  // An unknown type or level gives an empty name and amount 0. The level counts from 0, as in the
  // set-up loop.
  return it == extraReward_Dic.end() ? std::pair<std::string, int>{} : it->second;
}

// Passes the state of each type and level to the GameManager's save methods. A stored text refused
// during the set-up is thus saved with the record's initial values. It has to run after
// extraStageDic is filled, since the number of types comes from its size.
void TableReader::InitExtraLevelRegistryData() {
  GameManager* gm = GameManager::Instance();
  const int count = static_cast<int>(gm->extraStageDic.size());
  for (int t = 1; t <= count; ++t) {
    // Looked up with find because indexing the map would insert an empty type for a missing
    // number.
    auto it = gm->extraStageDic.find(t);
    if (it != gm->extraStageDic.end()) {
      // Copied: the saves write back into the record they read from.
      const ExtraStageDataClass data = it->second;
      gm->ExtraStageLevelStateSave(t, data.nowClearMaxLevel, data.nowLevel);
      for (size_t l = 0; l < data.levelDataArray.size(); ++l) {
        const LevelData& level = data.levelDataArray[l];
        gm->ExtraStageStateSave(t, static_cast<int>(l), level.nowStageNum, level.remainMoveCount, level.isAllClear);
      }
    }
    CreateStoredKey("ExtraStage_Type_" + std::to_string(t) + "_StartTalk");
  }
}
