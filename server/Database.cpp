/*
 * Runs the service's SQL through short-lived statement objects on one SQLite connection. Open must
 * succeed first, as it applies the missing schema steps; without an open connection the operations
 * return early with a failure value, or 0 for the schema version. Public methods take the mutex
 * themselves, while Exec and Migrate expect their caller to hold it already. A new method has to
 * keep to this split, because the mutex cannot be locked twice by one thread.
 */
#include "server/Database.h"

#include <nettle/sha2.h>
#include <sqlite3.h>
#include <sys/random.h>

#include <cctype>
#include <cstdio>
#include <stdexcept>

namespace ghserver {

// Gives two characters for each byte, so RandomHex(10) is 20 characters long. Throws when the
// system gives no bytes, so callers never get a partly filled value.
std::string RandomHex(size_t bytes) {
  std::string raw(bytes, '\0');
  size_t got = 0;
  // getrandom may return fewer bytes than asked for, so the loop continues from where the last
  // call stopped.
  while (got < bytes) {
    const ssize_t n = getrandom(raw.data() + got, bytes - got, 0);
    if (n < 0) throw std::runtime_error("no random bytes");
    got += static_cast<size_t>(n);
  }
  static const char* kHex = "0123456789abcdef";
  std::string out;
  out.reserve(bytes * 2);
  for (unsigned char c : raw) {
    out.push_back(kHex[c >> 4]);
    out.push_back(kHex[c & 15]);
  }
  return out;
}

// The 32-byte digest becomes 64 characters, the form in which Authenticate compares it with the
// stored column.
std::string Sha256Hex(const std::string& text) {
  sha256_ctx ctx;
  sha256_init(&ctx);
  sha256_update(&ctx, text.size(), reinterpret_cast<const uint8_t*>(text.data()));
  uint8_t digest[SHA256_DIGEST_SIZE];
  sha256_digest(&ctx, sizeof digest, digest);
  static const char* kHex = "0123456789abcdef";
  std::string out;
  for (uint8_t c : digest) {
    out.push_back(kHex[c >> 4]);
    out.push_back(kHex[c & 15]);
  }
  return out;
}

namespace {

// A prepared statement that finalises itself.
class Stmt {
 public:
  // A failed prepare leaves the statement null: Bind then does nothing and Step returns
  // SQLITE_ERROR, so callers need to check only the result of Step.
  Stmt(sqlite3* db, const char* sql) {
    if (sqlite3_prepare_v2(db, sql, -1, &s_, nullptr) != SQLITE_OK) s_ = nullptr;
  }
  ~Stmt() { sqlite3_finalize(s_); }
  Stmt(const Stmt&) = delete;
  Stmt& operator=(const Stmt&) = delete;
  bool ok() const { return s_ != nullptr; }
  Stmt& Bind(int i, const std::string& v) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so a temporary such as the result of Sha256Hex
    // may be gone before Step runs.
    if (s_) sqlite3_bind_text(s_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    return *this;
  }
  Stmt& Bind(int i, int64_t v) {
    if (s_) sqlite3_bind_int64(s_, i, v);
    return *this;
  }
  // SQLITE_ROW, SQLITE_DONE or an error code.
  int Step() { return s_ ? sqlite3_step(s_) : SQLITE_ERROR; }
  // Valid only after Step has returned SQLITE_ROW. A NULL column reads as an empty string, and the
  // byte count keeps text with embedded zero bytes whole.
  std::string Text(int col) const {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s_, col));
    return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(s_, col))) : std::string();
  }
  int64_t Int(int col) const { return sqlite3_column_int64(s_, col); }

 private:
  sqlite3_stmt* s_ = nullptr;
};

