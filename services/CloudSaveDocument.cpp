/*
 * Turns the player's progress into a JSON document for the cloud save and back. CreateJson
 * collects it from the GameManager and the stored preferences; Parse checks a document against the
 * limits of the loaded tables and fills a Staged without touching the game; Apply writes that
 * Staged into the game. Apply checks no ranges itself, so it must be given only what Parse
 * returned. Numbers travel as decimal text, and both directions build their keys with the same
 * helpers. The game's stage, chapter and extra-stage data must be loaded first, since the limits
 * and list lengths come from them.
 */
#include "services/CloudSaveDocument.h"

#include <algorithm>
#include <charconv>

#include "core/EncryptedPlayerPrefs.h"
#include "core/GameManager.h"
#include "data/TableReader.h"
#include "platform/Clock.h"

namespace cloudsave {

using json = nlohmann::ordered_json;
using Prefs = EncryptedPlayerPrefs;

namespace {

std::string N(long long v) { return std::to_string(v); }
// These helpers spell the keys of stored progress, so their odd spellings must stay: under a
// changed key, existing progress would no longer be found. BossKey(20) gives
// "BossStageGetReword20Gullhaven".
std::string ChapterRewardKey(int n) { return "Chapter_" + N(n) + "_Reward"; }
std::string ChapterTalkKey(int n) { return "Chapter_StartTalk_" + N(n); }
// Serves both as the preference key and as the document's field name, while ExtraStatesField names
// a document field only.
std::string ExtraLevelKey(int k) { return "Extra_" + N(k) + "_Level"; }
std::string ExtraStateKey(int k, int i) { return "Extra_" + N(k) + "_State_" + N(i); }
std::string ExtraStatesField(int k) { return "Extra_Level_State_" + N(k); }
std::string ExtraTalkKey(int k) { return "ExtraStage_Type_" + N(k) + "_StartTalk"; }
std::string BossKey(int stage) { return "BossStageGetReword" + N(stage) + "Gullhaven"; }
std::string ShowStageKey(int stage) { return "showStageState_" + N(stage); }

// Without a loaded reader this returns an empty default one, so callers need no null test.
const TableReader& Tables() {
  static const TableReader kNone;
  return TableReader::instance ? *TableReader::instance : kNone;
}

// The loops run k from 1 to this count, so they rely on the dictionary's keys being 1, 2, 3 and so
// on without gaps; a number not in it has 0 levels.
int ExtraTypes(const GameManager& gm) { return static_cast<int>(gm.extraStageDic.size()); }
int LevelsOf(const GameManager& gm, int k) {
  auto it = gm.extraStageDic.find(k);
  return it == gm.extraStageDic.end() ? 0 : static_cast<int>(it->second.levelDataArray.size());
}

void PutArray(json& doc, const std::string& key, const std::vector<std::string>& values) {
  // An empty list leaves its key out, which the Reader's list methods accept as absent.
  if (values.empty()) return;
  doc[key] = values;
}

// --- reading ---------------------------------------------------------------------------------

// A whole number written as decimal text, nothing else.
std::optional<long long> Whole(const json& v) {
  // A JSON number is refused too: 12 fails where "12" passes.
  if (!v.is_string()) return std::nullopt;
  const std::string& s = v.get_ref<const std::string&>();
  long long n = 0;
  const char* first = s.data();
  const char* last = first + s.size();
  auto [end, ec] = std::from_chars(first, last, n);
  // from_chars skips no spaces and takes no plus sign, so " 12" and "+12" fail; "12a" stops before
  // the end, and a number too large for long long reports an error.
  if (s.empty() || ec != std::errc() || end != last) return std::nullopt;
  return n;
}

// Checks fields one at a time, each method returning false on the first fault so that calls can be
// chained with &&. It keeps references only, so the document and the reason text must outlive it.
class Reader {
 public:
  Reader(const json& doc, std::string& why) : doc_(doc), why_(why) {}

