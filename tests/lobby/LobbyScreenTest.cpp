// The lobby screen with its real layout and the shipped tables: the next stage, the chapter
// advance and opening talk, the carousel and the stage list, the greeting.
#include <filesystem>
#include <functional>

#include "core/EncryptedPlayerPrefs.h"
#include "stage/StartPopupUI.h"
#include "tests/lobby/LobbyTestSupport.h"

namespace {

class LobbyScreenTest : public LobbyFixture {};

TEST_F(LobbyScreenTest, StartButtonOpensTheNextStageAndHidesItself) {
  // The argument is the highest cleared stage, so stage 8 is next.
  ReturningPlayer(7);
  LobbyUI* lobby = EnterLobby();
  ASSERT_NE(lobby, nullptr);
  EXPECT_EQ(TopName(), "LobbyUI");
  EXPECT_EQ(Text("UI Root/LobbyUI/Bottom/Btn_Start/Label"), "Stage 8");
  // A start popup asked for in these tests is noted by its stage number in startPopups, which is
  // what the checks compare.
  Tap(lobby->stageStartBtn.get());
  ASSERT_EQ(startPopups, std::vector<int>{8});
  EXPECT_FALSE(lobby->stageStartBtn->ActiveSelf());
  EXPECT_EQ(Count("Effect_ButtonNormal"), 1);
}

TEST_F(LobbyScreenTest, AllStagesClearedReplaysTheLast) {
  // With the last stage cleared there is no next one, so the number must stay at the maximum and
  // not run one past the table.
  ReturningPlayer(gm->miMaxStageNo);
  EnterLobby();
  EXPECT_EQ(LobbyUI::NextStageNumber(), gm->miMaxStageNo);
  EXPECT_EQ(Text("UI Root/LobbyUI/Bottom/Btn_Start/Label"), "Stage " + std::to_string(gm->miMaxStageNo));
}

TEST_F(LobbyScreenTest, ChapterAdvance) {
  struct Case {
    int chapter, cleared, epAllEnd;
    int chapterAfter, epAllEndAfter;
  };
  TableReader* t = TableReader::instance;
  // The chapter count and end stages come from the loaded tables, so adding chapters does not
  // break the cases.
  const int n = t->allChapterCnt;
  const int end3 = t->ChapterStructDic.at(3).ch_EndNum;
  const int endN = t->ChapterStructDic.at(n).ch_EndNum;
  const Case cases[] = {
      {3, end3, 0, 4, 0},     // the last stage of chapter 3 cleared
      {3, end3 - 1, 0, 3, 0}, // not yet
      {n, endN, 0, n, 1},     // the last chapter finished
      {n - 1, 0, 1, n, 0},    // chapters were added after everything was finished
      {n, endN, 1, n, 1},
  };
  ReturningPlayer(0);
  LobbyUI* lobby = EnterLobby();
  // One lobby serves all the cases. Each sets chapter, cleared stage and end flag afresh, so no
  // case depends on the one before.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chapter * 1000 + c.cleared);
    gm->SetInt_ChapterNumber(c.chapter);
    gm->SetiClearLevel(c.cleared);
    gm->SetInt_IsEpAllEnd(c.epAllEnd);
    // In the fourth case the end flag alone moves the chapter on from n - 1 to n and is cleared,
    // though the cleared stage is 0. In the last one there is no further chapter, so the flag
    // stays 1.
    lobby->CheckChapterState();
    EXPECT_EQ(gm->GetInt_ChapterNumber(), c.chapterAfter);
    EXPECT_EQ(gm->GetInt_IsEpAllEnd(), c.epAllEndAfter);
    // Read from the stored preferences and not from the manager, to show that the new chapter
    // would survive a restart.
    EXPECT_EQ(EncryptedPlayerPrefs::GetInt("ChapterNum", 0), c.chapterAfter) << "stored at once";
  }
}