// Each step takes the schema from the version before it to its own.
struct Migration {
  int version;
  const char* sql;
};
// Versions must rise from entry to entry, and kSchemaVersion must equal the last one. If a step 3
// were added with the constant left at 2, the first open would migrate the file and the next would
// refuse it as newer.
const Migration kMigrations[] = {
    {1,
     "CREATE TABLE players ("
     "  id TEXT PRIMARY KEY,"
     "  token_sha256 TEXT NOT NULL,"
     "  created_at INTEGER NOT NULL DEFAULT (strftime('%s','now')));"
     "CREATE TABLE slots ("
     "  player_id TEXT NOT NULL REFERENCES players(id) ON DELETE CASCADE,"
     "  name TEXT NOT NULL,"
     "  data TEXT NOT NULL,"
     "  played_time_ms INTEGER NOT NULL,"
     "  description TEXT NOT NULL DEFAULT '',"
     "  updated_at INTEGER NOT NULL DEFAULT (strftime('%s','now')),"
     "  PRIMARY KEY (player_id, name));"},
    {2,
     "CREATE TABLE config ("
     "  id INTEGER PRIMARY KEY CHECK (id = 1),"
     "  percent INTEGER NOT NULL DEFAULT 0,"
     "  banner_uid INTEGER NOT NULL DEFAULT 0,"
     "  banner_name TEXT NOT NULL DEFAULT '',"
     "  android_url TEXT NOT NULL DEFAULT '',"
     "  ios_url TEXT NOT NULL DEFAULT '',"
     "  banner_image TEXT NOT NULL DEFAULT '');"
     "INSERT INTO config (id) VALUES (1);"
     "CREATE TABLE cs_names ("
     "  name TEXT PRIMARY KEY,"
     "  created_at INTEGER NOT NULL DEFAULT (strftime('%s','now')));"
     "CREATE TABLE cs_rewards ("
     "  id INTEGER PRIMARY KEY AUTOINCREMENT,"
     "  cs_name TEXT NOT NULL REFERENCES cs_names(name),"
     "  type TEXT NOT NULL,"
     "  value INTEGER NOT NULL CHECK (value >= 0),"
     "  collected INTEGER NOT NULL DEFAULT 0);"
     "CREATE INDEX cs_rewards_open ON cs_rewards (cs_name, collected);"},
};

}  // namespace

Database::~Database() { Close(); }

void Database::Close() {
  std::lock_guard<std::mutex> lock(mu_);
  if (db_) sqlite3_close(db_);
  db_ = nullptr;
}

// Runs one or more statements that need no bound values, with mu_ held by the caller. The message
// SQLite allocates is copied into `error` before it is freed, and freeing a null one does nothing.
bool Database::Exec(const char* sql, std::string* error) {
  char* msg = nullptr;
  const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &msg);
  if (rc != SQLITE_OK && error) *error = msg ? msg : sqlite3_errstr(rc);
  sqlite3_free(msg);
  return rc == SQLITE_OK;
}

bool Database::Open(const std::filesystem::path& file, std::string& error) {
  // Close locks mu_ itself, so it has to run before the lock is taken here.
  Close();
  std::lock_guard<std::mutex> lock(mu_);
  if (sqlite3_open_v2(file.string().c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                      nullptr) != SQLITE_OK) {
    error = db_ ? sqlite3_errmsg(db_) : "cannot open the database";
    // SQLite can hand back a connection even when opening fails; it carries the error text and
    // still has to be closed.
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
    return false;
  }
  // When another connection holds the file's lock, a statement retries for up to 5000 ms before it
  // fails as busy.
  sqlite3_busy_timeout(db_, 5000);
  // WAL with normal syncs: a commit that was answered survives a crash of the server; the
  // machine losing power may take back the last few (syncing every commit costs a tenth of the
  // throughput).
  if (!Exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON;", &error) ||
      !Migrate(error)) {
    sqlite3_close(db_);
    db_ = nullptr;
    return false;
  }
  return true;
}

bool Database::Migrate(std::string& error) {
  // A new file reports user_version 0, so every step runs on it; a file at version 1 gets only
  // step 2.
  int version = 0;
  {
    Stmt s(db_, "PRAGMA user_version");
    if (s.Step() == SQLITE_ROW) version = static_cast<int>(s.Int(0));
  }
  if (version > kSchemaVersion) {
    error = "the database is of a newer schema (" + std::to_string(version) + ") than this server knows (" +
            std::to_string(kSchemaVersion) + ")";
    return false;
  }
  for (const Migration& m : kMigrations) {
    if (m.version <= version) continue;
    // Each step and its version mark commit together, so a crash mid-way repeats the step.
    const std::string sql = std::string("BEGIN IMMEDIATE;") + m.sql + "PRAGMA user_version=" +
                            std::to_string(m.version) + ";COMMIT;";
    if (!Exec(sql.c_str(), &error)) {
      // Called without `error`, so the text of the failed step is still there for the message
      // below.
      Exec("ROLLBACK;");
      error = "migration to schema " + std::to_string(m.version) + " failed: " + error;
      return false;
    }
  }
  return true;
}

int Database::SchemaVersion() {
  std::lock_guard<std::mutex> lock(mu_);
  if (!db_) return 0;
  Stmt s(db_, "PRAGMA user_version");
  return s.Step() == SQLITE_ROW ? static_cast<int>(s.Int(0)) : 0;
}

