// A new player's first session, played through the real game headless with a fixed seed: the
// title, the start button, the narration and the partners' first talk (skipped by taps), the
// lobby, the start button with chapter 1's opening talk, the start popup, stage 1 played by a
// scripted player to a clear, the result, back to the lobby with stage 1's stars and stage 2
// next; then the game is quit and started again from its saved progress.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "blocks/BlockData.h"
#include "board/CellData.h"
#include "core/EncryptedPlayerPrefs.h"
#include "core/GameManager.h"
#include "core/Scenes.h"
#include "engine/Engine.h"
#include "engine/Layouts.h"
#include "engine/Lists.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/UI.h"
#include "engine/UIEvents.h"
#include "engine/Widgets.h"
#include "lobby/LobbyScrollView.h"
#include "lobby/LobbyUI.h"
#include "lobby/StoryPanels.h"
#include "platform/PrefStore.h"
#include "stage/ResultPopupUI.h"
#include "stage/StartPopupUI.h"
#include "tests/support/ScriptedPlayer.h"

namespace fs = std::filesystem;

namespace {

// One run of the game from its first scene, as the executable runs it, on a desktop in English
// (a new player's language is the desktop's; the texts read below are the English ones).
class GameRun {
 public:
  explicit GameRun(const fs::path& dataDir) : prefs_(dataDir / "prefs.json") {
    if (const char* l = std::getenv("LC_ALL")) desktopLocale_ = l;
    setenv("LC_ALL", "en_US.UTF-8", 1);
    prefs_.Load();
    platform::SetPrefs(&prefs_);
    eng::Resources::SetRoot(GH_TEST_ASSETS_DIR);
    eng::Layouts::ClearCache();
    eng::Random::SeedAll(1);
    engine_ = std::make_unique<eng::Engine>(eng::EngineConfig{true, true});
    RegisterGameScenes(*engine_);
    engine_->AddPhaseHook(eng::Phase::EndOfFrame, [this] {
      if (prefs_.Dirty()) prefs_.Commit();
    });
    ui_ = std::make_unique<eng::UISystem>(*engine_);
    engine_->LoadSceneNow("FakeTitle");
  }
  ~GameRun() { Quit(); }
  void Quit() {
    if (!engine_) return;
    engine_->ApplicationQuit();
    if (prefs_.Dirty()) prefs_.Commit();
    ui_.reset();
    engine_.reset();
    platform::SetPrefs(nullptr);
    if (desktopLocale_) setenv("LC_ALL", desktopLocale_->c_str(), 1);
    else unsetenv("LC_ALL");
  }

  eng::Engine& engine() { return *engine_; }
  GameManager* gm() { return GameManager::Instance(); }
  std::string Scene() const { return engine_->ActiveSceneName(); }
  std::string Top() {
    eng::Object* t = gm()->PeekUIFocus();
    return t ? t->Name() : "";
  }
  // Runs frames until `done` holds; false after `seconds` of game time.
  bool RunUntil(const std::function<bool()>& done, double seconds) {
    for (int f = 0; f < static_cast<int>(seconds * 60); ++f) {
      if (done()) return true;
      engine_->RunFrame();
    }
    return done();
  }
  void Frames(int n) { engine_->RunFrames(n); }
  static eng::Vec2 At(eng::Object* o) {
    const eng::Vec3 w = o->WorldPosition();
    return {w.x, w.y};
  }
  void Tap(eng::Object* o) {
    ASSERT_NE(o, nullptr);
    eng::Input::PointerDown(At(o));
    engine_->RunFrame();
    eng::Input::PointerUp(At(o));
    engine_->RunFrame();
  }
  void TapPath(const std::string& path) { Tap(eng::Object::FindGlobal(path)); }
  void Drag(eng::Object* o, eng::Vec2 by) {
    const eng::Vec2 p = At(o);
    eng::Input::PointerDown(p);
    engine_->RunFrame();
    for (int i = 1; i <= 6; ++i) {
      eng::Input::PointerMove({p.x + by.x * i / 6, p.y + by.y * i / 6});
      engine_->RunFrame();
    }
    eng::Input::PointerUp({p.x + by.x, p.y + by.y});
    engine_->RunFrame();
  }
  // Taps the panel's tap area until the panel is gone.
  bool TapThrough(const std::string& panel, const std::string& tapArea, int maxTaps) {
    for (int k = 0; k < maxTaps && Top() == panel; ++k) {
      eng::Object* area = eng::Object::FindGlobal("Popup Root/" + panel + "/" + tapArea);
      if (!area) return false;
      Tap(area);
      Frames(40);
    }
    return RunUntil([&] { return Top() != panel; }, 2.0);
  }
  std::string Text(const std::string& path) {
    eng::Object* o = eng::Object::FindGlobal(path);
    auto* l = o ? o->GetComponent<eng::Label>() : nullptr;
    return l ? l->text() : "<none>";
  }

