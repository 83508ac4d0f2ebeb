// Scripted input: parsing, taps on named objects, expectations.
#include "Fixture.h"
#include "engine/ScriptInput.h"
#include "engine/UIEvents.h"
#include "engine/Widgets.h"

using namespace eng;

namespace {

TEST(ScriptParse, CommandsAndErrors) {
  std::string err;
  auto cmds = ScriptInput::Parse(
      "# a comment\n"
      "tap \"Popup Root/MsgPopup/Popup/Bottom/BtnOK\"\n"
      "tap Popup Root/Title\n"
      "drag Game UI/Board 0 -80\n"
      "tapat -10 20.5\n"
      "key back\n"
      "wait 0.5\n"
      "waitframes 3\n"
      "screenshot out/title.png\n"
      "expect scene Title\n"
      "expect text \"Popup Root/MsgPopup/Popup/Center/Msg/Label\" Not enough coins\n"
      "expect top MsgPopup\n"
      "quit\n",
      err);
  ASSERT_TRUE(cmds) << err;
  ASSERT_EQ(cmds->size(), 12u);
  EXPECT_EQ((*cmds)[0].args[0], "Popup Root/MsgPopup/Popup/Bottom/BtnOK");
  // Without quotes the path may still contain spaces, as tap takes the rest of the line.
  EXPECT_EQ((*cmds)[1].args[0], "Popup Root/Title");
  // The last two words are the offsets and what stands before them is the name, spaces included.
  EXPECT_EQ((*cmds)[2].args, (std::vector<std::string>{"Game UI/Board", "0", "-80"}));
  // Here the quotes mark where the path ends, because free text follows it.
  EXPECT_EQ((*cmds)[9].args, (std::vector<std::string>{"text", "Popup Root/MsgPopup/Popup/Center/Msg/Label", "Not enough coins"}));
  EXPECT_EQ((*cmds)[10].args[1], "MsgPopup");
  EXPECT_EQ((*cmds)[2].line, 4);

  // In turn: an unknown command, a missing coordinate, an unknown key, a wait that is no number, a
  // drag one offset short and an unknown thing to expect.
  for (const char* bad : {"jump 3", "tapat 1", "key home", "wait soon", "drag X 1", "expect colour red"}) {
    err.clear();
    EXPECT_FALSE(ScriptInput::Parse(std::string("wait 1\n") + bad + "\n", err)) << bad;
    // Searching backwards from position 0 matches only at the start, so the message must begin
    // with the number of the bad line.
    EXPECT_EQ(err.rfind("line 2:", 0), 0u) << err;
  }
}

using ScriptRun = UIFixture;

TEST_F(ScriptRun, TapsNamedObjectsAndChecksExpectations) {
  Object* root = Object::Create("Popup Root");
  Object* btn = Object::Create("BtnOK", root);
  btn->localPosition = {100, -200, 0};
  btn->AddComponent<Texture>()->size = {120, 60};
  btn->AddComponent<BoxCollider>();
  auto* label = Object::Create("Label", root)->AddComponent<Label>();
  label->SetText("Ready");
  int clicks = 0;
  // Both taps run this handler; the second sets the same text again.
  UIEventListener::Get(btn)->onClick = [&](Object*) {
    ++clicks;
    label->SetText("Done and dusted");
  };
  // The provider is shared by all scripts, so it is reset at the end of the test.
  ScriptInput::SetTopProvider([] { return std::string("MsgPopup"); });

  std::string err;
  auto cmds = ScriptInput::Parse(
      "expect text \"Popup Root/Label\" Ready\n"
      "tap Popup Root/BtnOK\n"
      "expect text \"Popup Root/Label\" Done and dusted\n"
      "expect scene S\n"
      "expect top MsgPopup\n"
      "expect scene Lobby\n"
      "tap Popup Root/Nothing\n"
      "tapat 100 -200\n"
      "tapat -300 500\n"
      "waitframes 2\n",
      err);
  ASSERT_TRUE(cmds) << err;
  // The total runs on across scripts, so only the difference counts.
  const int before = ScriptInput::TotalFailures();
  ScriptInput* s = ScriptInput::Run(*cmds);
  // The frame limit makes a stuck script fail the test instead of hanging it.
  for (int i = 0; i < 20 && !s->Finished(); ++i) engine.RunFrame();
  EXPECT_TRUE(s->Finished());
  EXPECT_EQ(clicks, 2);  // the tap by name and the tap at the button's point
  EXPECT_EQ(s->Failures(), 2);  // the wrong scene and the missing object
  EXPECT_EQ(LogCount("tapat -300 500 hits nothing"), 1);  // reported, not failed
  // The shorter text also matches once, so the tap at 100 -200 did hit the button.
  EXPECT_EQ(LogCount("hits nothing"), 1);
  EXPECT_EQ(ScriptInput::TotalFailures() - before, 2);
  EXPECT_EQ(LogCount("expected scene \"Lobby\""), 1);
  EXPECT_EQ(LogCount("no active object \"Popup Root/Nothing\""), 1);
  ScriptInput::SetTopProvider(nullptr);
}

}  // namespace
