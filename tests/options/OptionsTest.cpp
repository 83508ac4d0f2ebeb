// The options and language popups, the frame-time label and the developer test panel, on the
// real layouts, texts and art of the built assets.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/DebugTools.h"
#include "core/EncryptedPlayerPrefs.h"
#include "core/EpContoller.h"
#include "core/GameLanguage.h"
#include "core/GameManager.h"
#include "core/OptionPopupUI.h"
#include "core/PopupLayoutTypes.h"
#include "core/PopupServices.h"
#include "data/LM.h"
#include "data/SoundManager.h"
#include "engine/Engine.h"
#include "engine/Layouts.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/UI.h"
#include "engine/UIEvents.h"
#include "engine/Widgets.h"
#include "platform/Clock.h"
#include "platform/Http.h"
#include "platform/Links.h"
#include "platform/PrefStore.h"
#include "tests/support/Tap.h"

using Prefs = EncryptedPlayerPrefs;

namespace {

// Fixture that runs popups on a bare engine with a memory of effects, links and log lines. SetUp
// points the global services at its own store and recorders, fixes the date and puts a plain lobby
// screen at the bottom of the focus stack; TearDown undoes the global hooks, which would otherwise
// refer to a destroyed fixture. Tests open a popup, tap its objects, and read labels, prefs and
// the recorded lists.
class Options : public ::testing::Test {
 protected:
  platform::PrefStore store;
  eng::Engine engine{eng::EngineConfig{true, true}};
  std::unique_ptr<eng::UISystem> ui;
  // Not owned: it points at the singleton, and must be fetched again after OnApplicationQuit.
  GameManager* gm = nullptr;
  std::vector<std::string> effects, links, logs;

