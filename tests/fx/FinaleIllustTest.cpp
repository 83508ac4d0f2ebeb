// The finale illustration on the real stage screen: the partner's figure and line, and the
// speed-up hint that the finale shows with them.
#include "engine/Animation.h"
#include "engine/Widgets.h"
#include "tests/hud/HudFixture.h"

namespace {

eng::Rect WorldRect(eng::Object* o) {
  auto* w = o ? o->GetComponent<eng::Widget>() : nullptr;
  if (!w) return {};
  w->RefreshSize();
  const eng::Rect r = w->LocalRect();
  const eng::Vec3 p = o->WorldPosition();
  const eng::Vec3 s = o->WorldScale();
  return {p.x + r.xMin * s.x, p.y + r.yMin * s.y, p.x + r.xMax * s.x, p.y + r.yMax * s.y};
}

class FinaleIllustTest : public HudFixture {
 protected:
  HudNoticesPart::Hooks saved;
  void SetUp() override {
    HudFixture::SetUp();
    saved = HudNoticesPart::NoticeHooks();
  }
  void TearDown() override {
    HudNoticesPart::NoticeHooks() = saved;
    HudFixture::TearDown();
  }
};

TEST_F(FinaleIllustTest, PartnerFigureAndLineWithTheHintClearOfIt) {
  StartStage({Map("Finale", "moves 20\nmission Score 100\n")});
  ASSERT_TRUE(RunUntilInput());
  for (int partner : {1, 0}) {
    SCOPED_TRACE(partner);
    HudNoticesPart::NoticeHooks().partnerIndex = [partner] { return partner; };
    HudNoticesPart::NoticeHooks().nextResultTalkLine = [] {
      return std::string("We did it! Let's turn the moves left into fireworks for the harbour!");
    };
    gm->mbShowStageClear = false;
    field->ShowStageClear();
    RunFrames(90);  // the logo has gone: the illustration is up
    eng::Object* picture = field->Moveillust.get();
    ASSERT_TRUE(picture && picture->ActiveInHierarchy());
    // The figure the title and the lobby show, cheering.
    eng::Object* figure = picture->Find(std::string("Figure/") + (partner == 1 ? "Silver" : "Corwin"));
    ASSERT_NE(figure, nullptr);
    EXPECT_TRUE(figure->ActiveInHierarchy());
    ASSERT_NE(figure->GetComponent<eng::SkeletonFigure>(), nullptr);
    EXPECT_EQ(figure->GetComponent<eng::SkeletonFigure>()->CurrentAnimationName(), "happy");
    EXPECT_EQ(picture->Find("Figure")->ChildCount(), 1u) << "one figure at a time";

    // The finale shows its speed-up hint over the illustration: it keeps clear of the line.
    field->SkipButten->SetActive(true);
    eng::Object* line = field->MoveillustLabelObj->Find("Label");
    const eng::Rect a = WorldRect(line), b = WorldRect(field->SkipLabel.get());
    ASSERT_FALSE(a.Empty());
    ASSERT_FALSE(b.Empty());
    EXPECT_TRUE(a.Intersect(b).Empty()) << "line y " << a.yMin << ".." << a.yMax << ", hint y " << b.yMin << ".."
                                        << b.yMax;
    field->SkipButten->SetActive(false);
    field->MoveIllustAllHide();
    RunFrames(60);
  }
}

}  // namespace
