#pragma once
// The cloud save document: one JSON object of the player's progress (lives, advert counters,
// shop packages and settings stay on the device). Every value is a JSON string of decimal text
// (dates as their tick count) or an array of them; a key whose array would be empty is left out.
//
// A restore reads the whole document into a staging record first and checks every field against
// the game's tables (ranges of coins, items, boosts, stage and chapter, dates, array lengths);
// only a document that passes whole is applied, all of it in one frame, so the preference store
// commits it as one write. A document that fails changes nothing.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

class GameManager;

namespace cloudsave {

// The slot of a player: "{0}_Gullhaven_Data" with the player's ID.
std::string SlotName(const std::string& playerId);

// The document of the stored progress, for the signed-in player `playerId`.
nlohmann::ordered_json CreateJson(GameManager& gm, const std::string& playerId);

// The checked contents of a document.
struct ExtraType {
  std::optional<std::string> level;                // "Extra_k_Level"
  std::optional<std::vector<std::string>> states;  // "Extra_Level_State_k"
};

struct Staged {
  std::string id;
  int stage = 0, coin = 0;
  std::array<int, 4> items{};
  std::vector<int> boosts;
  int firstAccess = 0, starCount = 0, starPuzzleNum = 0, chapterNum = 0;
  std::vector<int> chapterReward, chapterTalk;
  int isEpAllEnd = 0;
  int64_t attendTicks = 0;
  std::optional<int> spinCount, freeCoin;
  std::optional<int64_t> rouletteTicks;
  std::vector<int> starValue;
  std::vector<ExtraType> extra;  // by extra type, from 1
  std::vector<int> extraTalk;
  std::vector<int> bossReward;
  std::optional<std::vector<int>> showStageState;
  std::optional<int> missionData;
  int missionClear = 0, missionReward = 0, missionCount = 0;
};

// Reads and checks a document for the signed-in player. nullopt with `why` (for the log) when
// the text is not a document, belongs to another player or any field fails its check.
std::optional<Staged> Parse(const std::string& text, const GameManager& gm, const std::string& signedInId,
                            std::string& why);

// Restores a checked document into the stored progress and rebuilds what depends on it.
void Apply(GameManager& gm, const Staged& doc);

// Bounds of the checks.
inline constexpr int kMaxCoins = 99'999'999;
inline constexpr int kMaxStock = 9'999;

}  // namespace cloudsave