// A chapter's last stage cleared: the next press moves on to the next chapter, and the lobby
// under its talk and start popup names that chapter, not the one just finished.
TEST_F(LobbyScreenTest, TheNextChaptersPressRenamesThePlateAndTheChapterButton) {
  TableReader* t = TableReader::instance;
  ReturningPlayer(t->ChapterStructDic.at(8).ch_EndNum);
  gm->SetInt_ChapterNumber(8);
  LobbyUI* lobby = EnterLobby();
  const std::string plate = "UI Root/LobbyUI/Top/ChapterPlate/Label";
  EXPECT_EQ(Text(plate), "Chapter 8  Stormy Cliffs");
  // This press does two things: it moves the chapter from 8 to 9, then opens the talk. The plate
  // must be redrawn even though the talk now covers the lobby.
  Tap(lobby->stageStartBtn.get());
  ASSERT_EQ(TopName(), "Panel_Dialogue") << "chapter 9's opening talk";
  EXPECT_EQ(Text(plate), "Chapter 9  Coral Gardens");
  auto* island = eng::Object::FindGlobal("UI Root/LobbyUI/Bottom/StageListBtn/Island")->GetComponent<eng::Sprite>();
  ASSERT_NE(island, nullptr);
  EXPECT_EQ(island->spriteName(), "island_09");
}

// The Lighthouse Challenge's first visit: its narration, then the partners' talk about it, then
// the level list; the next visit opens the list at once.
TEST_F(LobbyScreenTest, TheChallengesFirstVisitTellsItsStoryOnce) {
  ReturningPlayer(TableReader::instance->ChapterStructDic.at(4).ch_StartNum);
  gm->SetInt_ChapterNumber(4);
  // Marks chapter 4's opening talk as already told, so that it does not come between the test and
  // the challenge's own story.
  EncryptedPlayerPrefs::SetInt("Chapter_StartTalk_4", 1);
  TableReader::instance->SettingExtraStageData();  // as the title does
  EnterLobby();
  RunSeconds(1);
  // Used for both visits, so they differ only in what is stored. The ASSERT inside leaves only the
  // lambda; the test itself would go on.
  auto openList = [&] {
    TapPath("UI Root/LobbyUI/RightColumn/extraList");
    RunSeconds(1);
    ASSERT_EQ(TopName(), "Panel_ExtraList");
    TapPath("Popup Root/Panel_ExtraList/Popup/Items/Item1");
    RunSeconds(0.5);
  };
  openList();
  ASSERT_EQ(TopName(), "Panel_Narr");
  TapPath("Popup Root/Panel_Narr/BG");  // the whole text at once
  EXPECT_NE(Text("Popup Root/Panel_Narr/Text").find("lighthouse"), std::string::npos) << Text("Popup Root/Panel_Narr/Text");
  RunSeconds(1);
  ASSERT_EQ(TopName(), "Panel_Dialogue");
  RunSeconds(1.5);  // the fade-in
  std::vector<std::string> lines;
  // Taps through the talk, with at most 20 rounds so that a panel that does not close cannot hang
  // the test. A line is kept only when it differs from the last one kept, so a line still on
  // screen after a round is not counted twice.
  for (int k = 0; k < 20 && TopName() == "Panel_Dialogue"; ++k) {
    TapPath("Popup Root/Panel_Dialogue/Bg");
    RunSeconds(0.3);
    TapPath("Popup Root/Panel_Dialogue/Bg");
    RunSeconds(0.3);
    const std::string line = Text("Popup Root/Panel_Dialogue/talk_space/Line");
    if (TopName() == "Panel_Dialogue" && (lines.empty() || lines.back() != line)) lines.push_back(line);
  }
  EXPECT_GE(lines.size(), 2u) << "the partners talk about the challenge";
  RunSeconds(1);
  EXPECT_EQ(TopName(), "ExtraType1Popup");
  // Closes the list so that the second visit starts from the plain lobby, like the first.
  gm->HideAllPopup();
  RunSeconds(1);
  openList();
  EXPECT_EQ(TopName(), "ExtraType1Popup") << "once only";
}