std::optional<Player> Database::CreatePlayer() {
  std::lock_guard<std::mutex> lock(mu_);
  if (!db_) return std::nullopt;
  // Only a constraint failure, such as an id already taken, is worth another try with fresh random
  // values; other errors end the loop at once.
  for (int attempt = 0; attempt < 4; ++attempt) {
    Player p;
    // The id is 21 characters long and the token 64. The plain token leaves only in the returned
    // Player, since the row gets just its digest.
    p.id = "g" + RandomHex(10);
    p.token = RandomHex(32);
    Stmt s(db_, "INSERT INTO players (id, token_sha256) VALUES (?1, ?2)");
    s.Bind(1, p.id).Bind(2, Sha256Hex(p.token));
    const int rc = s.Step();
    if (rc == SQLITE_DONE) return p;
    if (rc != SQLITE_CONSTRAINT) return std::nullopt;
  }
  return std::nullopt;
}

bool Database::Authenticate(const std::string& playerId, const std::string& token) {
  if (playerId.empty() || token.empty()) return false;
  // Hashing needs no database, so it is done before the lock and does not hold up other threads.
  const std::string digest = Sha256Hex(token);
  std::lock_guard<std::mutex> lock(mu_);
  if (!db_) return false;
  Stmt s(db_, "SELECT token_sha256 FROM players WHERE id = ?1");
  s.Bind(1, playerId);
  if (s.Step() != SQLITE_ROW) return false;
  const std::string stored = s.Text(0);
  if (stored.size() != digest.size()) return false;
  // Differences are gathered over the whole digest instead of stopping at the first, so the time
  // taken does not tell how many leading characters matched.
  unsigned diff = 0;
  for (size_t i = 0; i < stored.size(); ++i) diff |= static_cast<unsigned char>(stored[i] ^ digest[i]);
  return diff == 0;
}

Database::WriteResult Database::WriteSlot(const std::string& playerId, const std::string& slot, const std::string& data,
                                          int64_t playedTimeMs, const std::string& description) {
  std::lock_guard<std::mutex> lock(mu_);
  if (!db_) return WriteResult::Failed;
  // One statement: the save goes in unless a save with a longer played time is there.
  Stmt s(db_,
         "INSERT INTO slots (player_id, name, data, played_time_ms, description) VALUES (?1, ?2, ?3, ?4, ?5) "
         "ON CONFLICT (player_id, name) DO UPDATE SET data = excluded.data, played_time_ms = "
         "excluded.played_time_ms, description = excluded.description, updated_at = strftime('%s','now') "
         "WHERE excluded.played_time_ms >= slots.played_time_ms");
  s.Bind(1, playerId).Bind(2, slot).Bind(3, data).Bind(4, playedTimeMs).Bind(5, description);
  if (s.Step() != SQLITE_DONE) return WriteResult::Failed;
  // A refused update is still a completed statement, so the change count tells the cases apart.
  // With 5000 ms stored, a write of 5000 replaces the save and changes one row; a write of 4999
  // changes none.
  return sqlite3_changes(db_) > 0 ? WriteResult::Written : WriteResult::OlderThanStored;
}

// Has three outcomes: a record with `exists` set, a record without it when no such slot is stored,
// and nullopt when the query fails.
std::optional<SlotRecord> Database::ReadSlot(const std::string& playerId, const std::string& slot) {
  std::lock_guard<std::mutex> lock(mu_);
  if (!db_) return std::nullopt;
  Stmt s(db_, "SELECT data, played_time_ms, description FROM slots WHERE player_id = ?1 AND name = ?2");
  s.Bind(1, playerId).Bind(2, slot);
  const int rc = s.Step();
  SlotRecord r;
  if (rc == SQLITE_ROW) {
    r.exists = true;
    r.data = s.Text(0);
    r.playedTimeMs = s.Int(1);
    r.description = s.Text(2);
    return r;
  }
  if (rc == SQLITE_DONE) return r;
  return std::nullopt;
}

bool Database::DeleteSlot(const std::string& playerId, const std::string& slot) {
  std::lock_guard<std::mutex> lock(mu_);
  if (!db_) return false;
  Stmt s(db_, "DELETE FROM slots WHERE player_id = ?1 AND name = ?2");
  s.Bind(1, playerId).Bind(2, slot);
  // Deleting a slot that is not there also counts as success, so a repeated delete gives the same
  // answer.
  return s.Step() == SQLITE_DONE;
}

