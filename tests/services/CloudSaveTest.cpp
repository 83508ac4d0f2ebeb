// The cloud save as a player uses it: progress made on one device (data folder), saved from the
// options' save button, restored from the load button on a fresh device, field by field; a
// tampered document refused whole; a cancelled sign-in; the newer save winning the slot; a
// document that comes after the player was told the load failed.
#include <httplib.h>

#include <nlohmann/json.hpp>

#include "core/EncryptedPlayerPrefs.h"
#include "core/OptionPopupUI.h"
#include "data/LM.h"
#include "data/TableReader.h"
#include "services/AdmobManager.h"
#include "services/CloudSaveDocument.h"
#include "services/PublicSaveLoad.h"
#include "tests/services/ServiceRun.h"

namespace {

using json = nlohmann::ordered_json;
using namespace svtest;

class CloudSaveTest : public ::testing::Test {
 protected:
  Server server;
  TempDir account{"account"};
  fs::path AccountFile() const { return account.path() / "games-account.json"; }

  // A device: a fresh data folder, the same games-service player.
  std::unique_ptr<LobbyRun> Device(const TempDir& folder, int clearLevel = 0) {
    FreshServices(server.Base(), AccountFile());
    auto run = std::make_unique<LobbyRun>(folder.path());
    run->EnterLobbyAsReturningPlayer(clearLevel);
    return run;
  }
  // The options' save or load button, its question answered, and the outcome's message.
  std::string SaveOrLoad(LobbyRun& run, bool save, TestOptions** out = nullptr) {
    TestOptions* options = run.OpenOptions();
    if (out) *out = options;
    save ? services::AskCloudSave(*options) : services::AskCloudLoad(*options);
    run.Frames(1);
    EXPECT_EQ(run.TopMessage(), LM::GetMsg(save ? "Do you want to Save Game Data?" : "Do you want to Load Game Data?"));
    run.Answer("BtnYes");
    EXPECT_TRUE(options->waitShown || run.TopMessage() != "");
    EXPECT_TRUE(run.RunUntil([&] { return run.TopMessage() != ""; }));
    const std::string outcome = run.TopMessage();
    // The overlay goes with the outcome; after a save that landed, with its OK.
    EXPECT_EQ(options->waitShown, outcome == LM::GetMsg("Save Complete"));
    return outcome;
  }
  // As a player does it: the lobby's menu folded down, its options button, then the options'
  // own save or load button; the question answered, the outcome's message returned.
  std::string SaveOrLoadFromTheOptions(LobbyRun& run, bool save, OptionPopupUI** out) {
    run.RunSeconds(2);  // the lobby's curtain is up
    EXPECT_EQ(run.Top(), "LobbyUI");
    run.TapPath("UI Root/LobbyUI/Top/DropDownList/Arrow");
    run.RunSeconds(0.5);
    run.TapPath("UI Root/LobbyUI/Top/DropDownList/BtnOption");
    run.RunSeconds(0.5);
    OptionPopupUI* options = run.gm()->mOptionPopupUI.get();
    EXPECT_NE(options, nullptr) << "on top: " << run.Top();
    if (!options) return "";
    *out = options;
    run.Tap(options->GetObject()->Find(save ? "Popup/Button/SaveBtn_Sprite" : "Popup/Button/LoadBtn_Sprite"));
    EXPECT_EQ(run.TopMessage(), LM::GetMsg(save ? "Do you want to Save Game Data?" : "Do you want to Load Game Data?"));
    run.Answer("BtnYes");
    EXPECT_TRUE(run.RunUntil([&] { return run.TopMessage() != ""; }));
    const std::string outcome = run.TopMessage();
    EXPECT_EQ(Waiting(*options), outcome == LM::GetMsg("Save Complete"));
    return outcome;
  }
  static bool Waiting(OptionPopupUI& options) { return options.WaitObj && options.WaitObj->ActiveSelf(); }
  static json Doc(LobbyRun& run) { return cloudsave::CreateJson(*run.gm(), platform::GamesService().PlayerId()); }
  // Progress as play leaves it on a device.
  static void MakeProgress(GameManager& gm) {
    gm.SetiCoin(4321);
    for (int i = 0; i < 4; ++i) gm.SetItemNum(i, i + 1);
    for (int i = 0; i < 3; ++i) gm.SetBoostNum(i, 5 + i);
    gm.SetStarBoxCount(14);
    gm.SetStarPuzzleNum(2);
    gm.SetInt_ChapterNumber(2);
    EncryptedPlayerPrefs::SetInt("Chapter_1_Reward", 2);
    EncryptedPlayerPrefs::SetInt("Chapter_StartTalk_2", 1);
    gm.SetAttendTime(*platform::DateTime::Parse("2026-03-06 08:30:00"));
    gm.SetSpinCount(0);
    gm.SetSpinDateTime(*platform::DateTime::Parse("2026-03-06 09:00:00"));
    gm.SetCheckFreeCoin(1);
    for (int s = 1; s <= 7; ++s) {
      EncryptedPlayerPrefs::SetInt("miStarNum_" + std::to_string(s), s % 3 + 1);
      gm.StageStarCount[static_cast<size_t>(s - 1)] = std::to_string(s % 3 + 1);
    }
    if (!gm.BossStageInt.empty()) gm.SettingBossStageReWordCount_UseStage(gm.BossStageInt[0], {true, false, true});
    if (const auto& list = TableReader::instance->showStageStateList; !list.empty())
      EncryptedPlayerPrefs::SetInt("showStageState_" + std::to_string(list[0]), 1);
    gm.SetToDayMission_SaveData(SavedProgress::Now_DailyMission::WednesDay);
    gm.SetDaily_MissionCount(2);
  }
};

TEST_F(CloudSaveTest, ProgressSavedOnOneDeviceIsRestoredOnAFreshOneAndATamperedDocumentIsRefused) {
  TempDir first("device-a"), second("device-b"), third("device-c");
  json saved;
  {
    auto a = Device(first, 7);
    a->RunSeconds(2);  // the lobby's day checks are done before the progress is made
    MakeProgress(*a->gm());
    OptionPopupUI* options = nullptr;
    EXPECT_EQ(SaveOrLoadFromTheOptions(*a, true, &options), LM::GetMsg("Save Complete"));
    a->Answer("BtnOK");
    ASSERT_NE(options, nullptr);
    EXPECT_FALSE(Waiting(*options));
    saved = Doc(*a);
  }
  ASSERT_EQ(saved["Coin"], "4321");
  std::string id;
  {
    auto b = Device(second);
    ASSERT_NE(Doc(*b), saved);
    // Every write of the store holds all of the restore or none of it.
    int mixed = 0;
    b->onCommit = [&] {
      const bool coins = b->gm()->GetiCoin() == 4321, items = b->gm()->GetItemNum(3) == 4,
                 stars = EncryptedPlayerPrefs::GetInt("miStarNum_7", 0) == 2;
      mixed += !(coins == items && items == stars);
    };
    OptionPopupUI* options = nullptr;
    EXPECT_EQ(SaveOrLoadFromTheOptions(*b, false, &options), LM::GetMsg("Load Complete"));
    id = platform::GamesService().PlayerId();
    // What the restore wrote (the lobby that loads next runs its own daily checks).
    const json restored = Doc(*b);
    b->Answer("BtnOK");
    EXPECT_EQ(b->gm()->mOptionPopupUI.get(), nullptr) << "the options close for the reload";
    EXPECT_TRUE(b->RunUntil([&] { return b->engine().ActiveSceneName() == "Lobby" && b->gm()->mLobbyUI; }));
    EXPECT_EQ(mixed, 0);
    for (auto it = saved.begin(); it != saved.end(); ++it) EXPECT_EQ(restored[it.key()], it.value()) << it.key();
    EXPECT_EQ(restored.size(), saved.size());
    EXPECT_EQ(b->gm()->GetiCoinDiff(), 4321);
    EXPECT_EQ(b->gm()->mStageTable.Get(7)->miStarNum, 2);
  }
  // A document changed outside the game (coins below zero, a stage past the list) is refused.
  for (auto [key, value] : {std::pair{"Coin", json("-5")}, std::pair{"Stage", json("99999")},
                            std::pair{"ItemCount", json::array({"1", "2"})}, std::pair{"AttendTime", json("12x")}}) {
    SCOPED_TRACE(key);
    json tampered = saved;
    tampered[key] = value;
    ASSERT_EQ(server.get().Db().WriteSlot(id, cloudsave::SlotName(id), tampered.dump(), 1LL << 40, ""),
              ghserver::Database::WriteResult::Written);
    auto c = Device(third);
    c->RunSeconds(1);  // the lobby's own start-up writes (the attendance date) are done
    auto progress = [&] {
      json d = Doc(*c);
      d.erase("ID");
      return d;
    };
    const json before = progress();
    EXPECT_EQ(SaveOrLoad(*c, false), LM::GetMsg("Load Failed"));
    EXPECT_EQ(progress(), before) << "nothing changed";
    c->Answer("BtnOK");
  }
}

TEST_F(CloudSaveTest, ACancelledSignInAsksToSignInAgainAndSavesNothing) {
  TempDir folder("device");
  auto run = Device(folder, 3);
  platform::GamesService().SetRefuseSignIn(true);
  EXPECT_EQ(SaveOrLoad(*run, true), LM::GetMsg("Please login again"));
  EXPECT_EQ(server.get().Db().CountSlots(), 0);
  EXPECT_FALSE(PublicSaveLoad::Instance()->isSaving);
}

TEST_F(CloudSaveTest, TheNewerSaveWinsTheSlot) {
  TempDir first("device-a"), second("device-b");
  auto a = Device(first, 5);
  a->gm()->SetiCoin(100);
  ASSERT_EQ(SaveOrLoad(*a, true), LM::GetMsg("Save Complete"));
  a->Answer("BtnOK");
  a.reset();
  // Device B restores, plays on and saves: its played time carries on from the slot's.
  auto b = Device(second);
  ASSERT_EQ(SaveOrLoad(*b, false), LM::GetMsg("Load Complete"));
  b->Answer("BtnOK");
  b->RunSeconds(1);
  b->gm()->SetiCoin(900);
  ASSERT_EQ(SaveOrLoad(*b, true), LM::GetMsg("Save Complete"));
  b->Answer("BtnOK");
  b.reset();
  // Device A, with less play behind it, cannot overwrite the newer save.
  a = Device(first, 5);
  EXPECT_EQ(SaveOrLoad(*a, true), LM::GetMsg("Save Failed"));
  a->Answer("BtnOK");
  const std::string id = platform::GamesService().PlayerId();
  auto slot = server.get().Db().ReadSlot(id, cloudsave::SlotName(id));
  ASSERT_TRUE(slot && slot->exists);
  EXPECT_EQ(json::parse(slot->data)["Coin"], "900");
}

TEST_F(CloudSaveTest, SecondSaveWhileOneRunsIsRefusedAndADocumentOfAnotherPlayerRestoresNothing) {
  TempDir folder("device");
  auto run = Device(folder, 4);
  TestOptions* options = run->OpenOptions();
  run->gm()->mCloudSaveScreen = options;
  run->gm()->GoogleNoTryLogIn();
  ASSERT_TRUE(run->RunUntil([] { return platform::GamesService().IsAuthenticated(); }));
  PublicSaveLoad::Instance()->SaveData_();
  PublicSaveLoad::Instance()->SaveData_();  // refused: one save at a time
  ASSERT_TRUE(run->WaitForMessage(LM::GetMsg("Save Complete")));
  run->Answer("BtnOK");
  run->RunSeconds(1);
  EXPECT_EQ(run->Top(), "TestOptions") << "one outcome, one message";

  const std::string id = platform::GamesService().PlayerId();
  json other = cloudsave::CreateJson(*run->gm(), "g-someone-else");
  other["Coin"] = "77777";
  ASSERT_EQ(server.get().Db().WriteSlot(id, cloudsave::SlotName(id), other.dump(), 1LL << 40, ""),
            ghserver::Database::WriteResult::Written);
  const int coins = run->gm()->GetiCoin();
  run->gm()->HidePopup(options->GetObject());
  run->Frames(2);
  EXPECT_EQ(SaveOrLoad(*run, false), LM::GetMsg("Load Failed"));
  EXPECT_EQ(run->gm()->GetiCoin(), coins);
}

TEST_F(CloudSaveTest, ADocumentArrivingAfterTheFailureWasToldIsNotApplied) {
  // A games service that answers the read long after the game stopped waiting.
  httplib::Server slow;
  std::atomic<bool> answered{false}, release{false};
  json doc;
  slow.Post(R"(/request/([A-Za-z]+))", [&](const httplib::Request& q, httplib::Response& r) {
    const std::string command = q.matches[1];
    json answer{{"result", 0}, {"playerId", "g-slow"}, {"token", "t"}};
    if (command == "slotRead") {
      // Held until the player has been told (at most ten seconds).
      for (int i = 0; i < 1000 && !release; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      answer = json{{"result", 0}, {"data", doc.dump()}, {"playedTime", 5}};
      answered = true;
    }
    r.set_content(answer.dump(), "application/json");
  });
  const int port = slow.bind_to_any_port("127.0.0.1");
  std::thread serve([&] { slow.listen_after_bind(); });
  TempDir folder("device");
  FreshServices("http://127.0.0.1:" + std::to_string(port) + "/request/", AccountFile());
  {
    LobbyRun run(folder.path());
    run.EnterLobbyAsReturningPlayer(2);
    doc = cloudsave::CreateJson(*run.gm(), "g-slow");
    doc["Coin"] = "31337";
    const int coins = run.gm()->GetiCoin();
    // The watchdog gives up long before the answer comes.
    PublicSaveLoad::watchdogSeconds = 1.0;
    EXPECT_EQ(SaveOrLoad(run, false), LM::GetMsg("Load Failed"));
    PublicSaveLoad::watchdogSeconds = 25.0;
    release = true;
    ASSERT_TRUE(run.RunUntil([&] { return answered.load() && platform::Http().Pending() == 0; }));
    run.Frames(2);
    EXPECT_EQ(run.gm()->GetiCoin(), coins);
    EXPECT_FALSE(PublicSaveLoad::Instance()->isLoading);
  }
  platform::Http().Shutdown();
  slow.stop();
  serve.join();
}

// Pictures of the advert screen and the save and load boxes, in English and Korean:
//   GH_SERVICES_SHOTS=docs/services build/tests/services/gh_tests_services \
//     --gtest_also_run_disabled_tests --gtest_filter='*Screenshots*'
TEST_F(CloudSaveTest, DISABLED_Screenshots) {
  const char* out = std::getenv("GH_SERVICES_SHOTS");
  const fs::path dir = out ? out : "/tmp";
  for (const char* lang : {"en", "ko"}) {
    setenv("LC_ALL", std::string(lang) == "ko" ? "ko_KR.UTF-8" : "en_US.UTF-8", 1);
    TempDir folder("shots");
    auto run = Device(folder, 6);
    run->RunSeconds(1.5);
    const std::string l(lang);
    auto shot = [&](const std::string& name) { run->Screenshot(dir / (name + "-" + l + ".png")); };
    TestOptions* options = run->OpenOptions();
    services::AskCloudSave(*options);
    run->RunSeconds(0.5);
    shot("save-ask");
    run->Answer("BtnYes");
    ASSERT_TRUE(run->RunUntil([&] { return run->TopMessage() != ""; }));
    run->RunSeconds(0.5);
    shot("save-complete");
    run->Answer("BtnOK");
    services::AskCloudLoad(*options);
    run->RunSeconds(0.5);
    shot("load-ask");
    run->Answer("BtnYes");
    ASSERT_TRUE(run->RunUntil([&] { return run->TopMessage() != ""; }));
    run->RunSeconds(0.5);
    shot("load-complete");
    run->Answer("BtnOK");
    ASSERT_TRUE(run->RunUntil([&] { return run->gm()->mLobbyUI && run->Top() == "LobbyUI"; }));
    run->RunSeconds(1.5);
    AskForRewardedAdvert(AdmobManager::ADRewardType::COIN, true, [] {});
    run->RunSeconds(0.5);
    run->Answer("BtnYes");
    run->RunSeconds(2.2);
    shot("advert");
    run->RunSeconds(4);
    shot("advert-rewarded");
  }
  unsetenv("LC_ALL");
}

}  // namespace