TEST_F(LobbyScreenTest, FirstPressPlaysTheChapterOpeningTalkBeforeTheStartPopup) {
  ReturningPlayer(0);
  gm->SetFirstAccess(1);
  gm->SetFirstLobby(1);
  // 0 means that the chapter's opening talk has not been told; the check further down finds 1 once
  // it was skipped.
  EncryptedPlayerPrefs::SetInt("Chapter_StartTalk_1", 0);
  LobbyUI* lobby = EnterLobby();
  Tap(lobby->stageStartBtn.get());
  // Both first-time marks are cleared by the press itself, before the talk has ended.
  EXPECT_EQ(gm->GetFirstAccess(), 0);
  EXPECT_EQ(gm->GetFirstLobby(), 0);
  ASSERT_EQ(TopName(), "Panel_Dialogue");
  EXPECT_TRUE(startPopups.empty());
  EXPECT_TRUE(lobby->stageStartBtn->ActiveSelf()) << "the button stays on the talk path";
  TapPath("Popup Root/Panel_Dialogue/BtnSkip");  // hidden during the fade-in: no effect yet
  RunSeconds(1.5);
  TapPath("Popup Root/Panel_Dialogue/BtnSkip");
  RunSeconds(0.5);
  EXPECT_EQ(EncryptedPlayerPrefs::GetInt("Chapter_StartTalk_1", 0), 1);
  // Skipping the talk leads on to the start popup by itself, without a second press.
  EXPECT_EQ(startPopups, std::vector<int>{1});
  EXPECT_EQ(TopName(), "LobbyUI");
  // The next press goes straight to the start popup.
  lobby->ShowStartStageBtn();
  Tap(lobby->stageStartBtn.get());
  EXPECT_EQ(startPopups, (std::vector<int>{1, 1}));
}

TEST_F(LobbyScreenTest, CarouselOpensOnTheRecentChapterAndLabelsFollow) {
  ReturningPlayer(50);
  gm->SetInt_ChapterNumber(3);
  EncryptedPlayerPrefs::SetInt("Chapter_StartTalk_3", 1);
  // The third stage of chapter 3, so the carousel should open there: two steps of 450 to the left,
  // which is -900.
  gm->SetRecentStageNum(TableReader::instance->ChapterStructDic.at(3).ch_StartNum + 2);
  LobbyUI* lobby = EnterLobby();
  Tap(lobby->stageListBtn.get());
  Lobby_ScrollView* list = lobby->ScrollView();
  ASSERT_TRUE(list->IsCarouselOpen());
  EXPECT_FLOAT_EQ(list->ChapterList->localPosition.x, -900.f);
  // The label follows the content's position in the frame update, not in the tap, so one frame has
  // to pass before it is read.
  Frames(1);
  EXPECT_EQ(list->i, 3);
  EXPECT_EQ(Text("UI Root/LobbyUI/ScrollList/ChapterListView/ChapterName"), "The Old Lighthouse");
  EXPECT_FALSE(lobby->GetObject()->Find("Bottom")->ActiveSelf()) << "the lobby's buttons step aside";
  // Locked chapters take no taps; chapter 4 is beyond the unlocked chapter.
  EXPECT_FALSE(list->Ch_ListObj[3]->GetObject()->GetComponent<eng::BoxCollider>()->Enabled());
  EXPECT_TRUE(list->Ch_ListObj[3]->Lock_Label->ActiveSelf());
  EXPECT_TRUE(list->Ch_ListObj[2]->GetObject()->GetComponent<eng::BoxCollider>()->Enabled());
  // Back: carousel closes, the lobby's buttons come back, the next back asks to quit.
  BackKey();
  EXPECT_FALSE(list->IsCarouselOpen());
  EXPECT_TRUE(lobby->GetObject()->Find("Bottom")->ActiveSelf());
  BackKey();
  Frames(1);
  EXPECT_EQ(TopName(), "ExitPopup");
}

TEST_F(LobbyScreenTest, CarouselStageCountReadsInEveryLanguage) {
  ReturningPlayer(3);
  // Taken from the table, so the expected texts follow if chapter 1 gets more stages.
  const std::string n = std::to_string(TableReader::instance->ChapterContainStageNoDic.at(1));
  const struct {
    const char* country;
    std::string text;
  } cases[] = {{"Kr", "스테이지 " + n + "개"}, {"En", n + " stages"}, {"Jp", "全" + n + "ステージ"},
               {"Es", n + " niveles"}, {"Fre", n + " niveaux"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.country);
    // Set before the lobby is entered, which is done anew for each language so that the texts are
    // built in it.
    gm->mCountryStr = c.country;
    LobbyUI* lobby = EnterLobby();
    Tap(lobby->stageListBtn.get());
    Frames(1);
    EXPECT_EQ(Text("UI Root/LobbyUI/ScrollList/ChapterListView/ChapterLength"), c.text);
  }
}

TEST_F(LobbyScreenTest, RecentStageBeyondTheChaptersPlacesTheCarouselBeforeTheFirst) {
  ReturningPlayer(3);
  gm->SetRecentStageNum(100000);
  LobbyUI* lobby = EnterLobby();
  lobby->ScrollView()->Show_ChapterList();
  // No chapter holds stage 100000, so the chapter is 0. One step before the first puts the content
  // at +450, where chapter 1 would be at 0.
  EXPECT_FLOAT_EQ(lobby->ScrollView()->ChapterList->localPosition.x, 450.f);
}