 private:
  platform::PrefStore prefs_;
  std::optional<std::string> desktopLocale_;
  std::unique_ptr<eng::Engine> engine_;
  std::unique_ptr<eng::UISystem> ui_;
};

long PeakMemoryKiB() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

fs::path FreshDataDir(const char* tag) {
  const fs::path dir = fs::temp_directory_path() / (std::string("gh-playthrough-") + tag + "-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// The title's start button, once the loading gate lets it show.
void StartFromTitle(GameRun& run) {
  ASSERT_TRUE(run.RunUntil([&] {
    eng::Object* b = eng::Object::FindGlobal("UI Root/TitleUI/Screen/Btn_Start");
    return run.Scene() == "Title" && b && b->ActiveInHierarchy();
  }, 30)) << "the title's start button did not show";
  run.TapPath("UI Root/TitleUI/Screen/Btn_Start");
}

// A new player: the narration and the partners' first talk, skipped by taps, then the lobby with
// stage 1 next; the start button plays chapter 1's opening talk and opens the start popup, whose
// start button begins stage 1.
void FirstVisitIntoStageOne(GameRun& run) {
  StartFromTitle(run);
  ASSERT_TRUE(run.RunUntil([&] { return run.Top() == "Panel_Narr"; }, 10)) << "top: " << run.Top();
  EXPECT_EQ(run.Scene(), "Lobby");
  run.Frames(30);
  run.TapPath("Popup Root/Panel_Narr/BG");  // the whole text at once; it closes 0.7 s later
  ASSERT_TRUE(run.RunUntil([&] { return run.Top() == "Panel_Dialogue"; }, 3)) << "top: " << run.Top();
  run.Frames(80);  // the fade-in
  ASSERT_TRUE(run.TapThrough("Panel_Dialogue", "Bg", 20));
  // The day's first visit: the attendance gift, then today's mission.
  ASSERT_TRUE(run.RunUntil([&] { return run.Top() == "AttendPopup"; }, 2)) << "top: " << run.Top();
  run.Frames(30);
  run.TapPath("Popup Root/AttendPopup/Popup/Bottom/BtnCheck");
  ASSERT_TRUE(run.RunUntil([&] { return run.Top() == "DailyMissionPopup"; }, 2)) << "top: " << run.Top();
  run.TapPath("Popup Root/DailyMissionPopup/Popup/Bottom/BtnCheck");
  ASSERT_TRUE(run.RunUntil([&] { return run.Top() == "LobbyUI"; }, 2)) << "top: " << run.Top();
  run.Frames(60);  // the gift's flight holds the lobby's buttons for a moment
  ASSERT_EQ(run.Top(), "LobbyUI");
  LobbyUI* lobby = run.gm()->mLobbyUI.get();
  ASSERT_NE(lobby, nullptr);
  EXPECT_EQ(run.Text("UI Root/LobbyUI/Bottom/Btn_Start/Label"), "Stage 1");
  run.Tap(lobby->stageStartBtn.get());
  ASSERT_TRUE(run.RunUntil([&] { return run.Top() == "Panel_Dialogue"; }, 2)) << "top: " << run.Top();
  run.Frames(80);
  ASSERT_TRUE(run.TapThrough("Panel_Dialogue", "Bg", 20));
  EXPECT_EQ(EncryptedPlayerPrefs::GetInt("Chapter_StartTalk_1", 0), 1);
  EXPECT_EQ(run.gm()->GetFirstAccess(), 0);
  ASSERT_TRUE(run.RunUntil([&] { return static_cast<bool>(run.gm()->mStartPopup); }, 2))
      << "the start popup of stage 1 did not open; top: " << run.Top();
  StartPopupUI* start = run.gm()->mStartPopup.get();
  run.Frames(30);
  run.Tap(start->StartBtn.get());
  // A first play of stage 1 opens with its story talk, tapped through line by line.
  ASSERT_TRUE(run.RunUntil([&] { return run.Top() == "Panel_CharacterTalk"; }, 20))
      << "stage 1's story talk did not open; scene " << run.Scene() << ", top " << run.Top();
  run.Frames(30);
  ASSERT_TRUE(run.TapThrough("Panel_CharacterTalk", "BG_Game", 20));
  ASSERT_TRUE(run.RunUntil([&] { return run.Scene() == "Game" && run.gm()->mgamestate == GameState::InputWait; }, 20))
      << "stage 1 did not reach input; scene " << run.Scene();
  EXPECT_EQ(run.gm()->miStageNo, 1);
}

// Plays scripted moves until the result shows or `maxMoves` were played; the number played.
int PlayMoves(GameRun& run, int maxMoves) {
  int moves = 0;
  while (!run.gm()->mResultPopupUI && moves < maxMoves) {
    if (!run.RunUntil([&] { return run.gm()->mgamestate == GameState::InputWait || static_cast<bool>(run.gm()->mResultPopupUI); },
                      30))
      break;
    if (run.gm()->mResultPopupUI || run.gm()->mbStageComplete) break;
    std::optional<Move> m = FindMove(*run.gm());
    if (!m) {
      run.Frames(60);  // a shuffle is coming
      continue;
    }
    run.Drag(m->block->GetObject(), m->drag);
    ++moves;
    if (std::getenv("GH_PLAYTHROUGH_TRACE"))
      std::printf("move %d: moves left %d, score %d, state %d\n", moves, run.gm()->miMoveCount, run.gm()->miTargetScore,
                  static_cast<int>(run.gm()->mgamestate));
    run.Frames(20);
  }
  return moves;
}

// The same player comes back: no first-visit story, the lobby as it was left.
void StartedAgain(GameRun& run) {
  StartFromTitle(run);
  ASSERT_TRUE(run.RunUntil([&] { return run.Scene() == "Lobby" && run.Top() == "LobbyUI"; }, 10)) << "top " << run.Top();
  run.Frames(30);
  EXPECT_EQ(run.Top(), "LobbyUI") << "no first-visit story the second time";
}

TEST(PlayThrough, NewPlayerReachesStageOneAndComesBackWithoutTheFirstVisitStory) {
  const fs::path dataDir = FreshDataDir("reach");
  {
    GameRun run(dataDir);
    FirstVisitIntoStageOne(run);
    const int movesAtStart = run.gm()->miMoveCount;
    EXPECT_EQ(PlayMoves(run, 3), 3);
    EXPECT_EQ(run.gm()->miMoveCount, movesAtStart - 3) << "the scripted swaps are the player's moves";
    std::printf("Peak memory from start to stage 1 in play: %ld KiB\n", PeakMemoryKiB());
    run.Quit();
  }
  {
    GameRun run(dataDir);
    StartedAgain(run);
    EXPECT_EQ(EncryptedPlayerPrefs::GetInt("Chapter_StartTalk_1", 0), 1);
    EXPECT_EQ(run.gm()->GetFirstAccess(), 0);
    EXPECT_EQ(run.Text("UI Root/LobbyUI/Bottom/Btn_Start/Label"), "Stage 1");
    // Chapter 1's opening talk was seen: the start button goes straight to the start popup.
    run.Tap(run.gm()->mLobbyUI->stageStartBtn.get());
    EXPECT_TRUE(run.RunUntil([&] { return static_cast<bool>(run.gm()->mStartPopup); }, 2)) << "top " << run.Top();
  }
  fs::remove_all(dataDir);
}

// The whole road of stage 1: played by the scripted player to a clear, the result, back to the
// lobby with its stars, and the same progress after the game is started again.
TEST(PlayThrough, NewPlayerClearsStageOneAndKeepsItAfterARestart) {
  const fs::path dataDir = FreshDataDir("clear");
  {
    GameRun run(dataDir);
    FirstVisitIntoStageOne(run);
    const int moves = PlayMoves(run, 40);
    // The first clear plays the partners' before-finale talk: tapped through like the others.
    bool shown = false;
    for (int second = 0; second < 90 && !shown; ++second) {
      shown = run.RunUntil([&] {
        return static_cast<bool>(run.gm()->mResultPopupUI) || run.Top() == "Panel_CharacterTalk";
      }, 1);
      if (!shown) continue;
      if (run.gm()->mResultPopupUI) break;
      shown = false;
      run.Frames(80);
      ASSERT_TRUE(run.TapThrough("Panel_CharacterTalk", "BG_Game", 20));
    }
    ASSERT_TRUE(shown) << "no result after " << moves << " moves; state " << static_cast<int>(run.gm()->mgamestate)
                        << ", top " << run.Top();
    std::printf("Peak memory from start to the end of stage 1: %ld KiB; %d moves\n", PeakMemoryKiB(), moves);
    EXPECT_EQ(run.gm()->GetiClearLevel(), 1) << "stage 1 cleared";
    const int stars = EncryptedPlayerPrefs::GetInt("miStarNum_1", 0);
    EXPECT_GE(stars, 1);
    // The result's close: back to the lobby, stage 2 next, stage 1's stars in the list.
    run.Frames(120);
    ResultPopupUI* result = run.gm()->mResultPopupUI.get();
    ASSERT_NE(result, nullptr);
    run.Tap(result->Btn_Close.get());  // stage 2 is next, so the clear offers "Next" and the close
    ASSERT_TRUE(run.RunUntil([&] { return run.Scene() == "Lobby" && run.Top() == "LobbyUI"; }, 10))
        << "scene " << run.Scene() << ", top " << run.Top();
    EXPECT_EQ(run.Text("UI Root/LobbyUI/Bottom/Btn_Start/Label"), "Stage 2");
    LobbyUI* lobby = run.gm()->mLobbyUI.get();
    run.Frames(90);  // the curtain lifts and the partners greet the player
    run.Tap(lobby->stageListBtn.get());
    run.Frames(30);
    run.Tap(lobby->ScrollView()->Ch_ListObj[0]->GetObject());
    ASSERT_TRUE(run.RunUntil([&] { return lobby->ScrollView()->IsStageListOpen(); }, 2)) << "top " << run.Top();
    run.Frames(2);
    eng::Object* row = lobby->ScrollView()->stageGrid->CellForIndex(0);
    ASSERT_NE(row, nullptr);
    StageItem* one = row->Find("Cell1")->GetComponent<StageItem>();
    StageItem* two = row->Find("Cell2")->GetComponent<StageItem>();
    EXPECT_EQ(one->mImg_Lock->spriteName(), "StageItem_Icon");
    for (int s = 0; s < 3; ++s) EXPECT_EQ(one->stars[s]->ActiveSelf(), s < stars) << s;
    EXPECT_EQ(two->mImg_Lock->spriteName(), "StageItem_Now");
    run.Quit();
  }
  {
    GameRun run(dataDir);
    StartedAgain(run);
    EXPECT_EQ(run.gm()->GetiClearLevel(), 1);
    EXPECT_GE(EncryptedPlayerPrefs::GetInt("miStarNum_1", 0), 1);
    EXPECT_EQ(run.Text("UI Root/LobbyUI/Bottom/Btn_Start/Label"), "Stage 2");
  }
  fs::remove_all(dataDir);
}

}  // namespace
