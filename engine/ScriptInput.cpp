/*
 * Plays a text script of taps, drags, key presses, waits and checks against the running engine.
 * Parse checks the whole text first, so one bad line rejects the script before any command runs.
 * Run then hands the commands to a component whose Start launches Co_Run, which works through them
 * over many frames. Co_Run indexes the arguments without checking, relying on the shapes Parse
 * built, so a new command must be added to both. A command that fails there is logged and counted,
 * and the script goes on.
 */
#include "engine/ScriptInput.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/Log.h"
#include "engine/UI.h"
#include "engine/UIEvents.h"
#include "engine/Widgets.h"

namespace eng {

namespace {

// Built on first use, so a provider can be set even during static initialisation. It stays empty
// until then, which Co_Run checks.
std::function<std::string()>& TopProvider() {
  static std::function<std::string()> fn;
  return fn;
}
int gTotalFailures = 0;

// Splits a line into words; "double quoted" words may hold spaces.
std::vector<std::string> Words(const std::string& line, std::vector<size_t>* starts = nullptr) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    if (i >= line.size()) break;
    // For a quoted word this is the position of the opening quote, so text cut from the line at
    // this offset still has its quotes, for Trim to remove.
    if (starts) starts->push_back(i);
    std::string w;
    if (line[i] == '"') {
      ++i;
      while (i < line.size() && line[i] != '"') w += line[i++];
      // Steps over the closing quote. If that is missing, i ends one past the line's size, which
      // the loop condition still handles.
      ++i;
    } else {
      while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) w += line[i++];
    }
    out.push_back(w);
  }
  return out;
}

// Strips outer whitespace first and then one pair of quotes, so spaces inside the quotes survive.
std::string Trim(std::string s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.pop_back();
  size_t a = 0;
  while (a < s.size() && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
  s = s.substr(a);
  if (s.size() >= 2 && s.front() == '"' && s.back() == '"') s = s.substr(1, s.size() - 2);
  return s;
}

bool Number(const std::string& s, double& out) {
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  // The end check refuses trailing text such as "12px", and isfinite refuses "nan", "inf" and
  // overflow such as "1e999". An empty string needs its own test because strtod stops at once on
  // the terminator.
  return !s.empty() && end && *end == 0 && std::isfinite(out);
}

// The canvas point at the middle of an object's clickable area.
Vec2 CentreOf(Object* o) {
  Rect r{0, 0, 0, 0};
  // The collider has priority over the widget. With neither, the rectangle stays zero and the
  // result is the object's own origin.
  if (auto* c = o->GetComponent<BoxCollider>()) r = c->LocalRect();
  else if (auto* w = o->GetComponent<Widget>()) {
    w->RefreshSize();
    r = w->LocalRect();
  }
  Vec2 local{(r.xMin + r.xMax) * 0.5f, (r.yMin + r.yMax) * 0.5f};
  // World transform of the object.
  std::vector<const Object*> chain;
  for (const Object* x = o; x; x = x->Parent()) chain.push_back(x);
  Affine2 m;
  // The chain runs from object to root, so it is walked backwards to make the root's transform the
  // outermost. Without rotation, a local x of 5 in a child at 10, under a root at 100 with scale
  // 2, gives (5 + 10) * 2 + 100 = 130.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const Object* x = *it;
    m = m * Affine2::TRS({x->localPosition.x, x->localPosition.y}, x->localRotation, {x->localScale.x, x->localScale.y});
  }
  return m.Apply(local);
}

}  // namespace