TEST_F(LobbyScreenTest, StageListShowsStoredStarsTheNowMarkAndLocks) {
  ReturningPlayer(7);
  // Gives the cleared stages 2, 3, 1, 2, 3, 1, 2 stars, so neighbours differ and a star shown on
  // the wrong cell is noticed.
  for (int s = 1; s <= 7; ++s) EncryptedPlayerPrefs::SetInt("miStarNum_" + std::to_string(s), s % 3 + 1);
  LobbyUI* lobby = EnterLobby();
  Tap(lobby->stageListBtn.get());
  Lobby_ScrollView* list = lobby->ScrollView();
  Tap(list->Ch_ListObj[0]->GetObject());
  ASSERT_TRUE(list->IsStageListOpen());
  EXPECT_EQ(Text("UI Root/LobbyUI/ScrollList/StageList/Popup/Top/ChapterNum"), "Chapter 1");
  Frames(2);
  eng::ScrollView* sv = list->stageGrid.get();
  for (int stage = 1; stage <= 10; ++stage) {
    SCOPED_TRACE(stage);
    // Rows hold five stages and count from 0, while the cells are named from Cell1. Stage 8 is
    // therefore row 1, Cell3.
    eng::Object* row = sv->CellForIndex((stage - 1) / 5);
    ASSERT_NE(row, nullptr);
    auto* cell = row->Find("Cell" + std::to_string((stage - 1) % 5 + 1))->GetComponent<StageItem>();
    ASSERT_TRUE(cell->hasRecord);
    EXPECT_EQ(cell->mStageItemData.miNo, stage);
    const std::string sprite = cell->mImg_Lock->spriteName();
    // Three pictures for three states: cleared up to 7, the next stage 8, and locked from 9 on.
    EXPECT_EQ(sprite, stage <= 7 ? "StageItem_Icon" : stage == 8 ? "StageItem_Now" : "StageItem_Lock");
    // A locked stage shows its padlock; an open one none.
    ASSERT_TRUE(cell->mLockIcon);
    EXPECT_EQ(cell->mLockIcon->ActiveInHierarchy(), stage > 8);
    // The stars light from the left, as many as were stored. Open and locked stages show none.
    for (int s = 0; s < 3; ++s)
      EXPECT_EQ(cell->stars[s]->ActiveSelf(), stage <= 7 && s < stage % 3 + 1);
    // The stored stars must also reach the stage table, since other screens can read them there.
    EXPECT_EQ(gm->mStageTable.Get(stage)->miStarNum, stage <= 7 ? stage % 3 + 1 : 0);
  }
  // A locked stage opens nothing, an open one its start popup.
  Tap(sv->CellForIndex(1)->Find("Cell5"));  // stage 10
  EXPECT_TRUE(startPopups.empty());
  Tap(sv->CellForIndex(1)->Find("Cell3"));  // stage 8
  EXPECT_EQ(startPopups, std::vector<int>{8});
  // Back goes to the carousel first.
  BackKey();
  EXPECT_TRUE(list->IsCarouselOpen());
}

// The close buttons a player can see (every close button is drawn with the same cross).
std::vector<eng::Object*> VisibleCloseButtons() {
  std::vector<eng::Object*> out;
  // A std::function, because the lambda calls itself for the children.
  std::function<void(eng::Object*)> walk = [&](eng::Object* o) {
    // An inactive object ends the branch: nothing below it can be seen either.
    if (!o || !o->ActiveInHierarchy()) return;
    if (auto* s = o->GetComponent<eng::Sprite>(); s && s->spriteName() == "Popup_CloseX") out.push_back(o);
    for (size_t i = 0; i < o->ChildCount(); ++i) walk(o->Child(i));
  };
  // Screens and popups hang under two separate roots, so both are searched.
  walk(eng::Object::FindGlobal("UI Root"));
  walk(eng::Object::FindGlobal("Popup Root"));
  return out;
}