  bool Fail(const std::string& key, const std::string& what) {
    // The first reason stays, and a later failure does not overwrite it; Parse empties the text
    // before it starts.
    if (why_.empty()) why_ = "\"" + key + "\" " + what;
    return false;
  }
  bool Has(const std::string& key) const { return doc_.contains(key); }

  // For a field that must be there. Both bounds are included, `out` is untouched on failure, and
  // `hi` must fit T because the value is cast without a further check.
  template <class T>
  bool Number(const std::string& key, long long lo, long long hi, T& out) {
    auto it = doc_.find(key);
    if (it == doc_.end()) return Fail(key, "is missing");
    auto n = Whole(*it);
    if (!n) return Fail(key, "is not a whole number");
    if (*n < lo || *n > hi) return Fail(key, "is out of range (" + N(*n) + ")");
    out = static_cast<T>(*n);
    return true;
  }
  template <class T>
  bool Optional(const std::string& key, long long lo, long long hi, std::optional<T>& out) {
    // An absent key succeeds and leaves `out` unset, but a key that is present must pass the full
    // check of Number.
    if (!Has(key)) return true;
    T v{};
    if (!Number(key, lo, hi, v)) return false;
    out = v;
    return true;
  }
  // An array of at most `maxLen` whole numbers in range; an absent key reads as empty.
  bool Numbers(const std::string& key, size_t maxLen, long long lo, long long hi, std::vector<int>& out) {
    out.clear();
    auto it = doc_.find(key);
    if (it == doc_.end()) return true;
    if (!it->is_array()) return Fail(key, "is not a list");
    // The length is only an upper limit: a shorter list passes, so a caller that needs an exact
    // count must test it afterwards.
    if (it->size() > maxLen) return Fail(key, "has " + N(static_cast<long long>(it->size())) + " entries, more than " +
                                              N(static_cast<long long>(maxLen)));
    for (const json& e : *it) {
      auto n = Whole(e);
      if (!n || *n < lo || *n > hi) return Fail(key, "holds a value out of range");
      out.push_back(static_cast<int>(*n));
    }
    return true;
  }
  // Unlike Numbers, this keeps an absent key (unset) apart from an empty list, and assigns `out`
  // only when every entry is text.
  bool Texts(const std::string& key, size_t maxLen, std::optional<std::vector<std::string>>& out) {
    auto it = doc_.find(key);
    if (it == doc_.end()) return true;
    if (!it->is_array() || it->size() > maxLen) return Fail(key, "is not a list of its length");
    std::vector<std::string> v;
    for (const json& e : *it) {
      if (!e.is_string()) return Fail(key, "holds a value that is not text");
      v.push_back(e.get<std::string>());
    }
    out = std::move(v);
    return true;
  }