std::optional<ServiceConfig> Database::Config() {
  std::lock_guard<std::mutex> lock(mu_);
  if (!db_) return std::nullopt;
  // Migration 2 inserts the row with id 1 and its CHECK allows no other, so a missing row is
  // treated as a failure.
  Stmt s(db_, "SELECT percent, banner_uid, banner_name, android_url, ios_url, banner_image FROM config WHERE id = 1");
  if (s.Step() != SQLITE_ROW) return std::nullopt;
  ServiceConfig c;
  c.percent = static_cast<int>(s.Int(0));
  c.bannerUID = s.Int(1);
  c.bannerName = s.Text(2);
  c.androidUrl = s.Text(3);
  c.iosUrl = s.Text(4);
  c.bannerImageBase64 = s.Text(5);
  return c;
}

// Overwrites every column, so a caller that wants to change one value must start from the result
// of Config.
bool Database::SetConfig(const ServiceConfig& c) {
  std::lock_guard<std::mutex> lock(mu_);
  if (!db_) return false;
  Stmt s(db_,
         "UPDATE config SET percent = ?1, banner_uid = ?2, banner_name = ?3, android_url = ?4, ios_url = ?5, "
         "banner_image = ?6 WHERE id = 1");
  s.Bind(1, static_cast<int64_t>(c.percent)).Bind(2, c.bannerUID).Bind(3, c.bannerName).Bind(4, c.androidUrl);
  s.Bind(5, c.iosUrl).Bind(6, c.bannerImageBase64);
  return s.Step() == SQLITE_DONE;
}

std::optional<std::string> Database::CreateCsName() {
  std::lock_guard<std::mutex> lock(mu_);
  if (!db_) return std::nullopt;
  for (int attempt = 0; attempt < 4; ++attempt) {
    // Makes names of 12 characters, "CS" and ten hex digits. They are stored in upper case, and
    // lookups compare them exactly.
    std::string name = "CS" + RandomHex(5);
    for (char& ch : name) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    Stmt s(db_, "INSERT INTO cs_names (name) VALUES (?1)");
    s.Bind(1, name);
    const int rc = s.Step();
    if (rc == SQLITE_DONE) return name;
    if (rc != SQLITE_CONSTRAINT) return std::nullopt;
  }
  return std::nullopt;
}

bool Database::CsNameExists(const std::string& name) {
  std::lock_guard<std::mutex> lock(mu_);
  if (!db_) return false;
  Stmt s(db_, "SELECT 1 FROM cs_names WHERE name = ?1");
  s.Bind(1, name);
  return s.Step() == SQLITE_ROW;
}

bool Database::GrantReward(const std::string& csName, const std::string& type, int64_t value) {
  if (value < 0) return false;
  std::lock_guard<std::mutex> lock(mu_);
  if (!db_) return false;
  // Selecting the name from cs_names makes an unknown name insert no row. The statement still
  // completes then, so the change count is what shows whether a reward was granted.
  Stmt s(db_, "INSERT INTO cs_rewards (cs_name, type, value) SELECT name, ?2, ?3 FROM cs_names WHERE name = ?1");
  s.Bind(1, csName).Bind(2, type).Bind(3, value);
  return s.Step() == SQLITE_DONE && sqlite3_changes(db_) == 1;
}

std::optional<std::vector<Reward>> Database::CollectRewards(const std::string& csName) {
  std::lock_guard<std::mutex> lock(mu_);
  if (!db_) return std::nullopt;
  // Taking the write lock before reading keeps another connection from adding a reward between the
  // SELECT and the UPDATE, which would mark it collected without returning it.
  if (!Exec("BEGIN IMMEDIATE")) return std::nullopt;
  std::vector<Reward> out;
  {
    Stmt s(db_, "SELECT type, value FROM cs_rewards WHERE cs_name = ?1 AND collected = 0 ORDER BY id");
    s.Bind(1, csName);
    int rc;
    while ((rc = s.Step()) == SQLITE_ROW) out.push_back({s.Text(0), s.Int(1)});
    if (rc != SQLITE_DONE) {
      Exec("ROLLBACK");
      return std::nullopt;
    }
  }
  Stmt u(db_, "UPDATE cs_rewards SET collected = 1 WHERE cs_name = ?1 AND collected = 0");
  u.Bind(1, csName);
  // The list is returned only after the commit has succeeded; on a failure the rollback leaves the
  // rewards open for a later call.
  if (u.Step() != SQLITE_DONE || !Exec("COMMIT")) {
    Exec("ROLLBACK");
    return std::nullopt;
  }
  return out;
}

int64_t Database::CountSlots() {
  std::lock_guard<std::mutex> lock(mu_);
  if (!db_) return -1;
  Stmt s(db_, "SELECT COUNT(*) FROM slots");
  // -1 marks a failure, as 0 is a valid count for an empty table.
  return s.Step() == SQLITE_ROW ? s.Int(0) : -1;
}

}  // namespace ghserver