TEST_F(LobbyScreenTest, APopupOverTheStageListShowsOneCloseButton) {
  ReturningPlayer(7);
  LobbyUI* lobby = EnterLobby();
  Tap(lobby->stageListBtn.get());
  Tap(lobby->ScrollView()->Ch_ListObj[0]->GetObject());
  ASSERT_TRUE(lobby->ScrollView()->IsStageListOpen());
  Frames(2);
  ASSERT_EQ(VisibleCloseButtons().size(), 1u);
  // Kept so that the end of the test can tell that the same button came back, not just some
  // button.
  eng::Object* listClose = VisibleCloseButtons()[0];
  EXPECT_TRUE(eng::Object::FindGlobal("UI Root/LobbyUI/ScrollList/StageList/Popup/BtnPrev")->ActiveInHierarchy());

  // Opened through the manager and not by a tap on a cell, as the real popup is needed here and
  // not only its stage number.
  StartPopupUI* start = gm->ShowStartPopup(8);
  ASSERT_NE(start, nullptr);
  Frames(30);
  const std::vector<eng::Object*> shown = VisibleCloseButtons();
  ASSERT_EQ(shown.size(), 1u) << "one close button for the stack";
  EXPECT_EQ(shown[0], start->CloseBtn.get());
  EXPECT_FALSE(eng::Object::FindGlobal("UI Root/LobbyUI/ScrollList/StageList/Popup/BtnPrev")->ActiveInHierarchy());

  // Closed: the stage list is on top again, with its own ways out.
  BackKey();
  Frames(30);
  // The manager's reference must read as null once the popup has closed.
  ASSERT_EQ(gm->mStartPopup.get(), nullptr);
  EXPECT_EQ(VisibleCloseButtons(), std::vector<eng::Object*>{listClose});
  EXPECT_TRUE(eng::Object::FindGlobal("UI Root/LobbyUI/ScrollList/StageList/Popup/BtnPrev")->ActiveInHierarchy());
}

TEST_F(LobbyScreenTest, ABoostShopShortOfCoinsOpensTheCoinShopWithTheLobbyBar) {
  ReturningPlayer(7);
  EnterLobby();
  // Too few coins for the purchase and no boost in stock, which leads from the start popup to the
  // boost shop and on to the coin shop.
  gm->SetiCoin(100);
  gm->SetBoostNum(0, 0);
  StartPopupUI* start = gm->ShowStartPopup(8);
  ASSERT_NE(start, nullptr);
  Frames(30);
  Tap(start->GetObject()->Find("Popup/Center/Boost/Icon1"));  // no line bombs: the boost shop
  Frames(30);
  ASSERT_EQ(TopName(), "BoostShopPopup");
  TapPath("Popup Root/BoostShopPopup/Popup/Bottom/BtnBuy");
  Frames(30);
  ASSERT_EQ(TopName(), "CoinShopPopup");
  // The coin shop has parts that belong to the lobby. Being reached through two other popups must
  // not make it lose them.
  EXPECT_TRUE(eng::Object::FindGlobal("Popup Root/CoinShopPopup/Bottom")->ActiveSelf());
  EXPECT_TRUE(eng::Object::FindGlobal("Popup Root/CoinShopPopup/Popup/ProductListLobby")->ActiveSelf());
  // The refused purchase takes no coins, adds no boost and leaves the boost unselected in the
  // start popup.
  EXPECT_EQ(gm->GetiCoin(), 100);
  EXPECT_EQ(gm->GetBoostNum(0), 0);
  EXPECT_FALSE(start->Boost[0]);
}

TEST_F(LobbyScreenTest, ExtraHintReplaysInTheFirstChapters) {
  ReturningPlayer(2);
  LobbyUI* lobby = EnterLobby();
  // The second tap comes 0.5 s after the first, while the hint is still on screen, so it tests a
  // restart and not a first showing.
  for (int k = 0; k < 2; ++k) {
    TapPath("UI Root/LobbyUI/RightColumn/extraList");
    EXPECT_TRUE(lobby->mentLabel->ActiveSelf());
    EXPECT_LT(lobby->mentLabel->GetComponent<eng::TweenAlpha>()->Factor(), 0.5f) << "rewound each time";
    RunSeconds(0.5);
  }
  EXPECT_TRUE(startPopups.empty());
  // The hint goes away by itself, counted from the last tap.
  RunSeconds(LobbyUI::kMentShowSeconds - 0.6);
  // Half a second passed in the loop after the last tap, so this is 0.1 s before the end. One more
  // second takes it 0.9 s past it.
  EXPECT_TRUE(lobby->mentLabel->ActiveSelf());
  RunSeconds(1.0);
  EXPECT_FALSE(lobby->mentLabel->ActiveSelf());
}