  void SetUp() override {
    // The store comes before GameManager::Instance(), because a new manager reads its saved flags
    // from it.
    platform::SetPrefs(&store);
    // 7 March 2026; the customer id made in the tests ends in this day and month.
    platform::Clock().SetOverride(*platform::DateTime::FromCivil(2026, 3, 7, 10, 0, 0));
    eng::Resources::SetRoot(GH_ASSETS_DIR);
    eng::Layouts::ClearCache();
    eng::SetLogSink([this](eng::LogLevel, const std::string& t) { logs.push_back(t); });
    ui = std::make_unique<eng::UISystem>(engine);
    engine.RegisterScene("Lobby", [](eng::Scene&) {});
    engine.LoadSceneNow("Lobby");
    EnsurePopupLayoutTypes();
    UIContainer::mbEnableBackKey = true;
    gm = GameManager::Instance();
    gm->SetupUIRoots();
    gm->mSceneType = SceneType::Lobby;
    PopupEffectListener() = [this](const std::string& k, float) { effects.push_back(k); };
    // Links are recorded instead of being opened, and true tells the caller that the opening
    // worked.
    platform::SetLinkOpener([this](const std::string& url) {
      links.push_back(url);
      return true;
    });
    eng::Object* screen = eng::Object::Create("UI Root")->CreateChild("LobbyUI");
    screen->AddComponent<eng::Panel>();
    // The main screen lies under the popups, so there is something to return focus to when they
    // close.
    screen->AddComponent<UIContainer>()->mbMainScreen = true;
    gm->ClearUIFocusStack();
    gm->PushUIFocus(screen);
    engine.RunFrame();
  }
  void TearDown() override {
    PopupEffectListener() = nullptr;
    platform::SetLinkOpener(nullptr);
    platform::Network().Reset();
    // Asks first, because Instance() would create a new manager just to shut it down. The quit
    // comes while the store is still in place.
    if (GameManager::Exists()) GameManager::Instance()->OnApplicationQuit();
    ui.reset();
    eng::SetLogSink(nullptr);
    platform::Clock().ClearOverride();
    platform::SetPrefs(nullptr);
  }
  // Counts 60 frames to a second and adds 0.5 to round to the nearest frame: 0.3 s gives 18.5, cut
  // to 18 frames.
  void Seconds(double s) { engine.RunFrames(static_cast<int>(s * 60 + 0.5)); }
  void Tap(eng::Object* o) { TapObject(engine, o); }
  static std::string Text(eng::Object* root, const char* path) {
    eng::Object* o = root ? root->Find(path) : nullptr;
    eng::Label* l = o ? o->GetComponent<eng::Label>() : nullptr;
    // A wrong path gives a text that names it, so the failed comparison tells which label was not
    // found instead of crashing.
    return l ? l->text() : "(no label " + std::string(path) + ")";
  }
  OptionPopupUI* OpenOptions() {
    OptionPopupUI* p = gm->ShowOptionPopup();
    Seconds(0.3);  // slid in
    return p;
  }
  int Count(const std::string& key) const {
    int n = 0;
    for (auto& e : effects) n += e == key;
    return n;
  }
};

TEST(CsName, DayAndMonthAreTwoDigitsEach) {
  struct Case {
    int number, year, month, day;
    const char* want;
  };
  // The parts are the number, then the day, then the month, the last two padded: 4821 on 7 March
  // gives 4821, 07, 03. Padding keeps 1 November (0111) and 11 January (1101) apart.
  const Case cases[] = {
      {4821, 2026, 3, 7, "Player48210703"},   // 7 March
      {2000, 2026, 11, 1, "Player20000111"},  // 1 November: not "Player2000111", which 11 January also made
      {2000, 2026, 1, 11, "Player20001101"},
      {9998, 2026, 12, 31, "Player99983112"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(OptionPopupUI::MakeCsName(c.number, *platform::DateTime::FromCivil(c.year, c.month, c.day)), c.want)
        << c.want;
}

TEST_F(Options, FirstOpeningMakesTheIdAndShowsItHalfASecondLater) {
  OptionPopupUI* p = OpenOptions();
  ASSERT_NE(p, nullptr);
  eng::Object* o = p->GetObject();
  ASSERT_TRUE(store.HasKey("CSName"));
  const std::string id = store.GetString("CSName");
  // Six letters of "Player", four digits of the number and four of the date. The date therefore
  // begins at index 10.
  EXPECT_EQ(id.size(), 14u);
  EXPECT_EQ(id.substr(10), "0703");
  // OpenOptions has already run 0.3 s, so this brings the total to 0.6 s, past the half second
  // after which the label is filled in.
  Seconds(0.3);
  EXPECT_EQ(Text(o, "Popup/Button/CSBtn_Sprite/Label"), "Customer ID : " + id);
  // Closed before the re-check: the call is the popup's and goes with it.
  p->ClickCloseButton();
  Seconds(0.5);
  // Without the key the next opening is a first one again, with its delayed label still to come.
  store.DeleteKey("CSName");
  OptionPopupUI* again = OpenOptions();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(Text(again->GetObject(), "Popup/Button/CSBtn_Sprite/Label"), "Support");
  // Only 0.3 s have passed, so the delayed call is still waiting. The second that follows runs
  // past its time, when the popup it belongs to is gone.
  again->ClickCloseButton();
  Seconds(1);
  EXPECT_EQ(gm->mOptionPopupUI.get(), nullptr);
}

TEST_F(Options, MutesAreStoredAndAppliedAndTheMusicOfTheScreenComesBack) {
  OptionPopupUI* p = OpenOptions();
  ASSERT_NE(p, nullptr);
  eng::Object* o = p->GetObject();
  Tap(o->Find("Popup/Button/BGMIcon"));
  Tap(o->Find("Popup/Button/EffectWaveIcon"));
  EXPECT_TRUE(gm->GetbBgmMute());
  EXPECT_TRUE(gm->GetbWaveMute());
  EXPECT_EQ(Prefs::GetInt("BgmMute"), 1);
  EXPECT_EQ(Prefs::GetInt("WaveMute"), 1);
  EXPECT_TRUE(o->Find("Popup/Button/BGMIcon/Off")->ActiveSelf());
  EXPECT_FALSE(o->Find("Popup/Button/BGMIcon/On")->ActiveSelf());
  // The sound manager may not exist in this setup; its own flags are compared only when it does.
  if (SoundManager* s = SoundManager::Instance()) {
    EXPECT_EQ(s->mbBGMMute, 1);
    EXPECT_EQ(s->mbEffectWaveMute, 1);
  }
  Tap(o->Find("Popup/Button/BGMIcon"));
  EXPECT_FALSE(gm->GetbBgmMute());
  EXPECT_EQ(Prefs::GetInt("BgmMute"), 0);
  // Three taps, three click sounds: a tap is reported to the listener also while effects are
  // muted.
  EXPECT_EQ(Count("Effect_ButtonNormal"), 3);
  // The flags outlive the run: a new start reads them.
  gm->OnApplicationQuit();
  // After the quit this is a new manager, so the old pointer must not be used. One flag reads
  // false and the other true, so defaults alone could not pass both checks.
  gm = GameManager::Instance();
  EXPECT_FALSE(gm->GetbBgmMute());
  EXPECT_TRUE(gm->GetbWaveMute());
}

TEST_F(Options, LinksOnlyHttpAndTheCloudAsksFirst) {
  OptionPopupUI* p = OpenOptions();
  ASSERT_NE(p, nullptr);
  eng::Object* o = p->GetObject();
  Tap(o->Find("Popup/Button/CSLabel_Sprite"));
  Tap(o->Find("Popup/Button/Privacy_Sprite"));
  EXPECT_EQ(links, (std::vector<std::string>{OptionPopupUI::kHomePage, OptionPopupUI::kHelpPage}));
  // Other schemes, an address without a host and one with a space are refused before the opener is
  // called, which is why the list still holds two links.
  for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "https://", "http://a b", "ftp://x"})
    EXPECT_FALSE(platform::OpenLink(bad)) << bad;
  EXPECT_EQ(links.size(), 2u);
  // The scheme is compared without regard to case.
  EXPECT_TRUE(platform::IsWebLink("HTTPS://www.gullhaven.example/help"));

  // No network: the message and nothing else.
  platform::Network().SetEnabled(false);
  Tap(o->Find("Popup/Button/SaveBtn_Sprite"));
  EXPECT_EQ(Text(gm->PeekUIFocus(), "Popup/Center/Msg/Label"), LM::GetMsg("Msg_BadNetwork_Center"));
  gm->HidePopup();
  Seconds(0.5);
  // With it: asked, and the popup is the screen the services report to (its overlay, its close).
  platform::Network().SetEnabled(true);
  // The base address points back at this machine, so no request from this test can reach a real
  // server.
  platform::Network().SetServerBase("http://127.0.0.1:9/request/");
  Tap(o->Find("Popup/Button/LoadBtn_Sprite"));
  eng::Object* question = gm->PeekUIFocus();
  EXPECT_EQ(Text(question, "Popup/Center/Msg/Label"), LM::GetMsg("Do you want to Load Game Data?"));
  // The popup has to be registered as the screen for the cloud services while the question is
  // open, since they show and hide their waiting overlay through it.
  EXPECT_EQ(gm->mCloudSaveScreen.get(), p);
  p->ShowWaitObj();
  EXPECT_TRUE(p->WaitObj->ActiveSelf());
  p->HideWaitObj();
  EXPECT_FALSE(p->WaitObj->ActiveSelf());
}

// A language picked in the language popup is stored and re-texts what is open at once; the next
// start begins in it.
TEST_F(Options, ALanguagePickedReTextsTheOpenPopupsAndIsStored) {
  gm->ShowMsgPopup(MsgPopupType::OK, LM::GetMsg("Msg_Save_Failed"));
  Seconds(0.5);
  LanguagePopupUI* lang = gm->ShowLanguagePopup();
  ASSERT_NE(lang, nullptr);
  Seconds(0.5);
  eng::Object* o = lang->GetObject();
  EXPECT_EQ(Text(o, "Popup/Top/Title"), "Language");
  Tap(o->Find("Popup/Grid/BtnL_Kr"));
  // Read with no seconds run in between: the texts change with the tap itself, not when a popup is
  // next opened.
  EXPECT_EQ(gm->mCountryStr, "Kr");
  EXPECT_EQ(Text(o, "Popup/Top/Title"), "언어");
  EXPECT_EQ(Text(o, "Popup/BtnOK/Label"), "확인");
  EXPECT_EQ(o->Find("Popup/Grid/BtnL_Kr")->GetComponent<eng::Sprite>()->spriteName(), "SliderGreen");
  EXPECT_EQ(o->Find("Popup/Grid/BtnL_En")->GetComponent<eng::Sprite>()->spriteName(), "ButtonGrey");
  // The default of -1 keeps an unwritten key from passing as a language.
  EXPECT_EQ(Prefs::GetInt(kGameLanguageKey, -1), static_cast<int>(LanguageType::Korean));
  EXPECT_EQ(StartLanguage(), LanguageType::Korean);
  // OK goes back to the options popup, in Korean.
  Tap(o->Find("Popup/BtnOK"));
  Seconds(0.5);
  ASSERT_NE(gm->mOptionPopupUI.get(), nullptr);
  EXPECT_EQ(Text(gm->mOptionPopupUI->GetObject(), "Popup/Top/Title"), "설정");
}

// The test panel's operations, on a fixture save: coins never below zero, stars, a chapter's
// reward only for a chapter there is, cleared stages, the language flags in their order.
TEST_F(Options, TestPanelOperations) {
  gm->SetiCoin(300);
  gm->SetStarBoxCount(4);
  // The panel is created only while the debug flag is on, so an ordinary call gives null.
  EXPECT_EQ(gm->ShowEpController(), nullptr);  // a player's run has no panel
  Debugtt::SetDebugRun(true);
  EpContoller* panel = gm->ShowEpController();
  // The flag is global and is needed only for creating the panel; it is switched off at once so
  // that it does not reach later code.
  Debugtt::SetDebugRun(false);
  ASSERT_NE(panel, nullptr);
  Seconds(0.3);
  panel->minusCoin = 1000;
  panel->GetCoin_Star();
  // 300 - 1000 stops at 0 instead of going negative.
  EXPECT_EQ(gm->GetiCoin(), 0);
  // The amounts stay in the panel's fields after use, so each one is cleared before the next call,
  // or it would be applied again.
  panel->minusCoin = 0;
  panel->getCoin = 250;
  panel->getStar = 6;
  panel->GetCoin_Star();
  EXPECT_EQ(gm->GetiCoin(), 250);
  EXPECT_EQ(Prefs::GetInt("iCoin"), 250);
  // The stars are added to those already there: 4 + 6 = 10.
  EXPECT_EQ(gm->GetStarBoxCount(), 10);
  panel->getCoin = panel->getStar = 0;
  panel->getEpReward = 99;  // no such chapter
  panel->GetCoin_Star();
  EXPECT_FALSE(Prefs::HasKey("Chapter_99_Reward"));

  panel->ChangeEp();  // not activated
  EXPECT_TRUE(std::find(logs.begin(), logs.end(), "EpController No Action") != logs.end());
  panel->activateClearController = true;
  panel->goStageNum = 12;
  // In clear mode the stage comes from stageNum, which is still 0 here; goStageNum is set to 12 to
  // show that it has no say.
  panel->ClearStage();  // stage 0 in clear mode: nothing, whatever goStageNum says
  EXPECT_EQ(gm->GetiClearLevel(), 0);
  panel->stageNum = 9;
  panel->ClearStage();
  EXPECT_EQ(gm->GetiClearLevel(), 9);
  EXPECT_EQ(Prefs::GetInt("iClearLevel"), 9);
  EXPECT_EQ(gm->GetRecentStageNum(), 9);

  // One call handles one flag and clears it. With both set, Korean is taken first, French waits
  // for the second call, and the third finds none and only logs.
  panel->Korean = panel->French = true;
  panel->Change_Language();
  EXPECT_EQ(gm->meCurLanguageType, LanguageType::Korean);
  EXPECT_FALSE(panel->Korean);
  EXPECT_TRUE(panel->French);
  panel->Change_Language();
  EXPECT_EQ(gm->mCountryStr, "Fre");
  panel->Change_Language();
  EXPECT_TRUE(std::find(logs.begin(), logs.end(), "No Action") != logs.end());
}

TEST(FrameTime, SettlesOnSixtyFramesASecond) {
  eng::Engine engine{eng::EngineConfig{true, true}};
  engine.RegisterScene("S", [](eng::Scene&) {});
  engine.LoadSceneNow("S");
  eng::Object* o = eng::Object::Create("FPSDisplay");
  o->CreateChild("FPS_Label")->AddComponent<eng::Label>();
  auto* fps = o->AddComponent<FPSDisplay>();
  // Five seconds of frames, as the shown time is smoothed and needs a while to settle on 1/60 s,
  // which is 16.7 ms.
  engine.RunFrames(300);
  EXPECT_NEAR(fps->deltaTime, 1.0 / 60, 1e-4);
  EXPECT_EQ(o->Find("FPS_Label")->GetComponent<eng::Label>()->text(), "16.7 ms (60 fps)");
  // The rate is the inverse of the frame time: 1 / 0.025 = 40.
  EXPECT_EQ(FPSDisplay::Text(0.025f), "25.0 ms (40 fps)");
}

}  // namespace
