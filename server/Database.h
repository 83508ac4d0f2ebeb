#pragma once
// The game-service server's store: one SQLite file holding the players, their cloud save slots,
// the daily configuration with its banner, and the customer-service names with the rewards the
// staff granted them. The schema is created and migrated on open (its version is the file's
// user_version). One connection, used under a lock, so the server's threads share it safely.
//
// Secrets: a player's token is never stored; only its SHA-256 digest is, and a sign-in compares
// digests in constant time. The token itself exists only in the sign-in answer and on the
// player's device.
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace ghserver {

// The schema's version after every migration has run.
inline constexpr int kSchemaVersion = 2;

struct Player {
  std::string id;
  std::string token;  // filled only when the player was just made
};

struct SlotRecord {
  std::string data;
  int64_t playedTimeMs = 0;
  std::string description;
  bool exists = false;
};

struct ServiceConfig {
  int percent = 0;
  int64_t bannerUID = 0;  // 0: no banner
  std::string bannerName;
  std::string androidUrl;
  std::string iosUrl;
  std::string bannerImageBase64;
};

struct Reward {
  std::string type;
  int64_t value = 0;
};

class Database {
 public:
  enum class Status { Ok, Failed };
  enum class WriteResult { Written, OlderThanStored, Failed };

  ~Database();
  // Opens (or creates) the file and migrates it to kSchemaVersion; false with `error` set when
  // the file cannot be opened or migrated. ":memory:" gives a store without a file.
  bool Open(const std::filesystem::path& file, std::string& error);
  void Close();
  int SchemaVersion();

  // --- players ---
  std::optional<Player> CreatePlayer();
  // True when the player exists and the token is theirs.
  bool Authenticate(const std::string& playerId, const std::string& token);

  // --- cloud save slots (only ever reached after Authenticate) ---
  // A write whose played time is below the stored one's keeps the stored save (the conflict is
  // settled by the longest played time).
  WriteResult WriteSlot(const std::string& playerId, const std::string& slot, const std::string& data,
                        int64_t playedTimeMs, const std::string& description);
  std::optional<SlotRecord> ReadSlot(const std::string& playerId, const std::string& slot);
  bool DeleteSlot(const std::string& playerId, const std::string& slot);

  // --- the daily configuration ---
  std::optional<ServiceConfig> Config();
  bool SetConfig(const ServiceConfig& c);

  // --- customer service ---
  std::optional<std::string> CreateCsName();
  bool CsNameExists(const std::string& name);
  bool GrantReward(const std::string& csName, const std::string& type, int64_t value);
  // The rewards not yet collected, marked collected in the same transaction; nullopt on a
  // database fault.
  std::optional<std::vector<Reward>> CollectRewards(const std::string& csName);

  // Counts for the load test and the tests' look at the store.
  int64_t CountSlots();

 private:
  bool Exec(const char* sql, std::string* error = nullptr);
  bool Migrate(std::string& error);

  std::mutex mu_;
  sqlite3* db_ = nullptr;
};

// Random bytes from the system's source, as lower-case hex.
std::string RandomHex(size_t bytes);
// SHA-256 of the text, as lower-case hex.
std::string Sha256Hex(const std::string& text);

}  // namespace ghserver
