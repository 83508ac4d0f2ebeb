#pragma once
// The story panels: the stage story talk (Panel_CharacterTalk), the narration (Panel_Narration),
// the lobby talk panel (panel_DialogLobby) and the typewriter that types their lines.
//
// Each panel is a full-screen popup made from its layout template; it finds its parts by name
// when it is created. A skip ends only what the panel itself started (its own tweens and
// delayed calls); the rest of the game keeps running.
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/UIContainer.h"
#include "data/TableReader.h"
#include "engine/Tween.h"

namespace eng {
class Label;
class Sprite;
class Widget;
}  // namespace eng

// Types a label's text out one character at a time (UTF-8 aware, markup-free texts).
class TypewriterEffect : public eng::Component {
 public:
  float charsPerSecond = 38.f;
  // Takes the label's current text as the full line and types it from the start.
  void ResetToBeginning();
  // Shows the whole line at once and runs the finish handlers.
  void Finish();
  bool IsTyping() const { return typing_; }
  void AddOnFinished(std::function<void()> fn) { onFinished_.push_back(std::move(fn)); }
  void ClearOnFinished() { onFinished_.clear(); }
  size_t OnFinishedCount() const { return onFinished_.size(); }
  void Update() override;

 private:
  void Show(size_t chars);
  void RunFinished();
  eng::Label* Target() const;
  std::string full_;
  std::vector<size_t> cuts_;  // byte offset after each character
  double elapsed_ = 0;
  bool typing_ = false;
  std::vector<std::function<void()>> onFinished_;
};

// A row's tint: "r,g,b" with three whole numbers from 0 to 255; anything else is white.
eng::Color StoryTintFromString(std::string_view colorString);
// How bright a speaker is drawn for a row's opacity: 1 at full opacity, down to 0.5 just above 0,
// 0 (not drawn) at 0. Speakers are always drawn opaque.
float StorySpeakerShade(float alpha);
// "[n]" to line breaks.
std::string StoryReplaceNewLine(std::string_view text);
// The sprite that stands for a picture name of the talk tables ("Corwin_01" -> "Illust_Corwin_01").
std::string IllustSpriteName(const std::string& name);
// The partner figure template of a picture name ("Corwin_01" -> "Spine/Character/Corwin"), or ""
// when there is no such figure.
std::string IllustFigureTemplate(const std::string& name);

// One speaker side of a talk panel, found by name under the panel.
struct TalkSpeaker {
  eng::Weak<eng::Object> speaker;    // the group
  eng::Weak<eng::Sprite> illust;     // the picture when there is no figure of that name
  eng::Weak<eng::Object> figureHolder;  // where the partner figure of the picture stands
  eng::Weak<eng::Object> figure;        // the figure shown, if any
  std::string figureName;
  eng::Weak<eng::Object> namePlate;  // the plate
  eng::Weak<eng::Label> name;        // the name label
  // Shows a row's side: picture "none" hides the side, name "none" hides the plate.
  void Apply(const std::string& illustName, const std::string& speakerName, const std::string& color, float alpha);
};

// The common parts of the talk panels.
class TalkPanelBase : public UIContainer {
 public:
  eng::Weak<eng::Object> title_space;
  eng::Weak<eng::Label> Titlelabel;
  eng::Weak<eng::Widget> talk_space;
  eng::Weak<eng::Object> dialogueLabelObj;
  eng::Weak<eng::Label> dialogue_Label;
  eng::Weak<TypewriterEffect> typewriter;
  eng::Weak<eng::Object> BtnSkip;
  TalkSpeaker left, right;
  int TalkIndex = 0;
  int MaxIndex = 0;
  bool isTypeWriterEffecting = false;
  bool IsFirstClick = false;
  bool FadeComplete = false;

 protected:
  // Finds the common parts; `tapArea` is the name of the full-screen tap object.
  void BindCommon(const char* tapArea);
  // Types `line` into the line label.
  void TypeLine(const std::string& line);
  // Finishes the line being typed at once.
  void FinishTyping();
  // Cancels what this panel started (its tweens and delayed calls), nothing else.
  void CancelOwn();
  eng::Weak<eng::Object> tapArea_;
};

// The stage story talk: case 1 before the mission, case 2 before the finale.
class Panel_CharacterTalk : public TalkPanelBase {
 public:
  using Queue = std::deque<RowPtr<InGameMentRow>>;
  // Where the panel takes the queue of a case from (null: no queue). Unset, it is the talk
  // manager's own queue (DialogManager.GetGameTalkData); tests set their own.
  static std::function<Queue*(int caseNum)>& QueueSource();

  int talkcCaseNum = 0;
  Queue* Game_Talk = nullptr;  // the talk manager's queue, read by position
  std::function<void()> callback;

  void Awake() override;
  void Show(int caseNum, std::function<void()> _callback);
  bool SettingTalkData(int caseNum);
  void GameTalk();
  void OnClickCheckBtn();
  void CB_Close();
  void OnClick(eng::Object* o) override;
  void OnBackKey() override;
};

// The narration: types one text and closes 0.7 s after it is complete.
class Panel_Narration : public UIContainer {
 public:
  eng::Weak<eng::Object> BtnSkip;
  eng::Weak<eng::Object> narrTextObj;
  eng::Weak<eng::Label> narrLabel;
  eng::Weak<TypewriterEffect> typewriter;
  eng::Weak<eng::Object> BG;
  std::string narrStr;
  bool isNarrating = false;
  std::function<void()> callBack;
  int gameTypeNum = 0;

  void Awake() override;
  void Show(int typeNum, std::function<void()> _callBack);
  bool SettingNarr();
  void ShowNarr();
  void OnClickCheckBtn();
  void CB_Close();
  void OnClick(eng::Object* o) override;
  void OnBackKey() override;

 private:
  void CancelOwn();
};

// The lobby talk panel: the lobby story queue over the island background.
class panel_DialogLobby : public TalkPanelBase {
 public:
  using Queue = std::vector<RowPtr<LobbyMentRow>>;
  // The lobby story queue to play; set by the lobby talk before the panel is shown.
  static std::function<std::shared_ptr<Queue>()>& QueueSource();

  eng::Weak<eng::Object> Bg;
  eng::Weak<eng::Object> Island;
  eng::Weak<eng::Sprite> IslandTexture;
  eng::Weak<eng::Object> ship;
  bool shipDirForward = true;
  std::shared_ptr<Queue> Lobby_Talk;
  std::function<void()> callback;

  void Awake() override;
  void Show(std::function<void()> func);
  bool LobbyTalkSetting();
  void TalkDialog();
  void OnClickCheckBtn();
  void CB_Close();
  void OnClick(eng::Object* o) override;
  void OnBackKey() override;
  void SetShipMotion();
};

// Registers the layout types of the panels ("Panel_CharacterTalk", "Panel_Narration",
// "panel_DialogLobby", "TypewriterEffect"). Runs once.
void EnsureStoryPanelLayoutTypes();