std::optional<std::vector<ScriptInput::Command>> ScriptInput::Parse(const std::string& text, std::string& error) {
  std::vector<Command> out;
  std::istringstream in(text);
  std::string line;
  int n = 0;
  auto fail = [&](const std::string& why) {
    error = "line " + std::to_string(n) + ": " + why;
    return std::nullopt;
  };
  while (std::getline(in, line)) {
    ++n;
    // Needed for "expect text", which takes the rest of the line untrimmed and would otherwise
    // compare the carriage return too.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string t = Trim(line);
    if (t.empty() || t[0] == '#') continue;
    std::vector<size_t> starts;
    std::vector<std::string> w = Words(line, &starts);
    Command c;
    c.line = n;
    // w has at least one word here, since blank lines were skipped above.
    c.op = w[0];
    double x, y;
    if (c.op == "tap") {
      if (w.size() < 2) return fail("tap needs an object path");
      // Takes the rest of the line, so a path with spaces works without quotes.
      c.args = {Trim(line.substr(starts[1]))};
    } else if (c.op == "tapat") {
      if (w.size() != 3 || !Number(w[1], x) || !Number(w[2], y)) return fail("tapat needs two numbers");
      c.args = {w[1], w[2]};
    } else if (c.op == "drag") {
      if (w.size() < 4 || !Number(w[w.size() - 2], x) || !Number(w[w.size() - 1], y))
        return fail("drag needs an object path and two numbers");
      // The last two words are the offset and everything between the command and them is the path:
      // "drag List/Row 1 0 -200" gives the path "List/Row 1" and the offset 0, -200.
      std::string path = Trim(line.substr(starts[1], starts[w.size() - 2] - starts[1]));
      c.args = {path, w[w.size() - 2], w[w.size() - 1]};
    } else if (c.op == "key") {
      if (w.size() != 2 || w[1] != "back") return fail("key knows only \"back\"");
      c.args = {w[1]};
    } else if (c.op == "wait") {
      if (w.size() != 2 || !Number(w[1], x) || x < 0) return fail("wait needs seconds");
      c.args = {w[1]};
    } else if (c.op == "waitframes") {
      if (w.size() != 2 || !Number(w[1], x) || x < 0) return fail("waitframes needs a count");
      c.args = {w[1]};
    } else if (c.op == "screenshot") {
      if (w.size() < 2) return fail("screenshot needs a file name");
      c.args = {Trim(line.substr(starts[1]))};
    } else if (c.op == "expect") {
      if (w.size() < 3) return fail("expect needs what and a value");
      if (w[1] == "scene" || w[1] == "top") {
        c.args = {w[1], Trim(line.substr(starts[2]))};
      } else if (w[1] == "text") {
        if (w.size() < 3) return fail("expect text needs an object path");
        // The object path is a single word here, so one with spaces must be quoted. With no fourth
        // word the expected text is empty, which checks for an empty label.
        std::string rest = w.size() > 3 ? line.substr(starts[3]) : std::string();
        if (!rest.empty() && rest.front() == '"' && rest.size() >= 2 && rest.back() == '"') rest = rest.substr(1, rest.size() - 2);
        c.args = {w[1], w[2], rest};
      } else {
        return fail("expect knows scene, text and top, not \"" + w[1] + "\"");
      }
    } else if (c.op == "quit") {
    } else {
      return fail("unknown command \"" + c.op + "\"");
    }
    out.push_back(std::move(c));
  }
  return out;
}

// The object outlives scene changes, so a script can continue after a tap that loads another
// scene. The commands must be in place before Start launches Co_Run.
ScriptInput* ScriptInput::Run(std::vector<Command> commands) {
  Object* o = Object::Create("ScriptInput");
  o->DontDestroyOnLoad();
  auto* s = o->AddComponent<ScriptInput>();
  s->commands_ = std::move(commands);
  return s;
}

// True means that the script was started, not that its commands succeeded; failures show up later
// in TotalFailures.
bool ScriptInput::LoadAndRun(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) {
    LogError("Cannot read the script ", file.string());
    return false;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  std::string error;
  auto cmds = Parse(ss.str(), error);
  if (!cmds) {
    LogError("Script ", file.string(), ": ", error);
    return false;
  }
  Run(std::move(*cmds));
  return true;
}

void ScriptInput::SetTopProvider(std::function<std::string()> fn) { TopProvider() = std::move(fn); }
int ScriptInput::TotalFailures() { return gTotalFailures; }

void ScriptInput::Start() { StartRoutine(Co_Run(), "Co_Run"); }

