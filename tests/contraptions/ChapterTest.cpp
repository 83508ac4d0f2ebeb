// Chapters 7 and 8 in the real lobby: a player who finished the chapter before comes into the
// next one, hears its opening talk once, and finds its stages in its stage list; pictures of the
// card, the list and the talk for docs/gimmicks (GH_GIMMICK_SHOTS=<folder>, disabled tests; the
// Korean one with LANG=ko_KR.UTF-8, so that the talk tables load in Korean).
#include <cstdlib>
#include <filesystem>

#include "tests/lobby/LobbyTestSupport.h"

namespace {

class ChapterTest : public LobbyFixture {
 protected:
  // Finished the last stage before `chapter` and is back in the lobby.
  LobbyUI* Arrive(int chapter) {
    TableReader* t = TableReader::instance;
    const int before = t->ChapterStructDic.at(chapter - 1).ch_EndNum;
    ReturningPlayer(before);
    gm->SetInt_ChapterNumber(chapter - 1);
    LobbyUI* lobby = EnterLobby();
    lobby->CheckChapterState();
    return lobby;
  }
  void Enter(int chapter, int first, int last, const std::string& line, const std::string& title);
  void Shots(const char* country, LanguageType type, const char* suffix);
  void Language(const char* country, LanguageType type) {
    gm->mCountryStr = country;
    gm->meCurLanguageType = type;
    gm->LoadMessageTables();
  }
};

// A player comes into the chapter from the one before: its talk once, then its first stage;
// its stage list holds its stages, the first open.
void ChapterTest::Enter(int chapter, int first, int last, const std::string& line, const std::string& title) {
  LobbyUI* lobby = Arrive(chapter);
  ASSERT_EQ(gm->GetInt_ChapterNumber(), chapter);
  const auto& ch = TableReader::instance->ChapterStructDic.at(chapter);
  EXPECT_EQ(ch.ch_StartNum, first);
  EXPECT_EQ(ch.ch_EndNum, last);
  for (int s = first; s <= last; ++s) EXPECT_NE(gm->mStageTable.Get(s), nullptr) << "stage " << s;
  Tap(lobby->stageStartBtn.get());
  ASSERT_EQ(TopName(), "Panel_Dialogue");
  RunSeconds(3.5);
  EXPECT_EQ(Text("Popup Root/Panel_Dialogue/talk_space/Line").rfind(line, 0), 0u)
      << Text("Popup Root/Panel_Dialogue/talk_space/Line");
  EXPECT_EQ(Text("Popup Root/Panel_Dialogue/title_space/Label"), title);
  for (int i = 0; i < 8 && TopName() == "Panel_Dialogue"; ++i) {
    TapPath("Popup Root/Panel_Dialogue/BtnSkip");
    RunSeconds(0.6);
  }
  EXPECT_EQ(EncryptedPlayerPrefs::GetInt("Chapter_StartTalk_" + std::to_string(chapter), 0), 1);
  EXPECT_EQ(startPopups, std::vector<int>{first});
  lobby->ShowStartStageBtn();
  Tap(lobby->stageListBtn.get());
  Lobby_ScrollView* list = lobby->ScrollView();
  list->Show_StageList(chapter);
  Frames(2);
  ASSERT_TRUE(list->IsStageListOpen());
  EXPECT_EQ(Text("UI Root/LobbyUI/ScrollList/StageList/Popup/Top/ChapterNum"), "Chapter " + std::to_string(chapter));
  eng::Object* row = list->stageGrid->CellForIndex(0);
  ASSERT_NE(row, nullptr) << "the list shows the chapter's stages";
  auto* cell = row->Find("Cell1")->GetComponent<StageItem>();
  EXPECT_EQ(cell->mStageItemData.miNo, first);
  EXPECT_EQ(cell->mImg_Lock->spriteName(), "StageItem_Now");
}

TEST_F(ChapterTest, ChapterSevenOpensWithItsTalkAndListsItsStages) {
  Enter(7, 146, 170, "Brr, it's dark in here!", "Chapter 7: Smugglers' Caves");
}

TEST_F(ChapterTest, ChapterEightOpensWithItsTalkAndListsItsStages) {
  Enter(8, 171, 195, "Up on the cliffs the wind never stops.", "Chapter 8: Stormy Cliffs");
}

// The chapter's opening talk, its card in the carousel and its stage list.
void ChapterTest::Shots(const char* country, LanguageType type, const char* suffix) {
  const char* out = std::getenv("GH_GIMMICK_SHOTS");
  const std::filesystem::path dir = out ? out : "/tmp";
  Language(country, type);
  LobbyUI* lobby = Arrive(7);
  Tap(lobby->stageStartBtn.get());
  RunSeconds(3.5);
  ui->SaveScreenshotNow(dir / (std::string("chapter7-talk-") + suffix + ".png"));
  for (int i = 0; i < 8 && TopName() == "Panel_Dialogue"; ++i) {
    TapPath("Popup Root/Panel_Dialogue/BtnSkip");
    RunSeconds(0.6);
  }
  lobby->ShowStartStageBtn();
  gm->SetRecentStageNum(146);  // the carousel opens on the chapter of the stage last opened
  Tap(lobby->stageListBtn.get());
  RunSeconds(0.5);
  ui->SaveScreenshotNow(dir / (std::string("chapter7-card-") + suffix + ".png"));
  lobby->ScrollView()->Show_StageList(7);
  RunSeconds(0.5);
  ui->SaveScreenshotNow(dir / (std::string("chapter7-list-") + suffix + ".png"));
}

TEST_F(ChapterTest, DISABLED_ScreenshotsEnglish) { Shots("En", LanguageType::English, "en"); }
TEST_F(ChapterTest, DISABLED_ScreenshotsKorean) { Shots("Kr", LanguageType::Korean, "ko"); }

}  // namespace