 private:
  const json& doc_;
  std::string& why_;
};

// "a_b_..." of exactly `count` whole numbers, each from 0 to its bound.
bool Fields(const std::string& text, const std::vector<long long>& hi, std::vector<long long>* out = nullptr) {
  // With bounds {20, 99999, 999, 2} the text "3_1200_2_1" splits into 3, 1200, 2 and 1 and passes.
  // "3__1" and "3_" fail, because an empty piece is not a whole number.
  std::vector<long long> parts;
  size_t start = 0;
  while (true) {
    const size_t end = text.find('_', start);
    const std::string piece = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    auto n = Whole(json(piece));
    if (!n) return false;
    parts.push_back(*n);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  // The count is compared first, since the loop below indexes `hi` by the position in `parts`.
  if (parts.size() != hi.size()) return false;
  for (size_t i = 0; i < parts.size(); ++i)
    if (parts[i] < 0 || parts[i] > hi[i]) return false;
  if (out) *out = parts;
  return true;
}

}  // namespace

std::string SlotName(const std::string& playerId) { return playerId + "_Gullhaven_Data"; }

// The field names and the order inside each list are a contract with Parse and Apply: list entries
// carry no key, only their position.
json CreateJson(GameManager& gm, const std::string& playerId) {
  const TableReader& t = Tables();
  json doc;
  doc["ID"] = playerId;
  doc["Stage"] = N(gm.GetiClearLevel());
  doc["Coin"] = N(gm.GetiCoin());
  std::vector<std::string> items, boosts;
  for (int i = 0; i < 4; ++i) items.push_back(N(gm.GetItemNum(i)));
  for (int i = 0; i < 3; ++i) boosts.push_back(N(gm.GetBoostNum(i)));
  doc["ItemCount"] = items;
  doc["BoostCount"] = boosts;
  doc["FirstAccess"] = N(gm.GetFirstAccess());
  doc["StarCount"] = N(gm.GetStarBoxCount());
  doc["StarPuzzleNum"] = N(gm.GetStarPuzzleNum());
  doc["ChapterNum"] = N(gm.GetInt_ChapterNumber());
  std::vector<std::string> reward, talk;
  // Chapters count from 1 in the keys and from 0 in the lists, so entry 0 belongs to chapter 1;
  // Apply adds the 1 back.
  for (int n = 1; n <= t.allChapterCnt; ++n) {
    reward.push_back(N(Prefs::GetInt(ChapterRewardKey(n))));
    talk.push_back(N(Prefs::GetInt(ChapterTalkKey(n))));
  }
  PutArray(doc, "Chapter_Reward_State", reward);
  PutArray(doc, "Chapter_StartTalk_State", talk);
  doc["IsEpAllEnd"] = N(gm.GetInt_IsEpAllEnd());
  doc["AttendTime"] = gm.GetAttendTime().TickText();
  doc["SpinCount"] = N(gm.GetSpinCount());
  doc["RouletteTime"] = gm.GetSpinDateTime().TickText();
  doc["FreeCoin"] = N(gm.GetCheckFreeCoin());
  std::vector<std::string> stars;
  // The list gets one entry for each stage even when StageStarCount is shorter; the stages it
  // lacks are written as "-1", never played.
  for (int n = 1; n <= gm.miMaxStageNo; ++n)
    stars.push_back(n - 1 < static_cast<int>(gm.StageStarCount.size()) ? gm.StageStarCount[n - 1] : "-1");
  PutArray(doc, "StarValue", stars);
  for (int k = 1; k <= ExtraTypes(gm); ++k) {
    doc[ExtraLevelKey(k)] = Prefs::GetString(ExtraLevelKey(k));
    std::vector<std::string> states;
    for (int i = 0; i < LevelsOf(gm, k); ++i) states.push_back(Prefs::GetString(ExtraStateKey(k, i)));
    PutArray(doc, ExtraStatesField(k), states);
  }
  std::vector<std::string> extraTalk, boss, show;
  for (int k = 1; k <= ExtraTypes(gm); ++k) extraTalk.push_back(N(Prefs::GetInt(ExtraTalkKey(k))));
  PutArray(doc, "Extra_Stage_Tutorial_Talk", extraTalk);
  for (int stage : gm.BossStageInt) boss.push_back(N(Prefs::GetInt(BossKey(stage))));
  PutArray(doc, "BossRewardState", boss);
  for (int stage : t.showStageStateList) show.push_back(N(Prefs::GetInt(ShowStageKey(stage))));
  PutArray(doc, "showStageState", show);
  // HasKey decides, since a stored 0 is a valid value and must not be mistaken for an absent one.
  // The default 7 for the mission makes Parse pass over the three fields that follow it.
  auto stored = [](const char* key, int otherwise) { return N(Prefs::HasKey(key) ? Prefs::GetInt(key) : otherwise); };
  doc["ToDyaMission_Data"] = stored("ToDyaMission_Data", 7);
  doc["ToDayMission_Clearbool"] = stored("ToDayMission_Clearbool", 0);
  doc["ToDayMission_GetReward"] = stored("ToDayMission_GetReward", 0);
  doc["Daily_MissionCount"] = stored("Daily_MissionCount", 0);
  return doc;
}

// Yields either a complete Staged or nothing with the reason in `why`. The GameManager is const
// here, so a refused document leaves the game as it was.
std::optional<Staged> Parse(const std::string& text, const GameManager& gm, const std::string& signedInId,
                            std::string& why) {
  why.clear();
  // The last argument turns exceptions off: malformed text gives a discarded value, which the next
  // test catches.
  json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    why = "the document is not a JSON object";
    return std::nullopt;
  }
  Staged s;
  // A missing or non-text ID is turned into empty text instead of raising an error, and the
  // comparison below then decides. This comes before the other fields, so another player's
  // document is refused for that reason first.
  const json id = doc.value("ID", json());
  s.id = id.is_string() ? id.get<std::string>() : std::string();
  if (s.id != signedInId) {
    why = "the document belongs to another player";
    return std::nullopt;
  }
  const TableReader& t = Tables();
  const int stages = gm.miMaxStageNo;
  const int chapters = t.allChapterCnt;
  // Dates up to one day ahead of this device's clock pass, which leaves room for a document
  // written on a device whose clock runs ahead.
  const int64_t latest = platform::Clock().Now().AddDays(1).Ticks();
  Reader r(doc, why);
  std::vector<int> items, boosts;
  // The chain stops at the first field that fails, so `why` names that one. The limits follow the
  // loaded tables: 100 stages allow a StarCount up to 300, and a maxStarPuzzleNum of 12 allows a
  // StarPuzzleNum up to 13.
  bool ok = r.Number("Stage", 0, stages, s.stage) && r.Number("Coin", 0, kMaxCoins, s.coin) &&
            r.Numbers("ItemCount", 4, 0, kMaxStock, items) && r.Numbers("BoostCount", 3, 0, kMaxStock, boosts) &&
            r.Number("FirstAccess", 0, 1, s.firstAccess) && r.Number("StarCount", 0, 3LL * stages, s.starCount) &&
            r.Number("StarPuzzleNum", 0, std::max(1, t.maxStarPuzzleNum) + 1, s.starPuzzleNum) &&
            r.Number("ChapterNum", 0, std::max(1, chapters), s.chapterNum) &&
            r.Numbers("Chapter_Reward_State", chapters, 0, 2, s.chapterReward) &&
            r.Numbers("Chapter_StartTalk_State", chapters, 0, 1, s.chapterTalk) &&
            r.Number("IsEpAllEnd", 0, 1, s.isEpAllEnd) && r.Number("AttendTime", 0, latest, s.attendTicks) &&
            r.Optional("SpinCount", 0, 99, s.spinCount) && r.Optional("RouletteTime", 0, latest, s.rouletteTicks) &&
            r.Optional("FreeCoin", 0, 99, s.freeCoin) && r.Numbers("StarValue", stages, -1, 3, s.starValue);
  // Numbers accepts shorter lists, but Apply reads all four items by index, so the exact counts
  // are enforced here.
  if (ok && items.size() != 4) ok = r.Fail("ItemCount", "does not hold the four items");
  if (ok && boosts.size() != 3) ok = r.Fail("BoostCount", "does not hold the three boosts");
  if (!ok) return std::nullopt;
  std::copy(items.begin(), items.end(), s.items.begin());
  s.boosts = boosts;