TEST_F(LobbyScreenTest, StarBoxLabelAfterTheLastPuzzle) {
  ReturningPlayer(2);
  gm->SetStarBoxCount(12);
  // One past the last puzzle: no goal is left, so the label shows question marks after the star
  // count.
  gm->SetStarPuzzleNum(TableReader::instance->maxStarPuzzleNum + 1);
  LobbyUI* lobby = EnterLobby();
  lobby->SetStarLabel();
  EXPECT_EQ(lobby->startBoxLabel->text(), "12/ ???");
  EXPECT_FALSE(lobby->starBoxNewIcon->ActiveSelf());
}

TEST_F(LobbyScreenTest, RouletteCountdownLabel) {
  ReturningPlayer(2);
  LobbyUI* lobby = EnterLobby();
  // Both the normal and the advert spins must be used up for the button to show the countdown.
  gm->SetSpinCount(0);
  gm->SetSpinCount_AD(0);
  // The label shows hours and minutes with two digits each and drops the 12 seconds.
  gm->SetSpinTimeCount(7 * 3600 + 5 * 60 + 12);
  lobby->RoulletteSetting_Lobby();
  EXPECT_EQ(lobby->RouletteBtnLabel->text(), "07H  05M");
  EXPECT_FALSE(lobby->RullNewIcon->ActiveSelf());
}

TEST_F(LobbyScreenTest, LobbyAdvertRewardAndAnUnavailableAdvertIsSilent) {
  ReturningPlayer(2);
  gm->SetiCoin(500);
  // 0 means that the advert is still counting down, 1 that it can be played.
  gm->SetLobbyBtn_AD(0);
  LobbyUI* lobby = EnterLobby();
  RunSeconds(1.5);  // the advert slots load
  // Drops the sounds of entering the lobby, so that the check below sees only those of the tap.
  effects.clear();
  TapPath("UI Root/LobbyUI/RightColumn/AD_Btn");
  EXPECT_TRUE(effects.empty()) << "counting down: not even a sound";
  EXPECT_EQ(TopName(), "LobbyUI");

  // Available again: the question, the advert played to its end, then closed.
  gm->SetLobbyBtn_AD(1);
  TapPath("UI Root/LobbyUI/RightColumn/AD_Btn");
  ASSERT_EQ(TopName(), "MsgPopup");
  TapPath("Popup Root/MsgPopup/Popup/Bottom/BtnYes");
  ASSERT_EQ(TopName(), "AdvertPanel");
  RunSeconds(2);
  EXPECT_EQ(gm->GetiCoin(), 500) << "nothing before the advert has run its time";
  // Six seconds in all since the advert opened, which is past its running time.
  RunSeconds(4);
  EXPECT_EQ(gm->GetiCoin(), 600);
  // The default is 1, so a missing key would fail here: the 0 must really have been stored.
  EXPECT_EQ(EncryptedPlayerPrefs::GetInt("LobbyBtn_AD", 1), 0);
  TapPath("Popup Root/AdvertPanel/Top/BtnClose");
  RunSeconds(1.5);
  EXPECT_EQ(TopName(), "LobbyUI");
  // Closing the advert must not pay a second time; the 100 coins came when its time was up.
  EXPECT_EQ(gm->GetiCoin(), 600) << "the reward came once";
  EXPECT_EQ(lobby->sCoin->text(), "600");
}