Routine ScriptInput::Co_Run() {
  auto failed = [this](const Command& c, const std::string& why) {
    ++failures_;
    ++gTotalFailures;
    LogError("Script line ", c.line, ": ", why);
  };
  for (size_t i = 0; i < commands_.size(); ++i) {
    // The copy lives in the coroutine frame and so stays valid across every co_await below.
    const Command c = commands_[i];
    if (c.op == "tap" || c.op == "tapat" || c.op == "drag") {
      Vec2 p;
      if (c.op == "tapat") {
        p = {std::strtof(c.args[0].c_str(), nullptr), std::strtof(c.args[1].c_str(), nullptr)};
        // Canvas units: 720 x 1280, origin at the centre, y up. A tap there may be meant (a
        // panel closed by a tap anywhere has its own collider), so a miss is reported, not failed.
        if (!Input::HitTest(p))
          LogWarning("Script line ", c.line, ": tapat ", c.args[0], " ", c.args[1], " hits nothing");
      } else {
        // Looked up when the command runs, so it can name an object that earlier commands brought
        // up. On failure the next command follows in the same frame.
        Object* o = Object::FindGlobal(c.args[0]);
        if (!o || !o->ActiveInHierarchy()) {
          failed(c, "no active object \"" + c.args[0] + "\"");
          continue;
        }
        p = CentreOf(o);
      }
      Input::PointerMove(p);
      Input::PointerDown(p);
      // Puts the press and the release in different frames.
      co_await NextFrame{};
      if (c.op == "drag") {
        const Vec2 d{std::strtof(c.args[1].c_str(), nullptr), std::strtof(c.args[2].c_str(), nullptr)};
        constexpr int kSteps = 10;
        // The offset is covered in ten equal steps, one per frame: for 0, -200 the pointer moves
        // 20 units down each time, and the tenth step lands exactly on p + d.
        for (int k = 1; k <= kSteps; ++k) {
          Input::PointerMove(p + d * (static_cast<float>(k) / kSteps));
          co_await NextFrame{};
        }
        p = p + d;
      }
      Input::PointerUp(p);
      co_await NextFrame{};
    } else if (c.op == "key") {
      Input::PressBackKey();
      co_await NextFrame{};
    } else if (c.op == "wait") {
      // Real time keeps a script moving while the game is paused by a zero time scale.
      co_await WaitForSecondsRealtime(std::strtod(c.args[0].c_str(), nullptr));
    } else if (c.op == "waitframes") {
      const long n = std::strtol(c.args[0].c_str(), nullptr, 10);
      for (long k = 0; k < n; ++k) co_await NextFrame{};
    } else if (c.op == "screenshot") {
      if (UISystem* ui = UISystem::Current()) ui->RequestScreenshot(c.args[0]);
      else failed(c, "no UI to take a screenshot of");
      co_await NextFrame{};
    } else if (c.op == "expect") {
      // Checks look once and do not wait, so the script must first wait long enough for the
      // expected state. Successive checks run in the same frame.
      const std::string& what = c.args[0];
      if (what == "scene") {
        const std::string now = Engine::Current().ActiveSceneName();
        if (now != c.args[1]) failed(c, "expected scene \"" + c.args[1] + "\", the scene is \"" + now + "\"");
        else LogInfo("Script line ", c.line, ": scene is ", now);
      } else if (what == "top") {
        // Calling an empty std::function would throw, so a missing provider is counted as a failed
        // command instead.
        if (!TopProvider()) {
          failed(c, "nothing reports the top of the focus stack");
        } else {
          const std::string top = TopProvider()();
          if (top != c.args[1]) failed(c, "expected \"" + c.args[1] + "\" on top, found \"" + top + "\"");
          else LogInfo("Script line ", c.line, ": top is ", top);
        }
      } else if (what == "text") {
        Object* o = Object::FindGlobal(c.args[1]);
        // A missing object and one without a label are reported alike. Unlike for a tap, the
        // object need not be active.
        Label* l = o ? o->GetComponent<Label>() : nullptr;
        if (!l) failed(c, "no label at \"" + c.args[1] + "\"");
        else if (l->text() != c.args[2]) failed(c, "expected text \"" + c.args[2] + "\", found \"" + l->text() + "\"");
        else LogInfo("Script line ", c.line, ": text matches");
      }
    } else if (c.op == "quit") {
      Engine::Current().Quit();
      // Later commands are dropped, but the summary below is still logged.
      break;
    }
  }
  finished_ = true;
  if (failures_) LogError("Script finished with ", failures_, " failed command(s)");
  else LogInfo("Script finished");
}

}  // namespace eng
