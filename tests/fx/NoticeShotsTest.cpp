// Pictures of the HUD's notices on the real stage screen, in English and Korean (run by hand:
// GH_FX_SHOTS=<folder> gh_tests_fx --gtest_also_run_disabled_tests --gtest_filter=*Shots*).
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/UI.h"
#include "stage/FieldUILocal.h"
#include "tests/hud/HudFixture.h"

namespace {

class NoticeShotsTest : public HudFixture {
 protected:
  // Built on the fixture's engine after its SetUp. As a member of the derived class it is
  // destroyed before the members of the base.
  std::unique_ptr<eng::UISystem> ui;
  void SetUp() override {
    HudFixture::SetUp();
    ui = std::make_unique<eng::UISystem>(engine);
  }
  // Sets both the country string and the language type, then has the captions read again, since
  // changing the values alone does not redraw them.
  void Language(const char* country, LanguageType type) {
    gm->mCountryStr = country;
    gm->meCurLanguageType = type;
    if (FieldUILocal* local = field->Local.get()) local->ChangeLanguage();
  }
};

TEST_F(NoticeShotsTest, DISABLED_Screenshots) {
  const char* out = std::getenv("GH_FX_SHOTS");
  const std::filesystem::path dir = out ? out : "/tmp";
  StartStage({Map("Shots", "moves 20\nmission Block Red 12\nmission Score 3000\n")});
  ASSERT_TRUE(RunUntilInput());
  for (auto [country, type, suffix] : {std::tuple{"En", LanguageType::English, "en"},
                                       std::tuple{"Kr", LanguageType::Korean, "ko"}}) {
    Language(country, type);
    gm->mgamestate = GameState::ShuffleWait;
    field->ShowShuffle();
    RunFrames(30);
    ui->SaveScreenshotNow(dir / (std::string("fx-shuffle-") + suffix + ".png"));
    // The shuffle hands the board back to matching, so it has to settle before the next notice.
    RunFrames(120);
    ASSERT_TRUE(RunUntilInput());

    gm->chainGimCount = 4;
    // The position is set before the text appears, because it does not move while one is up.
    field->SettingComboPos({-120, 160, 0});
    field->CheckCombo();
    RunFrames(20);
    ui->SaveScreenshotNow(dir / (std::string("fx-combo-") + suffix + ".png"));
    RunFrames(90);

    // The partner's line as the talk manager gives it.
    HudNoticesPart::NoticeHooks().nextResultTalkLine = [type] {
      return type == LanguageType::Korean ? std::string("해냈어요! 남은 이동 횟수로 폭탄을 터뜨려 볼까요?")
                                          : std::string("We did it! Let's turn the moves left into fireworks!");
    };
    // 12 moves are above both limits, so the picture shows the light and the particles too.
    gm->miMoveCount = 12;
    gm->mbShowStageClear = false;
    field->ShowStageClear();
    // At 40 frames the logo is still up; 50 more make 1.5 s, when the illustration has replaced
    // it.
    RunFrames(40);
    ui->SaveScreenshotNow(dir / (std::string("fx-clear-") + suffix + ".png"));
    RunFrames(50);
    ui->SaveScreenshotNow(dir / (std::string("fx-illust-") + suffix + ".png"));
    // Puts the HUD back as it was, or the second language's pictures would start with the
    // illustration up and the portrait and bottom bar hidden.
    field->MoveIllustAllHide();
    for (eng::Object* o : {field->EffLight.get(), field->EffParticle.get()})
      if (o) o->SetActive(false);
    if (field->Bottom_Hide_Obj) field->Bottom_Hide_Obj->SetActive(true);
    if (field->playerLeft) field->playerLeft->SetActive(true);
    RunFrames(10);
  }
}

}  // namespace