  for (int k = 1; k <= ExtraTypes(gm); ++k) {
    const int levels = LevelsOf(gm, k);
    ExtraType e;
    if (r.Has(ExtraLevelKey(k))) {
      const json v = doc[ExtraLevelKey(k)];
      // Two numbers, each from 0 to the type's level count: with 10 levels "3_5" passes and "3_11"
      // does not.
      if (!v.is_string() || !Fields(v.get<std::string>(), {levels, levels})) {
        r.Fail(ExtraLevelKey(k), "is not a level record");
        return std::nullopt;
      }
      e.level = v.get<std::string>();
    }
    if (!r.Texts(ExtraStatesField(k), static_cast<size_t>(levels), e.states)) return std::nullopt;
    if (e.states)
      for (size_t i = 0; i < e.states->size(); ++i) {
        std::vector<long long> f;
        // The first number must equal the entry's own position, because Apply stores the text by
        // position: entry 4 may be "4_1500_3_1" but not "5_1500_3_1".
        if (!Fields((*e.states)[i], {levels, 99999, 999, 2}, &f) || f[0] != static_cast<long long>(i)) {
          r.Fail(ExtraStatesField(k), "holds a level state that is not one");
          return std::nullopt;
        }
      }
    // Added for every type, even when the document has nothing for it, so that extra[k - 1] is
    // type k in Apply.
    s.extra.push_back(std::move(e));
  }
  std::vector<int> show;
  ok = r.Numbers("Extra_Stage_Tutorial_Talk", static_cast<size_t>(ExtraTypes(gm)), 0, 1, s.extraTalk) &&
       r.Numbers("BossRewardState", gm.BossStageInt.size(), 0, 111, s.bossReward) &&
       r.Numbers("showStageState", t.showStageStateList.size(), 0, 1, show) &&
       r.Optional("ToDyaMission_Data", 0, 7, s.missionData);
  if (!ok) return std::nullopt;
  // A record is up to three decimal digits, each 0 or 1, and the range 0 to 111 alone would let
  // others through. 101 passes; 12 fails on its last digit and 20 on its middle one.
  for (int code : s.bossReward)
    if (code % 10 > 1 || code / 10 % 10 > 1 || code / 100 > 1) {
      r.Fail("BossRewardState", "holds a record that is not one");
      return std::nullopt;
    }
  // Numbers reports success for an absent key as well, so Has tells the two apart; unset makes
  // Apply leave the local flags alone.
  if (r.Has("showStageState")) s.showStageState = show;
  // The three mission fields are required only when the mission is present and not 7; otherwise
  // they are not even looked at.
  if (s.missionData && *s.missionData != 7) {
    ok = r.Number("ToDayMission_Clearbool", 0, 1, s.missionClear) &&
         r.Number("ToDayMission_GetReward", 0, 1, s.missionReward) &&
         r.Number("Daily_MissionCount", 0, 1000, s.missionCount);
    if (!ok) return std::nullopt;
  }
  return s;
}

// Overwrites the running game and the stored preferences step by step, with no way back, so all
// checking has to be done before. Optional single values that are unset keep what the device has,
// while boss records and extra levels the document lacks are reset.
void Apply(GameManager& gm, const Staged& d) {
  gm.SetiClearLevel(d.stage);
  gm.SetiCoin(d.coin);
  gm.SetiCoinDiff(d.coin);
  for (int i = 0; i < 4; ++i) gm.SetItemNum(i, d.items[static_cast<size_t>(i)]);
  for (size_t i = 0; i < d.boosts.size(); ++i) gm.SetBoostNum(static_cast<int>(i), d.boosts[i]);
  gm.SetFirstAccess(d.firstAccess);
  gm.SetStarBoxCount(d.starCount);
  gm.SetStarPuzzleNum(d.starPuzzleNum);
  gm.SetInt_ChapterNumber(d.chapterNum);
  // Only the chapters in the document's list are written; those beyond its end keep their local
  // state.
  for (size_t n = 0; n < d.chapterReward.size(); ++n) Prefs::SetInt(ChapterRewardKey(static_cast<int>(n) + 1), d.chapterReward[n]);
  for (size_t n = 0; n < d.chapterTalk.size(); ++n) Prefs::SetInt(ChapterTalkKey(static_cast<int>(n) + 1), d.chapterTalk[n]);
  gm.SetInt_IsEpAllEnd(d.isEpAllEnd);
  gm.SetAttendTime(platform::DateTime::FromTicks(d.attendTicks));
  if (d.rouletteTicks) gm.SetSpinDateTime(platform::DateTime::FromTicks(*d.rouletteTicks));
  if (d.spinCount) gm.SetSpinCount(*d.spinCount);
  if (d.freeCoin) gm.SetCheckFreeCoin(*d.freeCoin);

  // Best stars: the stages the document has; a stage it records as never played ("-1") has no
  // record here either, so the two devices agree.
  gm.StageStarCount.clear();
  // Rebuilds the list with exactly miMaxStageNo entries, so that index n - 1 is stage n, as
  // CreateJson expects.
  for (int n = 1; n <= gm.miMaxStageNo; ++n) {
    const std::string key = "miStarNum_" + N(n);
    if (n - 1 >= static_cast<int>(d.starValue.size())) {
      gm.StageStarCount.push_back("-1");
      continue;
    }
    const int v = d.starValue[static_cast<size_t>(n - 1)];
    StageData* row = gm.mStageTable.Get(n);
    // For a list of "2" and "-1", stage 1 gets 2 stars in its row and under "miStarNum_1", while
    // stage 2 gets 0 in its row and "miStarNum_2" is deleted. The row may be null, so it is
    // tested, but the preference is updated either way.
    if (v < 0) {
      if (row) row->miStarNum = 0;
      Prefs::DeleteKey(key);
      gm.StageStarCount.push_back("-1");
    } else {
      if (row) row->miStarNum = v;
      Prefs::SetInt(key, v);
      gm.StageStarCount.push_back(N(v));
    }
  }
  for (int k = 1; k <= static_cast<int>(d.extra.size()); ++k) {
    const ExtraType& e = d.extra[static_cast<size_t>(k - 1)];
    Prefs::SetString(ExtraLevelKey(k), e.level.value_or("0_0"));
    for (int i = 0; i < LevelsOf(gm, k); ++i) {
      // Levels the document does not cover go back to a fresh state: level 4 becomes "4_0_0_0",
      // which starts with its own index as Parse demands.
      const bool has = e.states && i < static_cast<int>(e.states->size());
      Prefs::SetString(ExtraStateKey(k, i), has ? (*e.states)[static_cast<size_t>(i)] : N(i) + "_0_0_0");
    }
  }
  for (size_t k = 0; k < d.extraTalk.size(); ++k) Prefs::SetInt(ExtraTalkKey(static_cast<int>(k) + 1), d.extraTalk[k]);
  // Matched by position in BossStageInt, so that list must keep its order between writing and
  // reading; stages past the end of the document's list get 0.
  for (size_t i = 0; i < gm.BossStageInt.size(); ++i)
    Prefs::SetInt(BossKey(gm.BossStageInt[i]), i < d.bossReward.size() ? d.bossReward[i] : 0);
  if (d.showStageState) {
    const std::vector<int>& list = Tables().showStageStateList;
    for (size_t i = 0; i < d.showStageState->size() && i < list.size(); ++i)
      Prefs::SetInt(ShowStageKey(list[i]), (*d.showStageState)[i]);
  }
  // With the mission unset or 7, Parse has not read the other three values, so the device's own
  // mission state stays.
  if (d.missionData && *d.missionData != 7) {
    gm.SetToDayMission_SaveData(static_cast<SavedProgress::Now_DailyMission>(*d.missionData));
    gm.SetToDayMissionClear(d.missionClear == 1);
    gm.SetToDayMissionGetReward(d.missionReward == 1);
    gm.SetDaily_MissionCount(d.missionCount);
  }
  // Kept after all the writes above: run earlier, anything these calls read from the saved
  // progress would still be the old state.
  if (TableReader* t = TableReader::instance) {
    t->InitChapterData();
    t->InitStarPuzzleData();
    t->SettingExtraStageData();
  }
  gm.SettingStartAppBossStageWord_UseAppStart();
}

}  // namespace cloudsave