// The lives button: at full lives the refills are off; with lives to refill an advert fills
// them and the lobby's lives label says so at once.
TEST_F(LobbyScreenTest, LivesButtonOffersARefillOnlyWhenThereIsOneToGive) {
  ReturningPlayer(2);
  // Five is the full number of lives, so there is nothing to refill.
  gm->SetInt_admission(5);
  LobbyUI* lobby = EnterLobby();
  RunSeconds(1.5);  // the advert slots load
  TapPath("UI Root/LobbyUI/Top/Flower/flower_add");
  ASSERT_EQ(TopName(), "NoFlowerPopup");
  // A button takes taps through its collider, so an enabled collider is what makes it usable.
  auto usable = [](const char* path) {
    return eng::Object::FindGlobal(std::string("Popup Root/NoFlowerPopup/") + path)->GetComponent<eng::BoxCollider>()->Enabled();
  };
  EXPECT_FALSE(usable("Popup/Bottom/BtnYes"));
  EXPECT_FALSE(usable("Popup/Bottom/BtnAD"));
  TapPath("Popup Root/NoFlowerPopup/Popup/Top/BtnClose");
  RunSeconds(0.5);
  EXPECT_EQ(TopName(), "LobbyUI");

  gm->SetInt_admission(1);
  // The lives were set behind the lobby's back, so its label is brought up to date by hand. After
  // the advert below the lobby has to do that itself.
  lobby->UpdateText();
  TapPath("UI Root/LobbyUI/Top/Flower/flower_add");
  ASSERT_EQ(TopName(), "NoFlowerPopup");
  EXPECT_TRUE(usable("Popup/Bottom/BtnAD"));
  TapPath("Popup Root/NoFlowerPopup/Popup/Bottom/BtnAD");
  TapPath("Popup Root/MsgPopup/Popup/Bottom/BtnYes");
  ASSERT_EQ(TopName(), "AdvertPanel");
  RunSeconds(6);
  // The advert fills the lives up to five; it does not add just one.
  EXPECT_EQ(gm->GetInt_admission(), 5);
  EXPECT_EQ(Text("UI Root/LobbyUI/Top/Flower/Count"), "5") << "the lobby's texts follow at once";
  TapPath("Popup Root/AdvertPanel/Top/BtnClose");
  RunSeconds(0.5);
  EXPECT_EQ(TopName(), "LobbyUI");
}

// The greeting: a case whose row names both speakers or neither ends at once.
TEST_F(LobbyScreenTest, GreetingThatCannotBeShownEndsAtOnce) {
  ReturningPlayer(2);
  LobbyUI* lobby = EnterLobby();
  LobbyTalk* talk = lobby->Talk();
  // Builds one row of login greeting 1, the case chosen through loginMentNum below.
  auto row = [](int index, const char* left, const char* right) {
    auto r = std::make_shared<LobbyDefaultMentRow>();
    r->Index = index;
    r->LoginMent = 1;
    r->NameLeft = left;
    r->NameRight = right;
    r->Line = "line";
    return RowPtr<LobbyDefaultMentRow>(r);
  };
  for (auto [l, r] : {std::pair{"Corwin", "Silver"}, std::pair{"none", "none"}}) {
    SCOPED_TRACE(l);
    // Ends the greeting that entering the lobby may have started, before its rows are replaced.
    talk->StopDialog();
    // The second row could be shown. The talk must end at the first one all the same and not skip
    // ahead to it.
    talk->lobbyMent_Login = {row(1, l, r), row(2, "Corwin", "none")};
    talk->loginMentNum = 1;
    // CheckTalker reads from this position, so it is set to the start before the direct call.
    talk->chTalkIndex = 0;
    EXPECT_FALSE(talk->CheckTalker(TalkSituation::Lobby_In_Entrance, 0));
    gm->SetFirstLobby(1);
    talk->StartLobby();
    EXPECT_FALSE(talk->lobby_PlayingDialog) << "ended in the same frame";
    EXPECT_FALSE(talk->lobby_CharacterTouchState);
    EXPECT_FALSE(lobby->LeftTalkBox->ActiveSelf());
    EXPECT_FALSE(lobby->RightTalkBox->ActiveSelf());
  }
}

