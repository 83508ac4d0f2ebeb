// The game manager singleton: finding or making the instance, language, quit, UI positions.
#include <gtest/gtest.h>

#include <cstdlib>

#include "core/GameManager.h"
#include "core/Scenes.h"
#include "engine/Engine.h"

namespace {

// Tests the life of the one GameManager, from first access to a fresh start after quit, and two
// helpers beside it: the language lookup and the screen-to-UI conversion. Every test gets its own
// engine with an empty scene already loaded, so there is a scene to hold objects. The manager is
// reached through static calls and not through the fixture, so TearDown quits one that is still
// there before the next test begins.
class GameManagerTest : public ::testing::Test {
 protected:
  eng::Engine engine{eng::EngineConfig{true, true}};
  void SetUp() override {
    engine.RegisterScene("Empty", [](eng::Scene&) {});
    engine.LoadSceneNow("Empty");
  }
  void TearDown() override {
    // Exists is asked first because Instance would make a manager just to quit it.
    if (GameManager::Exists()) GameManager::Instance()->OnApplicationQuit();
  }
};

TEST_F(GameManagerTest, FirstAccessMakesOneCarrierObjectThatSurvivesSceneLoads) {
  GameManager* a = GameManager::Instance();
  GameManager* b = GameManager::Instance();
  EXPECT_EQ(a, b);
  eng::Object* carrier = eng::Object::FindGlobal("GameManager Instance");
  ASSERT_NE(carrier, nullptr);
  EXPECT_EQ(carrier->GetComponent<GameManager>(), a);
  EXPECT_EQ(carrier->GetScene(), engine.PersistentScene());
  // The load is followed by a frame so that the scene change is done before the manager is looked
  // up again.
  engine.LoadScene("Empty");
  engine.RunFrame();
  EXPECT_EQ(GameManager::Instance(), a);
}

TEST_F(GameManagerTest, ManagerPlacedInTheSceneIsAdopted) {
  // The component must be in place before the first Instance call; otherwise that call would make
  // its own carrier.
  GameManager* placed = eng::Object::Create("Managers")->AddComponent<GameManager>();
  EXPECT_EQ(GameManager::Instance(), placed);
  EXPECT_EQ(eng::Object::FindGlobal("GameManager Instance"), nullptr);
  EXPECT_TRUE(placed->IsRoutineRunning("StartTimeSpin"));
}

TEST_F(GameManagerTest, AfterQuitTheNextAccessStartsAfresh) {
  GameManager* a = GameManager::Instance();
  a->mbApplicationStart = true;
  a->miStageNo = 7;  // a field Init does not touch
  a->OnApplicationQuit();
  // Checked before the next Instance call, which would make a manager exist again.
  EXPECT_FALSE(GameManager::Exists());
  // The old pointer can still be read here because its carrier is destroyed only at the end of the
  // frame run below.
  EXPECT_FALSE(a->IsRoutineRunning("StartTimeSpin"));
  GameManager* b = GameManager::Instance();
  EXPECT_NE(b, a);  // a new manager, not the old one taken up again
  EXPECT_EQ(b->miStageNo, 0);
  EXPECT_FALSE(b->mbApplicationStart);
  EXPECT_TRUE(b->IsRoutineRunning("StartTimeSpin"));
  // Until this frame ends both carriers may be found by name; afterwards a must not be
  // dereferenced.
  engine.RunFrame();  // the old carrier goes at the end of the frame
  eng::Object* carrier = eng::Object::FindGlobal("GameManager Instance");
  ASSERT_NE(carrier, nullptr);
  EXPECT_EQ(carrier->GetComponent<GameManager>(), b);
}

TEST_F(GameManagerTest, SystemLanguageMapsToFiveLanguages) {
  struct Case { const char* lang; LanguageType type; const char* country; };
  const Case cases[] = {{"ko_KR.UTF-8", LanguageType::Korean, "Kr"},  {"ja_JP.UTF-8", LanguageType::Japanese, "Jp"},
                        {"es_ES.UTF-8", LanguageType::Spanish, "Es"}, {"fr_FR.UTF-8", LanguageType::French, "Fre"},
                        {"de_DE.UTF-8", LanguageType::English, "En"}, {"C", LanguageType::English, "En"}};
  const char* saved = std::getenv("LC_ALL");
  // The value is copied because setenv may invalidate the text getenv returned; from here on saved
  // only tells whether the variable was set.
  std::string keep = saved ? saved : "";
  for (const Case& c : cases) {
    setenv("LC_ALL", c.lang, 1);
    EXPECT_EQ(SystemLanguageType(), c.type) << c.lang;
    EXPECT_STREQ(LanguageCountryStr(SystemLanguageType()), c.country) << c.lang;
  }
  if (saved) setenv("LC_ALL", keep.c_str(), 1);
  else unsetenv("LC_ALL");
}

TEST_F(GameManagerTest, ScreenCentreIsTheUIOrigin) {
  GameManager* gm = GameManager::Instance();
  for (auto [w, h] : {std::pair{720, 1280}, std::pair{1080, 1920}, std::pair{333, 777}}) {
    eng::Screen::SetSize(w, h);
    // Dividing by 2.f keeps the half pixels: 333 x 777 has its centre at 166.5, 388.5.
    eng::Vec3 p = gm->ScreenToUIScreenPos({w / 2.f, h / 2.f, 5});
    EXPECT_NEAR(p.x, 0, 1e-3);
    EXPECT_NEAR(p.y, 0, 1e-3);
    EXPECT_EQ(p.z, 5);
  }
  // The screen size is set through a static call, so it is put back for the tests that follow.
  eng::Screen::SetSize(720, 1280);
}

TEST_F(GameManagerTest, RepeatedRecoveryStartsRunOneAdvertPoll) {
  GameManager* gm = GameManager::Instance();
  // The poll already runs from Init, on every start path.
  EXPECT_TRUE(gm->IsRoutineRunning("AdCoolDown_Co"));
  // The total is compared because a second poll of the same name would not show in
  // IsRoutineRunning.
  const size_t before = engine.RunningRoutineCount();
  gm->ApplicationStart();
  gm->ApplicationStart();
  gm->ApplicationStart();
  EXPECT_EQ(engine.RunningRoutineCount(), before);
  EXPECT_TRUE(gm->mbApplicationStart);
}

}  // namespace
