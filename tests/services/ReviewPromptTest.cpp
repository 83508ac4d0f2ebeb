// The review prompt from the lobby's entrance talk: at most twice over the install's life, never
// on the first start or the first lobby visit; a failed request uses its chance all the same.
#include "platform/Review.h"
#include "tests/lobby/LobbyTestSupport.h"

namespace {

class ReviewPromptTest : public LobbyFixture {};

TEST_F(ReviewPromptTest, AskedOnTheFirstTwoQualifyingLobbyEntriesOnly) {
  platform::Review().Reset();
  ReturningPlayer(12);
  gm->SetInt_ReviewShowCount(0);
  LobbyUI* lobby = EnterLobby();
  LobbyTalk* talk = lobby->Talk();
  struct Entry {
    bool firstAccess, firstLobby;
    int failWith;
    int requests, launches;  // totals after the entry
  };
  const Entry entries[] = {
      {true, true, 0, 0, 0},   // the first start: no prompt, whatever the cleared stages
      {false, true, 0, 0, 0},  // the first lobby visit: none either
      {false, false, 7, 1, 0}, // the store's request fails: nothing shown, the chance is used
      {false, false, 0, 2, 1},
      {false, false, 0, 2, 1}, // the third qualifying entry asks for nothing
  };
  for (const Entry& e : entries) {
    SCOPED_TRACE(platform::Review().Requests());
    talk->StopDialog();
    gm->SetFirstAccess(e.firstAccess ? 1 : 0);
    gm->SetFirstLobby(e.firstLobby ? 1 : 0);
    platform::Review().SetFailWith(e.failWith);
    talk->StartLobby();
    Frames(3);
    EXPECT_EQ(platform::Review().Requests(), e.requests);
    EXPECT_EQ(platform::Review().Launches(), e.launches);
  }
  EXPECT_EQ(EncryptedPlayerPrefs::GetInt("ReviewShowCount", 0), 2);
}

}  // namespace
