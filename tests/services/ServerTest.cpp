// The game-service server over real HTTP on loopback: every command with its result codes, the
// slots behind their players' tokens, malformed, oversized and slow requests, a restart.
#include <httplib.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <netinet/in.h>
#include <arpa/inet.h>

#include <nlohmann/json.hpp>

#include "tests/services/ServiceRun.h"

namespace {

using json = nlohmann::json;
using svtest::Server;

constexpr const char* kPkg = "com.quorvel.fernwick";

class ServerTest : public ::testing::Test {
 protected:
  static ghserver::ServerOptions Options() {
    ghserver::ServerOptions o;
    // It is also far shorter than the eight seconds the raw socket waits for an answer in the
    // trickling test.
    o.readTimeoutSeconds = 1;  // the slow request's wait
    return o;
  }
  // gtest builds a new fixture object for each test, so each one gets its own server, port, folder
  // and empty database, and no player or grant carries over to the next.
  std::unique_ptr<Server> server = std::make_unique<Server>(Options());

  // A status of 0 means that no HTTP answer came back at all; the body is then null and Result
  // gives -1.
  struct Reply {
    int status = 0;
    json body;
  };
  // Sends the text exactly as given, so a test can post broken JSON. An empty token leaves the
  // Authorization header out altogether instead of sending an empty one. The port is read at each
  // call, which keeps this working after a restart on another port.
  Reply Post(const std::string& command, const std::string& body, const std::string& token = "") {
    httplib::Client c("127.0.0.1", server->get().Port());
    c.set_read_timeout(5, 0);
    httplib::Headers h;
    if (!token.empty()) h.emplace("Authorization", "Bearer " + token);
    auto r = c.Post(("/request/" + command).c_str(), h, body, "text/json");
    if (!r) return {};
    // With exceptions switched off, an answer that is not JSON becomes a discarded value. That is
    // no object, so Result reports -1 and the check fails instead of the test throwing.
    return {r->status, json::parse(r->body, nullptr, false)};
  }
  // A std::string body matches the other overload exactly and stays raw. Through this one it would
  // become a JSON string, and dump() would put quotes around it.
  Reply Post(const std::string& command, const json& body, const std::string& token = "") {
    return Post(command, body.dump(), token);
  }
  int Result(const Reply& r) { return r.body.is_object() ? r.body.value("result", -1) : -1; }
  // A new player: its ID and token.
  std::pair<std::string, std::string> NewPlayer() {
    // A sign-in without a playerId makes a player; one that names a playerId has to bring that
    // player's token, as the cases below show.
    Reply r = Post("signIn", json{{"packageName", kPkg}});
    // An ASSERT cannot stand here, because it returns without a value and this method returns a
    // pair.
    EXPECT_EQ(Result(r), 0);
    return {r.body.value("playerId", ""), r.body.value("token", "")};
  }
  // Builds the body of a write from the player's ID, which also forms the slot's name. The played
  // time is signed so that a case can send a negative one.
  json Slot(const std::string& id, const std::string& data, long long played) {
    return json{{"playerId", id}, {"slot", id + "_Gullhaven_Data"}, {"data", data}, {"playedTime", played},
                {"description", "Saved at 2026-03-07 10:00:00"}};
  }
};

TEST_F(ServerTest, EveryCommandAnswersWithItsResultCode) {
  auto [id, token] = NewPlayer();
  // The wrong token in the cases below has this same length, so it is its content and not its size
  // that gets it refused.
  ASSERT_EQ(token.size(), 64u);
  const std::string slot = id + "_Gullhaven_Data";
  // Customer service: a name, rewards the staff granted, each handed out once.
  Reply cs = Post("csNameCreate", json{{"packageName", kPkg}});
  const std::string name = cs.body.value("csName", "");
  ASSERT_FALSE(name.empty());
  std::string error;
  ASSERT_TRUE(ghserver::Grant(server->get().Db(), name, "coin", "100", error)) << error;
  ASSERT_TRUE(ghserver::Grant(server->get().Db(), name, "coin", "50", error));
  // A negative value and an unknown name are both refused at the grant, so just the 100 and the 50
  // are left for csReward to hand out.
  EXPECT_FALSE(ghserver::Grant(server->get().Db(), name, "coin", "-5", error));
  EXPECT_FALSE(ghserver::Grant(server->get().Db(), "CSNOBODY", "coin", "5", error));

  // The HTTP status and the result code are checked apart, because they do not move together:
  // refused rewards come with status 200, a refused token with 401.
  struct Case {
    const char* what;
    std::string command;
    json body;
    std::string token;
    int status, result;
  };
  // The cases share one database and depend on their order. The first csReward collects the
  // grants, so the second finds them gone. The writes play 1000, then 999, which is refused as
  // less than the stored 1000, then 2000, which replaces it; the read after them expects the coin
  // value 7 of that last write.
  const Case cases[] = {
      {"config", "config", {{"packageName", kPkg}}, "", 200, 0},
      {"config of another project", "config", {{"packageName", "com.example.other"}}, "", 200, 1401},
      {"config without its package", "config", json::object(), "", 400, 401},
      {"rewards of a name", "csReward", {{"packageName", kPkg}, {"csName", name}}, "", 200, 0},
      {"rewards collected already", "csReward", {{"packageName", kPkg}, {"csName", name}}, "", 200, 2402},
      {"rewards of an unknown name", "csReward", {{"packageName", kPkg}, {"csName", "CS0000"}}, "", 200, 2401},
      {"rewards of another project", "csReward", {{"packageName", "x.y"}, {"csName", name}}, "", 200, 2403},
      {"sign-in with the token", "signIn", {{"packageName", kPkg}, {"playerId", id}}, token, 200, 0},
      {"sign-in with a wrong token", "signIn", {{"packageName", kPkg}, {"playerId", id}}, std::string(64, 'a'), 401, 3401},
      {"sign-in of an unknown player", "signIn", {{"packageName", kPkg}, {"playerId", "g0"}}, token, 401, 3401},
      {"write", "slotWrite", Slot(id, "{\"Coin\":\"5\"}", 1000), token, 200, 0},
      {"write of less played time", "slotWrite", Slot(id, "{\"Coin\":\"1\"}", 999), token, 409, 3409},
      {"write of more played time", "slotWrite", Slot(id, "{\"Coin\":\"7\"}", 2000), token, 200, 0},
      {"read", "slotRead", {{"playerId", id}, {"slot", slot}}, token, 200, 0},
      {"write with a negative played time", "slotWrite", Slot(id, "{}", -1), token, 400, 401},
      {"write with the played time as text", "slotWrite",
       {{"playerId", id}, {"slot", slot}, {"data", "{}"}, {"playedTime", "5"}, {"description", ""}}, token, 400, 401},
      {"an unknown command", "launchMissiles", {{"packageName", kPkg}}, "", 404, 401},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reply r = Post(c.command, c.body, c.token);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(Result(r), c.result);
    if (c.command == "csReward" && c.result == 0) {
      // JSON arrays compare in order, so this also holds the rewards to the order in which they
      // were granted.
      EXPECT_EQ(r.body["rewards"], json::parse(R"([{"type":"coin","value":100},{"type":"coin","value":50}])"));
    }
    if (c.command == "slotRead") {
      EXPECT_EQ(r.body.value("data", ""), "{\"Coin\":\"7\"}") << "the longest played time won";
      EXPECT_EQ(r.body.value("playedTime", 0), 2000);
    }
  }
  // The deletion waits until the loop is over, because the read case needs the slot.
  EXPECT_EQ(Result(Post("slotDelete", json{{"playerId", id}, {"slot", slot}}, token)), 0);
  Reply empty = Post("slotRead", json{{"playerId", id}, {"slot", slot}}, token);
  EXPECT_EQ(Result(empty), 0);
  // The fallback "x" makes an answer without a data field fail; only a field that is present and
  // empty passes.
  EXPECT_EQ(empty.body.value("data", "x"), "") << "a deleted slot reads empty";
}

TEST_F(ServerTest, ASlotIsReachedOnlyWithItsPlayersToken) {
  auto [alice, aliceToken] = NewPlayer();
  auto [bob, bobToken] = NewPlayer();
  ASSERT_EQ(Result(Post("slotWrite", Slot(alice, "alice's", 10), aliceToken)), 0);
  const json read{{"playerId", alice}, {"slot", alice + "_Gullhaven_Data"}};
  // Only the last character differs: a token ending in 0 gets a 1, any other ending gets a 0. A
  // comparison that stopped short of the end would let it through.
  const std::string nearly = aliceToken.substr(0, 63) + (aliceToken.back() == '0' ? "1" : "0");
  // The empty string sends no header, Bob's token is valid but belongs to someone else, and the
  // third is one character off.
  for (const std::string& token : {std::string(), bobToken, nearly}) {
    SCOPED_TRACE(token);
    EXPECT_EQ(Result(Post("slotRead", read, token)), 3401);
    // Its played time of 99 beats the stored 10, so the played-time rule cannot be what refuses
    // this write.
    EXPECT_EQ(Result(Post("slotWrite", Slot(alice, "bob's", 99), token)), 3401);
    EXPECT_EQ(Result(Post("slotDelete", read, token)), 3401);
  }
  // Bob's token reaches only Bob's slots, even one named like Alice's.
  EXPECT_EQ(Result(Post("slotWrite", json{{"playerId", bob}, {"slot", alice + "_Gullhaven_Data"}, {"data", "x"},
                                          {"playedTime", 5}, {"description", ""}},
                        bobToken)),
            0);
  // Bob's write under the same slot name succeeded just above, so reading Alice's own text here
  // shows that the two are kept apart by player.
  Reply r = Post("slotRead", read, aliceToken);
  EXPECT_EQ(r.body.value("data", ""), "alice's");
  // The token is stored only as its digest.
  sqlite3* db = nullptr;
  // A second connection looks into the file while the server still has it open.
  ASSERT_EQ(sqlite3_open(server->DbFile().c_str(), &db), SQLITE_OK);
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(db, "SELECT token_sha256 FROM players WHERE id = ?1", -1, &s, nullptr);
  sqlite3_bind_text(s, 1, alice.c_str(), -1, SQLITE_TRANSIENT);
  ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
  // The text belongs to the statement, so it is copied before sqlite3_finalize releases it.
  const std::string stored = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
  EXPECT_NE(stored, aliceToken);
  EXPECT_EQ(stored, ghserver::Sha256Hex(aliceToken));
  // The statement goes first, since sqlite3_close refuses to close a connection that still has one
  // open.
  sqlite3_finalize(s);
  sqlite3_close(db);
}

TEST_F(ServerTest, MalformedOversizedAndSlowRequestsLeaveTheStoreAlone) {
  auto [id, token] = NewPlayer();
  // The stored played time is 100. The later writes with well-formed fields carry 500 or 900, so
  // any of them that got through would replace "kept" and show up in the last read.
  ASSERT_EQ(Result(Post("slotWrite", Slot(id, "kept", 100), token)), 0);
  const json read{{"playerId", id}, {"slot", id + "_Gullhaven_Data"}};
  // Not JSON, not an object, fields of the wrong kind.
  for (const std::string& body : {std::string("{\"playerId\": "), std::string("[1,2]"), std::string("\xff\xfe"),
                                  json{{"playerId", 5}, {"slot", "s"}}.dump()}) {
    // The token is valid here, so the refusal comes from the body.
    Reply r = Post("slotWrite", body, token);
    EXPECT_EQ(r.status, 400);
    EXPECT_EQ(Result(r), 401);
  }
  // A body above the bound is refused unread.
  Reply big = Post("slotWrite", Slot(id, std::string(300 * 1024, 'x'), 500), token);
  // 300 * 1024 is 307,200 characters of data. The 204,800 of the next write pass the request bound
  // and fail on the slot's own, which is why that one gets a result code.
  EXPECT_EQ(big.status, 413);
  // A document above the slot's bound inside a body within the request bound.
  EXPECT_EQ(Result(Post("slotWrite", Slot(id, std::string(200 * 1024, 'y'), 500), token)), 401);
  // A request that trickles in is dropped when the read times out.
  {
    // A plain socket is used because an HTTP client would send the whole body it announces.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(server->get().Port()));
    ::inet_pton(AF_INET, "127.0.0.1", &a.sin_addr);
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    // The header announces 4000 bytes, but only the first 40 characters of the body follow, so the
    // server is left waiting for the rest.
    const std::string head = "POST /request/slotWrite HTTP/1.1\r\nHost: x\r\nAuthorization: Bearer " + token +
                             "\r\nContent-Length: 4000\r\n\r\n" + Slot(id, "slow", 900).dump().substr(0, 40);
    ASSERT_GT(::send(fd, head.data(), head.size(), 0), 0);
    // Bounds the wait in recv, so a server that never reacts cannot hang the test.
    timeval tv{8, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    char buf[256];
    const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    // Either a hang-up or a refusal, never an answer of a stored slot.
    const std::string answer(buf, n > 0 ? static_cast<size_t>(n) : 0);
    // recv gives 0 for a closed connection and -1 for an error. rfind with position 0 matches only
    // at the start of the answer.
    EXPECT_TRUE(n <= 0 || answer.rfind("HTTP/1.1 400", 0) == 0) << answer;
    ::close(fd);
  }
  Reply r = Post("slotRead", read, token);
  EXPECT_EQ(r.body.value("data", ""), "kept");
  EXPECT_EQ(r.body.value("playedTime", 0), 100);
}

TEST_F(ServerTest, TheDatabaseSurvivesARestartAndAnOldSchemaIsMigrated) {
  auto [id, token] = NewPlayer();
  ASSERT_EQ(Result(Post("slotWrite", Slot(id, "before the restart", 42), token)), 0);
  // The same Server object keeps its options and folder, so Start opens the same database file
  // again and the old token still has to work.
  server->Stop();
  server->Start();
  Reply r = Post("slotRead", json{{"playerId", id}, {"slot", id + "_Gullhaven_Data"}}, token);
  EXPECT_EQ(Result(r), 0);
  EXPECT_EQ(r.body.value("data", ""), "before the restart");
  EXPECT_EQ(server->get().Db().SchemaVersion(), ghserver::kSchemaVersion);

  // A database of the first schema: its players stay, the later tables arrive.
  svtest::TempDir dir("schema");
  const auto file = dir.path() / "old.db";
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  // Written out by hand so that the test keeps the old layout whatever the current one becomes.
  // The player's token is stored as its digest, which Authenticate needs below, and user_version
  // marks the file as schema 1.
  const std::string v1 =
      "CREATE TABLE players (id TEXT PRIMARY KEY, token_sha256 TEXT NOT NULL, created_at INTEGER NOT NULL DEFAULT 0);"
      "CREATE TABLE slots (player_id TEXT NOT NULL, name TEXT NOT NULL, data TEXT NOT NULL, played_time_ms INTEGER "
      "NOT NULL, description TEXT NOT NULL DEFAULT '', updated_at INTEGER NOT NULL DEFAULT 0, PRIMARY KEY "
      "(player_id, name));"
      "INSERT INTO players (id, token_sha256) VALUES ('gold', '" + ghserver::Sha256Hex("t0k") + "');"
      "PRAGMA user_version=1;";
  ASSERT_EQ(sqlite3_exec(db, v1.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  // The file is closed before the server's own class opens and migrates it.
  sqlite3_close(db);
  ghserver::Database migrated;
  std::string error;
  ASSERT_TRUE(migrated.Open(file, error)) << error;
  EXPECT_EQ(migrated.SchemaVersion(), ghserver::kSchemaVersion);
  EXPECT_TRUE(migrated.Authenticate("gold", "t0k"));
  // The first schema has no table for the configuration, so a value here shows that the migration
  // added what Config reads.
  EXPECT_TRUE(migrated.Config().has_value());
}

}  // namespace
