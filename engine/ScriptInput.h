#pragma once
// Scripted input for headless runs. One command per line; "#" starts a comment.
//   tap <object path>            press and release on the object's centre
//   tapat <x> <y>                press and release at a canvas point (UI units: 720 x 1280,
//                                origin at the centre, y up); a point with no collider is reported
//   drag <object path> <dx> <dy> press on the object, move by (dx, dy) units over 10 frames, release
//   key back                     the back key
//   wait <seconds>               real (fixed-step) time
//   waitframes <n>
//   screenshot <file.png>        saves the next drawn frame
//   expect scene <name>
//   expect text <object path> <text>   the label's text (markup included) equals the rest of the line
//   expect top <popup name>      asks the hook registered with ScriptInput::SetTopProvider
//   quit
// Object paths are global ("Popup Root/MsgPopup(Clone)/Popup/Bottom/BtnOK"). A failed expect
// logs an error, marks the run failed and goes on; a missing object fails the command.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Engine.h"

namespace eng {

class ScriptInput : public Component {
 public:
  struct Command {
    int line = 0;
    std::string op;                 // tap, tapat, drag, key, wait, waitframes, screenshot, expect, quit
    std::vector<std::string> args;  // for expect text, args[2] holds the rest of the line
  };
  // Parses a script; errors ("line 3: unknown command ...") go to `error`, nothing is returned.
  static std::optional<std::vector<Command>> Parse(const std::string& text, std::string& error);
  // Creates a persistent object that runs the script from the next frame.
  static ScriptInput* Run(std::vector<Command> commands);
  static bool LoadAndRun(const std::filesystem::path& file);

  // "expect top": the name of the popup on top of the focus stack (the popup framework sets it).
  static void SetTopProvider(std::function<std::string()> fn);

  bool Finished() const { return finished_; }
  int Failures() const { return failures_; }
  static int TotalFailures();  // over every script of this run

  void Start() override;

 private:
  Routine Co_Run();
  std::vector<Command> commands_;
  bool finished_ = false;
  int failures_ = 0;
};

}  // namespace eng
