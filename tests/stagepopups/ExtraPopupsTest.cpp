// The challenge's popups: the level list, the start and result popups of an extra stage and the
// level reward, driven through their buttons over the shipped extra-stage table.
#include <filesystem>

#include "lobby/ExtraList.h"
#include "stage/ExtraPopups.h"
#include "stage/StageFlowHooks.h"
#include "tests/stagepopups/StagePopupsFixture.h"

namespace {

class ExtraPopupsTest : public StagePopupsFixture {
 protected:
  void SetUp() override {
    StagePopupsFixture::SetUp();
    ASSERT_NE(TableReader::instance, nullptr);
    TableReader::instance->SettingExtraStageData();
    ASSERT_EQ(gm->extraStageDic.count(1), 1u);
  }
  ExtraStageDataClass& Rec() { return gm->extraStageDic.at(1); }
  LevelData& Lv(int l) { return Rec().levelDataArray.at(static_cast<size_t>(l)); }
  std::string Lang(const char* c) { return std::string(c) == "Kr" ? "ko" : "en"; }
};

TEST_F(ExtraPopupsTest, PicturesOfTheChallenge) {
  for (const char* lang : {"En", "Kr"}) {
    gm->mCountryStr = lang;
    gm->meCurLanguageType = std::string(lang) == "Kr" ? LanguageType::Korean : LanguageType::English;
    // Level 1 finished with its reward waiting, level 2 half-way, level 3 open, 4 and 5 locked.
    gm->ExtraStageStateSave(1, 0, 6, 0, 1);
    gm->ExtraStageStateSave(1, 1, 8, 5, 0);
    gm->ExtraStageLevelStateSave(1, 2, 1);
    Rec().nowClearMaxLevel = 2;
    Rec().nowLevel = 1;
    ExtraType1Popup* list = gm->ShowExtraType1Popup();
    ASSERT_NE(list, nullptr);
    Frames(40);
    Shot("level-list-" + Lang(lang) + ".png");
    Tap(list->GetObject()->Find("Popup/Top/HelpBtn"));
    Frames(10);
    Shot("help-" + Lang(lang) + ".png");
    EXPECT_NE(LabelText(list->GetObject(), "HelpPopup/Center"), "");
    BackKey();
    Frames(5);
    ExtraTypeLevelUI* row = list->Row(1);
    ASSERT_NE(row, nullptr);
    Tap(row->playBtn.get());
    Frames(40);
    ASSERT_NE(gm->mStartExtraPopup.get(), nullptr);
    Shot("start-" + Lang(lang) + ".png");
    gm->HideAllPopup();
    gm->mStartExtraPopup = nullptr;
    Frames(30);
    // The results: the first stage of level 2 cleared with moves left, a failure, the level's end.
    struct Result {
      const char* name;
      int stage;
      GameState state;
    };
    for (const Result& r : {Result{"result-next", 8, GameState::ResultClear}, Result{"result-fail", 9, GameState::ResultFail},
                            Result{"result-level-clear", 10, GameState::ResultClear}}) {
      gm->ExtraStageStateSave(1, 1, r.stage, 5, 0);
      gm->nowGameType = StageValues::GameType::Type1;
      gm->SelectExtraStage(gm->miMaxStageNo + r.stage);
      gm->miMoveCount = 6;
      gm->mgamestate = r.state;
      ASSERT_NE(gm->ShowResultExtraPopup({}, {}, {}), nullptr);
      Frames(40);
      Shot(std::string(r.name) + "-" + Lang(lang) + ".png");
      gm->HideAllPopup();
      gm->mResultExtraPopupUI = nullptr;
      Frames(30);
    }
    // The lobby's list of challenges with the reward waiting, and the notice that opens them.
    gm->ExtraStageStateSave(1, 0, 6, 0, 1);
    ASSERT_NE(gm->ShowPanel_ExtraList(), nullptr);
    Frames(40);
    EXPECT_TRUE(ActiveAt(gm->mPanelExtraListUI.get()->GetObject(), "Popup/Items/Item1/New"));
    EXPECT_TRUE(ActiveAt(gm->mPanelExtraListUI.get()->GetObject(), "Popup/Items/Item2/Lock"));
    Shot("challenges-" + Lang(lang) + ".png");
    gm->HideAllPopup();
    gm->mPanelExtraListUI = nullptr;
    Frames(30);
    ASSERT_NE(gm->ShowPanel_UnlockExtraStage(1), nullptr);
    Frames(40);
    Shot("unlock-" + Lang(lang) + ".png");
    Frames(60 * 3);
    EXPECT_EQ(gm->mPanelUnlockExtraStage.get(), nullptr);  // it closed by itself
    ASSERT_NE(gm->ShowExtraLevelRewardPopup(1), nullptr);
    Frames(40);
    Shot("reward-" + Lang(lang) + ".png");
    gm->HideAllPopup();
    Frames(30);
  }
}

// The result popup applies the level's rules to the stage just played and shows where the run
// stands: the moves carried and the next stage, the end of the level, or the way back.
TEST_F(ExtraPopupsTest, TheResultOfEachStageOfALevel) {
  struct Case {
    const char* what;
    int stage;         // position of the stage played (level 1: 1..5)
    int runClear;      // the level's clear state before
    bool cleared;
    int movesLeft;
    const char* ment;
    const char* button;  // the one button shown
    const char* progress;
    const char* state;   // stored level state afterwards
    const char* pointer; // stored level pointer afterwards
  };
  const Case cases[] = {
      {"first stage cleared", 1, 0, true, 7, "Moves Left : 7", "BtnNext", "1 / 5", "0_2_7_0", "0_0"},
      {"middle stage cleared", 3, 0, true, 0, "Moves Left : 0", "BtnNext", "3 / 5", "0_4_0_0", "0_0"},
      {"middle stage failed", 3, 0, false, 0, "Stage Failed", "BtnLobby", "2 / 5", "0_0_0_0", "0_0"},
      {"last stage cleared", 5, 0, true, 4, "Level Clear!", "BtnClose", "5 / 5", "0_6_0_1", "1_1"},
      {"replay, reward taken, last stage", 5, 2, true, 4, "Level Clear!", "BtnClose", "5 / 5", "0_6_0_2", "1_1"},
      {"replay, reward waiting, failed", 2, 1, false, 3, "Stage Failed", "BtnLobby", "1 / 5", "0_0_0_1", "0_1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const bool replay = c.runClear != 0;
    gm->ExtraStageLevelStateSave(1, replay ? 1 : 0, 0);
    Rec().nowClearMaxLevel = replay ? 1 : 0;
    Rec().nowLevel = 0;
    gm->ExtraStageStateSave(1, 0, c.stage, 5, c.runClear);
    gm->nowGameType = StageValues::GameType::Type1;
    gm->SelectExtraStage(gm->miMaxStageNo + c.stage);
    gm->miMoveCount = c.movesLeft;
    gm->mgamestate = c.cleared ? GameState::ResultClear : GameState::ResultFail;
    ResultExtraPopup* r = gm->ShowResultExtraPopup({}, {}, {});
    ASSERT_NE(r, nullptr);
    Frames(30);
    eng::Object* o = r->GetObject();
    EXPECT_EQ(LabelText(o, "Popup/Center/Ment"), c.ment);
    EXPECT_EQ(LabelText(o, "Popup/Center/Progress/Label"), c.progress);
    EXPECT_EQ(LabelText(o, "Popup/Top/Stage"), "Level. 1");
    for (const char* b : {"BtnNext", "BtnClose", "BtnLobby"})
      EXPECT_EQ(ActiveAt(o, std::string("Popup/Button/") + b), std::string(b) == c.button) << b;
    EXPECT_EQ(EncryptedPlayerPrefs::GetString("Extra_1_State_0"), c.state);
    EXPECT_EQ(EncryptedPlayerPrefs::GetString("Extra_1_Level"), c.pointer);
    EXPECT_EQ(Count("Effect_StageFailPopup"), c.cleared ? 0 : 1);
    effects.clear();
    gm->HideAllPopup();
    gm->mResultExtraPopupUI = nullptr;
    Frames(30);
  }
}

// Each reward kind of the table credits its own stock once, with its own icon; a kind the game
// does not know credits nothing.
TEST_F(ExtraPopupsTest, EachRewardKind) {
  struct Case {
    const char* kind;
    int amount;
    const char* icon;  // "" none
    bool boostIcon;
  };
  const Case cases[] = {
      {"Gold", 250, "Icon_Coin", false},          {"Heart", 3, "Icon_Flower", false},
      {"Boost_Rocket", 2, "BlueVertical", true},  {"Boost_Bomb", 1, "RedFrame", true},
      {"Boost_ColorBomb", 3, "ColorBomb", true},  {"Skill_Hammer", 1, "Item_Hammer", false},
      {"Skill_CrossBomb", 2, "Item_CrossBomb", false}, {"Skill_ColorBomb", 1, "Item_ColorBomb", false},
      {"Skill_Swap", 2, "Item_Swap", false},      {"Diamonds", 40, "", false},
  };
  auto stock = [&] {
    std::vector<int> v{gm->GetiCoin(), stageflow::Lives()};
    for (int i = 0; i < 3; ++i) v.push_back(gm->GetBoostNum(i));
    for (int i = 0; i < 4; ++i) v.push_back(gm->GetItemNum(i));
    return v;
  };
  int rowIndex = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    // A row for level 1 that gives this reward, put before the shipped ones (a lower Index).
    auto row = std::make_shared<ExtraStageRow>(*TableReader::instance->GetExtraStageData(1));
    row->Index = -(++rowIndex);
    row->RewardType = c.kind;
    row->RewardAmount = c.amount;
    ASSERT_TRUE(TableReader::instance->AddExtraStageData(row->Index, row));
    gm->ExtraStageStateSave(1, 0, 6, 0, 1);
    TableReader::instance->SettingExtraStageData();
    gm->Admission_CreateOrEmpoly(false);  // one life short, so a heart shows
    gm->mSceneType = SceneType::Lobby;
    ExtraType1Popup* list = gm->ShowExtraType1Popup();
    ASSERT_NE(list, nullptr);
    Frames(30);
    const std::vector<int> before = stock();
    Tap(list->Row(0)->rewardBtn.get());
    Frames(30);
    ExtraLevelRewardPopup* p = gm->mExtraLevelRewardPopup.get();
    ASSERT_NE(p, nullptr);
    std::vector<int> want = before;
    const std::string k = c.kind;
    if (k == "Gold") want[0] += c.amount;
    if (k == "Heart") want[1] += 1;
    if (k.rfind("Boost_", 0) == 0) want[2 + (k == "Boost_Bomb" ? 1 : k == "Boost_ColorBomb" ? 2 : 0)] += c.amount;
    if (k.rfind("Skill_", 0) == 0)
      want[5 + (k == "Skill_CrossBomb" ? 1 : k == "Skill_ColorBomb" ? 2 : k == "Skill_Swap" ? 3 : 0)] += c.amount;
    EXPECT_EQ(stock(), want);
    eng::Object* o = p->GetObject();
    EXPECT_EQ(LabelText(o, "Popup/Center/Reward/Amount"), std::to_string(c.amount));
    const char* shown = c.boostIcon ? "Popup/Center/Reward/BoostIcon" : "Popup/Center/Reward/EtcIcon";
    EXPECT_EQ(ActiveAt(o, shown), *c.icon != 0);
    if (*c.icon) {
      EXPECT_EQ(o->Find(shown)->GetComponent<eng::Sprite>()->spriteName(), c.icon);
    }
    // Taken: stored at once, the box open and no longer pressable, nothing more on a second tap.
    EXPECT_EQ(EncryptedPlayerPrefs::GetString("Extra_1_State_0"), "0_6_0_2");
    BackKey();
    Frames(30);
    EXPECT_EQ(gm->mExtraLevelRewardPopup.get(), nullptr);
    Tap(list->Row(0)->rewardBtn.get());
    Frames(30);
    EXPECT_EQ(stock(), want);
    EXPECT_EQ(gm->mExtraLevelRewardPopup.get(), nullptr);
    gm->HideAllPopup();
    Frames(30);
  }
}

}  // namespace
namespace {

// The challenge's help, opened from the level list the lobby's challenge list leads to: it is
// drawn above the list (panels draw by sorting order, then depth), whatever order the list got.
TEST_F(ExtraPopupsTest, TheHelpShowsAboveTheLevelList) {
  EncryptedPlayerPrefs::SetInt("ExtraStage_Type_1_StartTalk", 1);  // the challenge's story was told
  gm->ShowPanel_ExtraList();
  Frames(40);
  Tap(eng::Object::FindGlobal("Popup Root/Panel_ExtraList/Popup/Items/Item1"));
  Frames(40);
  ASSERT_EQ(gm->PeekUIFocus()->Name(), "ExtraType1Popup");
  eng::Object* list = gm->PeekUIFocus();
  Tap(list->Find("Popup/Top/HelpBtn"));
  Frames(10);
  eng::Object* help = list->Find("HelpPopup");
  ASSERT_TRUE(help && help->ActiveInHierarchy());
  const eng::Panel* under = list->GetComponent<eng::Panel>();
  const eng::Panel* over = help->GetComponent<eng::Panel>();
  EXPECT_GT(std::make_pair(over->EffectiveSortingOrder(), over->depth), std::make_pair(under->EffectiveSortingOrder(), under->depth));
}

}  // namespace