TEST_F(LobbyScreenTest, LoginGreetingEndsAfterTheRightLineAndFailGreetingGoesOn) {
  ReturningPlayer(2);
  LobbyUI* lobby = EnterLobby();
  LobbyTalk* talk = lobby->Talk();
  auto row = [](int index, int cas, const char* left, const char* right, const char* line) {
    auto r = std::make_shared<LobbyDefaultMentRow>();
    r->Index = index;
    r->CaseNum = cas;
    r->NameLeft = left;
    r->NameRight = right;
    r->Line = line;
    return RowPtr<LobbyDefaultMentRow>(r);
  };
  // One case with a left, a right and again a left line. The same rows serve both greetings, so
  // the different endings come from the situation alone.
  const LobbyTalk::Rows rows = {row(1, 0, "Corwin", "none", "a"), row(2, 0, "none", "Silver", "b"),
                                row(3, 0, "Corwin", "none", "c")};
  talk->StopDialog();
  talk->lobbyMent_Login = rows;
  talk->chTalkIndex = 0;
  EXPECT_TRUE(talk->CheckTalker(TalkSituation::Lobby_In_Entrance, 0));
  EXPECT_EQ(Text("UI Root/LobbyUI/LeftTalkBox/Label"), "a");
  EXPECT_FALSE(talk->CheckTalker(TalkSituation::Lobby_In_Entrance, 0)) << "a right line ends a login greeting";
  EXPECT_EQ(Text("UI Root/LobbyUI/RightTalkBox/Label"), "b");
  talk->lobbyMent_StageFail = rows;
  // The login greeting moved the position on, so it goes back to the first row for the second run.
  talk->chTalkIndex = 0;
  // Here the right line does not end the talk: three calls succeed, one for each row, and the
  // fourth finds none left.
  EXPECT_TRUE(talk->CheckTalker(TalkSituation::Lobby_In_StageFail, 0));
  EXPECT_TRUE(talk->CheckTalker(TalkSituation::Lobby_In_StageFail, 0));
  EXPECT_TRUE(talk->CheckTalker(TalkSituation::Lobby_In_StageFail, 0));
  EXPECT_FALSE(talk->CheckTalker(TalkSituation::Lobby_In_StageFail, 0)) << "past the end";
  RunSeconds(2.6);
  EXPECT_FALSE(lobby->LeftTalkBox->ActiveSelf()) << "a box hides 2.5 s after its line";
}

TEST_F(LobbyScreenTest, StoryQueueOfTheFirstVisitAndOfTheChapter) {
  ReturningPlayer(0);
  LobbyUI* lobby = EnterLobby();
  LobbyTalk* talk = lobby->Talk();
  // On the very first visit the queue holds the rows of chapter 0, whatever chapter is current.
  gm->SetFirstAccess(1);
  talk->SettingLobbyMent(0);
  ASSERT_FALSE(talk->GetLobbyTalkData()->empty());
  for (auto& r : *talk->GetLobbyTalkData()) EXPECT_EQ(r->ChNum, 0);
  gm->SetFirstAccess(0);
  gm->SetInt_ChapterNumber(2);
  talk->SettingLobbyMent(0);
  ASSERT_FALSE(talk->GetLobbyTalkData()->empty());
  // Starts below the expected indexes, so the loop also proves that the rows come in strictly
  // rising order, without repeats.
  int last = 0;
  for (auto& r : *talk->GetLobbyTalkData()) {
    EXPECT_EQ(r->ChNum, 2);
    EXPECT_EQ(r->IsTalk, 1);
    EXPECT_GT(r->Index, last);
    last = r->Index;
  }
}

// Pictures for the docs: not a check; run with --gtest_also_run_disabled_tests.
TEST_F(LobbyScreenTest, DISABLED_Screenshots) {
  // The target directory comes from the environment; without it the pictures go to /tmp.
  const char* out = std::getenv("GH_LOBBY_SHOTS");
  const std::filesystem::path dir = out ? out : "/tmp";
  ReturningPlayer(7);
  for (int s = 1; s <= 7; ++s) EncryptedPlayerPrefs::SetInt("miStarNum_" + std::to_string(s), s % 3 + 1);
  gm->SetiCoin(1250);
  LobbyUI* lobby = EnterLobby();
  gm->SetFirstLobby(1);
  lobby->StartLobbyDialog();
  RunSeconds(1.0);
  ui->SaveScreenshotNow(dir / "lobby.png");
  Tap(lobby->stageListBtn.get());
  RunSeconds(0.5);
  ui->SaveScreenshotNow(dir / "carousel.png");
  Tap(lobby->ScrollView()->Ch_ListObj[0]->GetObject());
  RunSeconds(0.5);
  ui->SaveScreenshotNow(dir / "stagelist.png");
  // Two steps back: from the stage list to the carousel, then from the carousel to the lobby.
  BackKey();
  BackKey();
  // Selects the first visit's story rows, so the dialogue picture has lines to show.
  gm->SetFirstAccess(1);
  lobby->Talk()->SettingLobbyMent(0);
  gm->ShowPanel_Dialog({});
  RunSeconds(2.6);
  ui->SaveScreenshotNow(dir / "story.png");
  gm->HideAllPopup();
  RunSeconds(0.3);
  gm->ShowPanel_Narr(0, {});
  RunSeconds(3.5);
  ui->SaveScreenshotNow(dir / "narration.png");
}

}  // namespace
