// The star box, the star puzzle and the chapter reward box, as the player taps them; the box's
// rewards and what pays for them land in one commit of the saved progress.
#include "core/EncryptedPlayerPrefs.h"
#include "data/LM.h"
#include "engine/Random.h"
#include "lobby/RewardBoxes.h"
#include "lobby/StarPuzzlePopup.h"
#include "tests/services/ServiceRun.h"

namespace {

using namespace svtest;

// Fixture that enters the lobby on one temporary folder and taps the reward popups. Start builds a
// run, and Restart ends it and builds another on the same folder, so a test can tell what was
// really saved from what was only in memory. Stock gives the snapshot the tests compare around
// each grant.
class RewardPopupsTest : public ::testing::Test {
 protected:
  TempDir data{"boxes"};
  std::unique_ptr<LobbyRun> run;
  void SetUp() override { Start(); }
  void Start() {
    FreshServices("", {});
    run = std::make_unique<LobbyRun>(data.path());
    run->EnterLobbyAsReturningPlayer(3);
    run->RunSeconds(1.5);
  }
  void Restart() {
    // The old run ends before Start builds the next one on the same folder; the folder itself is
    // kept.
    run.reset();
    Start();
  }
  GameManager& gm() { return *run->gm(); }
  // Coins and the four skill items, as one line to compare.
  std::array<int, 5> Stock() {
    // Coins are at index 0 and item n at index n + 1, which the star box test relies on when it
    // adds up the expected rewards.
    return {gm().GetiCoin(), gm().GetItemNum(0), gm().GetItemNum(1), gm().GetItemNum(2), gm().GetItemNum(3)};
  }
  void Tap(const std::string& path) { run->TapPath("Popup Root/" + path); }
  // The dial puzzle's answer "2_4_1_3" tapped in.
  void SolveDials() {
    // Dial 0 is pressed twice, dial 1 four times and so on, ten taps in all. The dials must be
    // untouched when this begins, since presses add to where a dial stands.
    const int presses[4] = {2, 4, 1, 3};
    for (int d = 0; d < 4; ++d)
      for (int k = 0; k < presses[d]; ++k) Tap("PuzzlePopup/Popup/Puzzles/Type0/On/Coll" + std::to_string(d));
    run->RunSeconds(0.5);
  }
};

TEST_F(RewardPopupsTest, PuzzleCoverByStarsAndKind) {
  struct Case {
    int type, stars, goal;
    float cover;
  };
  // The cover goes in steps, not star by star: 15 of 16 stars on type 0 leave 0.125 and not 1/16,
  // and on type 1 both 8 and 9 stars leave half. Type 2 stays fully covered at 15, and stars
  // beyond the goal give 0, not a negative cover.
  const Case cases[] = {{0, 0, 16, 1.f},   {0, 15, 16, 0.125f}, {1, 8, 16, 0.5f}, {1, 9, 16, 0.5f},
                        {0, 16, 16, 0.f},  {2, 15, 16, 1.f},    {3, 0, 16, 1.f},  {3, 20, 16, 0.f}};
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(trasureLockPopup::CoverFor(c.type, c.stars, c.goal), c.cover) << c.type << " " << c.stars;
}

TEST_F(RewardPopupsTest, SolvedPuzzleOpensTheStarBoxWhoseRewardsLandWithTheStarsSpent) {
  for (uint64_t seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
    SCOPED_TRACE(seed);
    // Fixed seeds make the drawn rewards repeatable, while eight of them try the same rules on
    // different draws.
    eng::Random::SeedAll(seed);
    gm().SetStarBoxCount(20);
    gm().SetStarPuzzleNum(1);
    lobbybox::ShowPuzzlePopup();
    run->RunSeconds(0.5);
    SolveDials();
    ASSERT_EQ(run->Top(), "StarBoxPopup");
    const auto before = Stock();
    run->RunSeconds(0.3);
    // Every write of the store holds the rewards and the spent stars together.
    int mixed = 0;
    // Adds one for a commit that holds only one half of the exchange: rewards while the puzzle
    // number is still 1, or number 2 with the stock unchanged.
    run->onCommit = [&] { mixed += (Stock() != before) != (gm().GetStarPuzzleNum() == 2); };
    Tap("StarBoxPopup/Popup/Button/Get_Btn");
    run->onCommit = nullptr;
    EXPECT_EQ(mixed, 0);
    auto* box = dynamic_cast<StarBoxPopupUI*>(gm().mStarBoxPopupUI.get());
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->rewards.size(), 2u);
    EXPECT_NE(box->rewards[0].first, box->rewards[1].first) << "two different kinds";
    auto expected = before;
    for (auto& r : box->rewards) {
      const int item = RewardBoxPopup::ItemOf(r.first);
      // The shift by one matches Stock: an item number of -1 falls on the coins at index 0, and
      // item 3 falls on index 4.
      expected[static_cast<size_t>(item + 1)] += r.second;
    }
    EXPECT_EQ(Stock(), expected);
    // Opening the box costs 15 stars: 20 - 15 = 5.
    EXPECT_EQ(gm().GetStarBoxCount(), 5);
    EXPECT_EQ(gm().GetStarPuzzleNum(), 2);
    // The opening has to play out before the button that takes the rewards is tapped.
    run->RunSeconds(2.5);
    Tap("StarBoxPopup/Popup/Button/Reward_Btn");
    run->RunSeconds(1.5);
    EXPECT_EQ(run->Top(), "PuzzlePopup") << "back to the next puzzle";
    EXPECT_EQ(run->gm()->GetStarPuzzleNum(), 2);
    EXPECT_EQ(Stock(), expected) << "taking them grants nothing more";
    gm().HideAllPopup();
    run->RunSeconds(0.5);
  }
}

