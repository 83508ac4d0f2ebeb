// The ring buffer and the effect pools.
#include "core/EffectManager.h"
#include "core/RingBuffer.h"
#include "tests/popup/PopupTestSupport.h"

namespace {

// Get steps the index before handing out, so a fresh pool of 16 begins with item 1 and reaches
// item 0 on the sixteenth call.
TEST(RingBufferTest, HandsOutInTurnStartingWithTheSecond) {
  RingBuffer<int*> empty;
  EXPECT_EQ(empty.Get(), nullptr) << "an empty pool hands out nothing";
  EXPECT_EQ(empty.Get(), nullptr);

  std::vector<int> items(16);
  RingBuffer<int*> pool;
  for (auto& i : items) pool.Add(&i);
  std::vector<int> order;
  // Subtracting the start of the array turns each pointer back into its position.
  for (int k = 0; k < 18; ++k) order.push_back(static_cast<int>(pool.Get() - items.data()));
  std::vector<int> expected;
  for (int k = 1; k <= 15; ++k) expected.push_back(k);
  expected.insert(expected.end(), {0, 1, 2});
  EXPECT_EQ(order, expected);

  RingBuffer<int*> one;
  one.Add(&items[5]);
  // With a single item the step wraps straight back to it.
  EXPECT_EQ(one.Get(), &items[5]);
  EXPECT_EQ(one.Get(), &items[5]);

  // A whole visit ends where it started; Clear empties and keeps the index.
  const int start = pool.Index();
  for (int k = 0; k < pool.GetCount(); ++k) pool.Get();
  EXPECT_EQ(pool.Index(), start);
  pool.Clear();
  EXPECT_EQ(pool.GetCount(), 0);
  EXPECT_EQ(pool.Index(), start);
  EXPECT_EQ(pool.Get(), nullptr);
  // The index kept by Clear may lie beyond the new, shorter list, so the next Get has to wrap it.
  pool.Add(&items[0]);
  EXPECT_EQ(pool.Get(), &items[0]);
}

// Building the pools is spread over frames, so SetUp runs up to six of them and stops early once
// loading is complete.
class EffectPoolTest : public PopupFixture {
 protected:
  EffectManager* em = nullptr;
  void SetUp() override {
    PopupFixture::SetUp();
    em = EffectManager::Instance();
    em->Init();
    for (int i = 0; i < 6 && !em->EffectLoadingComplete; ++i) Frames(1);
  }
  void TearDown() override {
    // Runs before the base teardown, and asks whether the manager exists first because a test may
    // already have ended it.
    if (EffectManager::Exists()) EffectManager::Instance()->OnApplicationQuit();
    PopupFixture::TearDown();
  }
};

// Fixes the pool sizes, since a size decides how many effects can show before the oldest is taken
// over. The six lists outside EffectList are summed separately.
TEST_F(EffectPoolTest, PoolsAreBuiltOverFourFramesWithTheirSizes) {
  ASSERT_TRUE(em->EffectLoadingComplete);
  ASSERT_EQ(em->EffectList.size(), 60u);
  int total = 0;
  for (auto& p : em->EffectList) total += p.GetCount();
  EXPECT_EQ(total, 1085);
  EXPECT_EQ(em->PoolOf(EffectType::RedBlock).GetCount(), 41);
  EXPECT_EQ(em->PoolOf(EffectType::PickAxe).GetCount(), 6);
  EXPECT_EQ(em->PoolOf(EffectType::PickColorBomb).GetCount(), 16);
  EXPECT_EQ(em->MissionBlockEffectList.GetCount() + em->ItemEffectLest.GetCount() +
                em->BubbleMoveEffectList.GetCount() + em->ShellThrowEffectList.GetCount() +
                em->CannonBallMoveEffectList.GetCount() + em->ColorBombBeamList.GetCount(),
            201);
  // Pooled objects wait switched off; otherwise they would be visible right after loading.
  for (auto& w : em->PoolOf(EffectType::Bomb).Items()) EXPECT_FALSE(w->ActiveSelf());
  EXPECT_TRUE(eng::Object::FindGlobal("PoolList/Effect"));
}

// The red pool holds 41 objects, so call 42 gets the object from call 1, now at x = 10 * 41 = 410.
// Callers must not assume an effect they were given stays theirs.
TEST_F(EffectPoolTest, TheFortySecondRedEffectRestartsTheOldest) {
  std::vector<eng::Object*> shown;
  for (int i = 0; i < 42; ++i) {
    HideEffect* h = em->AddPangEffect(EffectType::RedBlock, {10.f * i, 0, 0}, 1.f);
    ASSERT_NE(h, nullptr);
    shown.push_back(h->GetObject());
  }
  EXPECT_EQ(shown[41], shown[0]);
  EXPECT_NE(shown[40], shown[0]);
  EXPECT_EQ(shown[41]->WorldPosition().x, 410.f) << "taken over and moved";
  // Max marks the end of the enum and has no pool, so callers have to expect null.
  EXPECT_EQ(em->AddPangEffect(EffectType::Max, {}, 1.f), nullptr);
}

TEST_F(EffectPoolTest, HideEffectCountsDownInGameTimeAndRestarts) {
  HideEffect* h = em->AddPangEffect(EffectType::Ice, {0, 0, 0}, 2.f);
  ASSERT_NE(h, nullptr);
  eng::Object* o = h->GetObject();
  EXPECT_TRUE(o->ActiveSelf());
  // The scale goes on the children.
  for (size_t i = 0; i < o->ChildCount(); ++i) EXPECT_EQ(o->Child(i)->localScale.x, 2.f);
  RunSeconds(0.3);
  h->Show();  // restarts the full time
  // 0.6 s have now passed since the first show but 0.3 s since the restart, so the effect is still
  // on; the last 0.3 s of game time ends it.
  RunSeconds(0.3);
  EXPECT_TRUE(o->ActiveSelf());
  engine.SetTimeScale(0);
  // Frames go on for a second at time scale 0, and the countdown must not move.
  RunSeconds(1.0);
  EXPECT_TRUE(o->ActiveSelf()) << "stands still while the game is paused";
  engine.SetTimeScale(1);
  RunSeconds(0.3);
  EXPECT_FALSE(o->ActiveSelf());

  h->Show();
  // Hides at once, without waiting for the countdown.
  h->OffHideAni();
  EXPECT_FALSE(o->ActiveSelf());
}

// Mission block effects are switched off along with the EffectList pools, but a bubble already
// moving keeps going.
TEST_F(EffectPoolTest, OffAllEffectLeavesFlightsAlone) {
  em->AddPangEffect(EffectType::Bomb, {}, 1.f);
  em->AddPangBombEffect({0, 0, 0});
  eng::Object* mission = em->MissionBlockEffectList.Get().get();
  eng::Object* bubble = em->BubbleMoveEffectList.Get().get();
  ASSERT_TRUE(mission && bubble);
  // Both objects are switched on by hand, so the later checks depend on OffAllEffect alone.
  mission->SetActive(true);
  bubble->SetActive(true);
  em->OffAllEffect();
  for (auto& p : em->EffectList)
    for (auto& w : p.Items()) EXPECT_FALSE(w->ActiveSelf());
  EXPECT_FALSE(mission->ActiveSelf());
  EXPECT_TRUE(bubble->ActiveSelf());
}

TEST_F(EffectPoolTest, BlastsHideOneSecondLaterAndSkillsPlayTheirSounds) {
  em->AddColorBombEffect({0, 0, 0});
  eng::Object* blast = nullptr;
  // Finds the blast by looking for the active object in its pool.
  for (auto& w : em->PoolOf(EffectType::ColorBomb_AfterParticle).Items())
    if (w->ActiveSelf()) blast = w.get();
  ASSERT_NE(blast, nullptr);
  RunSeconds(0.9);
  EXPECT_TRUE(blast->ActiveSelf());
  // 1.1 s in total, just past the one-second limit.
  RunSeconds(0.2);
  EXPECT_FALSE(blast->ActiveSelf());

  em->AddPickCrossSpriteAni({0, 0, 0});
  EXPECT_EQ(Count("Effect_Skill_CrossBomb"), 1);
  // The cross skill plays its sound at once and again between 0.35 s and 0.45 s later; the two
  // checks bracket that second play.
  RunSeconds(0.35);
  EXPECT_EQ(Count("Effect_Skill_CrossBomb"), 1);
  RunSeconds(0.1);
  EXPECT_EQ(Count("Effect_Skill_CrossBomb"), 2);
}

}  // namespace