TEST_F(RewardPopupsTest, StarBoxClosedBeforeOpeningKeepsTheStarsAndThePuzzle) {
  gm().SetStarBoxCount(20);
  gm().SetStarPuzzleNum(1);
  lobbybox::ShowPuzzlePopup();
  run->RunSeconds(0.5);
  SolveDials();
  const auto before = Stock();
  // Solving the puzzle only leads to the box. Stars and puzzle number move when the box is opened,
  // so leaving now must change neither.
  Tap("StarBoxPopup/Popup/Button/BtnClose");
  run->RunSeconds(1);
  EXPECT_EQ(Stock(), before);
  EXPECT_EQ(gm().GetStarBoxCount(), 20);
  EXPECT_EQ(gm().GetStarPuzzleNum(), 1);
}

TEST_F(RewardPopupsTest, EachPuzzleKindIsSolvedByItsButtonsAndAWrongEntryStartsOver) {
  struct Case {
    int puzzle;
    std::vector<std::string> wrong, right;  // buttons, in order
  };
  // Each wrong entry is as long as the right one, so it is judged as a complete answer. For
  // puzzles 2 and 4 it even uses the same buttons, and only the order differs.
  const Case cases[] = {
      {2, {"ColorBtnGreen", "ColorBtnRed", "ColorBtnBlue", "ColorBtnYellow"},
       {"ColorBtnRed", "ColorBtnGreen", "ColorBtnBlue", "ColorBtnYellow"}},
      {3, {"BtnStar", "BtnStar", "BtnStar", "BtnHammer", "BtnBell", "BtnBell"},
       {"BtnBell", "BtnStar", "BtnHammer", "BtnBell", "BtnStar", "BtnBell"}},
      {4, {"BtnDaruma", "BtnGold", "BtnMap", "BtnLock"}, {"BtnMap", "BtnDaruma", "BtnLock", "BtnGold"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.puzzle);
    gm().SetStarPuzzleNum(c.puzzle);
    // Plenty of stars, so that the lock of none of these puzzles is in the way.
    gm().SetStarBoxCount(300);
    auto* p = lobbybox::ShowPuzzlePopup();
    run->RunSeconds(0.5);
    const std::string on = "PuzzlePopup/Popup/Puzzles/Type" + std::to_string(p->PuzzlePringles) + "/On/";
    for (const auto& b : c.wrong) Tap(on + b);
    run->RunSeconds(0.6);
    EXPECT_EQ(run->Top(), "PuzzlePopup") << "a wrong entry opens nothing";
    // The wrong presses must be gone, or the right ones tapped next would be added behind them and
    // never match.
    EXPECT_TRUE(p->entered.empty());
    for (const auto& b : c.right) Tap(on + b);
    run->RunSeconds(0.5);
    EXPECT_EQ(run->Top(), "StarBoxPopup");
    gm().HideAllPopup();
    run->RunSeconds(0.5);
  }
}

TEST_F(RewardPopupsTest, ChapterBoxIsGrantedOnceAndNeverTwiceAlsoAfterARestart) {
  // The stored number is the box's state: 0 gives the warning popup here, 1 is ready to open and 2
  // is opened.
  EncryptedPlayerPrefs::SetInt("Chapter_1_Reward", 0);
  lobbybox::ShowPanel_Daruma_Box_Warning(1);
  run->RunSeconds(0.5);
  EXPECT_EQ(run->Top(), "DarumaBoxPopup_Warning");
  Tap("DarumaBoxPopup_Warning/Popup/Button/Get_Btn");
  run->RunSeconds(0.5);

  EncryptedPlayerPrefs::SetInt("Chapter_1_Reward", 1);
  auto before = Stock();
  // Closed before opening: still ready.
  lobbybox::ShowPanel_Daruma_Box(1, {});
  run->RunSeconds(0.5);
  Tap("DarumaBoxPopup/DarumaBox/Button/BtnClose");
  run->RunSeconds(0.5);
  EXPECT_EQ(EncryptedPlayerPrefs::GetInt("Chapter_1_Reward", 0), 1);
  EXPECT_EQ(Stock(), before);
  // Opened: the rewards and the box's state in one frame.
  bool refreshed = false;
  auto* box = lobbybox::ShowPanel_Daruma_Box(1, [&] { refreshed = true; });
  run->RunSeconds(0.5);
  Tap("DarumaBoxPopup/DarumaBox/Button/Get_Btn");
  // Read straight after the tap, before the opening has played: state and rewards do not wait for
  // the button that takes them.
  EXPECT_EQ(EncryptedPlayerPrefs::GetInt("Chapter_1_Reward", 0), 2);
  ASSERT_EQ(box->rewards.size(), 3u);
  // The first two rewards differ and the first is not coins; the third is the coin reward, of 100
  // or 500.
  EXPECT_NE(box->rewards[0].first, box->rewards[1].first);
  EXPECT_NE(box->rewards[0].first, StarboxRewardType::Coin);
  EXPECT_EQ(box->rewards[2].first, StarboxRewardType::Coin);
  EXPECT_TRUE(box->rewards[2].second == 100 || box->rewards[2].second == 500);
  auto after = Stock();
  EXPECT_NE(after, before);
  run->RunSeconds(2.5);
  Tap("DarumaBoxPopup/DarumaBox/Button/Reward_Btn");
  run->RunSeconds(1);
  EXPECT_TRUE(refreshed);
  EXPECT_EQ(Stock(), after);
  // A new run on the same folder reads both the opened state and the stock from the save, not from
  // memory.
  Restart();
  EXPECT_EQ(EncryptedPlayerPrefs::GetInt("Chapter_1_Reward", 0), 2);
  EXPECT_EQ(Stock(), after) << "kept across the restart";
}

TEST_F(RewardPopupsTest, AKillWhileTheBoxOpensLeavesTheSaveConsistent) {
  EncryptedPlayerPrefs::SetInt("Chapter_2_Reward", 1);
  // Lets the ready state reach the disk first, as the check at the end expects to find it there
  // after the failed commit.
  run->Frames(2);
  const auto before = Stock();
  lobbybox::ShowPanel_Daruma_Box(2, {});
  run->RunSeconds(0.5);
  // The game dies inside the commit of the frame that opens the box.
  bool armed = false, killed = false;
  // Returning true makes a commit fail. Nothing fails until `armed` is set, and then only the
  // first commit does.
  platform::PrefStore::SetCommitFaultForTest([&] {
    if (!armed || killed) return false;
    killed = true;
    return true;
  });
  armed = true;
  Tap("DarumaBoxPopup/DarumaBox/Button/Get_Btn");
  platform::PrefStore::SetCommitFaultForTest({});
  // If no commit was hit, the checks below would hold without proving anything.
  ASSERT_TRUE(killed);
  // What the disk holds: the last good save, neither the rewards nor the box opened.
  platform::PrefStore disk(data.path() / "prefs.json");
  disk.Load();
  platform::SetPrefs(&disk);
  EXPECT_EQ(EncryptedPlayerPrefs::GetInt("Chapter_2_Reward", 0), 1);
  EXPECT_EQ(EncryptedPlayerPrefs::GetInt("iCoin", 0), before[0]);
  EXPECT_EQ(EncryptedPlayerPrefs::GetInt("iItemNum_0", 0), before[1]);
  // The run's own store is put back before `disk` goes out of scope, or the global pointer would
  // be left on a destroyed object.
  platform::SetPrefs(&run->prefs());
}

TEST_F(RewardPopupsTest, DISABLED_Screenshots) {
  const char* out = std::getenv("GH_META_SHOTS");
  const fs::path dir = out ? out : "/tmp";
  for (const char* lang : {"en", "ko"}) {
    setenv("LC_ALL", std::string(lang) == "ko" ? "ko_KR.UTF-8" : "en_US.UTF-8", 1);
    // The locale is set before the new run starts. The folder is not wiped here, so the star
    // count, puzzle number and chapter state are set again before their pictures.
    Restart();
    const std::string l(lang);
    gm().SetStarBoxCount(9);
    gm().SetStarPuzzleNum(2);
    lobbybox::ShowPuzzlePopup();
    run->RunSeconds(1);
    run->Screenshot(dir / ("puzzle-locked-" + l + ".png"));
    gm().HideAllPopup();
    run->RunSeconds(0.5);
    gm().SetStarBoxCount(20);
    gm().SetStarPuzzleNum(1);
    lobbybox::ShowPuzzlePopup();
    run->RunSeconds(1);
    run->Screenshot(dir / ("puzzle-" + l + ".png"));
    SolveDials();
    run->RunSeconds(0.5);
    run->Screenshot(dir / ("starbox-" + l + ".png"));
    Tap("StarBoxPopup/Popup/Button/Get_Btn");
    run->RunSeconds(2.5);
    run->Screenshot(dir / ("starbox-open-" + l + ".png"));
    gm().HideAllPopup();
    run->RunSeconds(0.5);
    EncryptedPlayerPrefs::SetInt("Chapter_1_Reward", 1);
    lobbybox::ShowPanel_Daruma_Box(1, {});
    run->RunSeconds(1);
    Tap("DarumaBoxPopup/DarumaBox/Button/Get_Btn");
    run->RunSeconds(2.5);
    run->Screenshot(dir / ("chapterbox-open-" + l + ".png"));
    gm().HideAllPopup();
    run->RunSeconds(0.5);
    lobbybox::ShowPanel_Daruma_Box_Warning(2);
    run->RunSeconds(1);
    run->Screenshot(dir / ("chapterbox-warning-" + l + ".png"));
  }
  unsetenv("LC_ALL");
}

}  // namespace
