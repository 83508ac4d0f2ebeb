/*
 * Plays the story scenes: two talk panels step through a queue of rows, and a narration panel
 * types a single text. The ShowPanel functions at the end build a panel from its template; the
 * panel's Show fetches the data, waits a moment and starts typing. In the talk panels a tap
 * completes the running line or moves to the next row. When the rows run out, OnClickCheckBtn
 * closes the panel, and CB_Close hides it and runs the caller's callback. Delayed steps hold weak
 * handles and are owned by their panel, so CancelOwn can stop them.
 */
#include "lobby/StoryPanels.h"

#include <algorithm>
#include <charconv>

#include "core/GameManager.h"
#include "core/PopupLayoutTypes.h"
#include "core/PopupServices.h"
#include "data/DialogManager.h"
#include "engine/Layouts.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Tweener.h"
#include "engine/Widgets.h"
#include "lobby/LobbyPart.h"

// ---------------------------------------------------------------------------------------------
// Typewriter

eng::Label* TypewriterEffect::Target() const { return GetObject()->GetComponent<eng::Label>(); }

// Takes the label's present text as the full line, so the caller must set it first. cuts_ holds
// the byte offset at which each character ends, so that a multi-byte UTF-8 character is not split:
// "aé" is three bytes long and gives the cuts 1 and 3. An empty text has no cuts and finishes at
// once, which still runs the handlers.
void TypewriterEffect::ResetToBeginning() {
  eng::Label* l = Target();
  full_ = l ? l->text() : std::string();
  cuts_.clear();
  for (size_t i = 0; i < full_.size(); ++i) {
    const auto c = static_cast<unsigned char>(full_[i]);
    if ((c & 0xC0) == 0x80) continue;  // continuation byte
    if (i > 0) cuts_.push_back(i);
  }
  if (!full_.empty()) cuts_.push_back(full_.size());
  elapsed_ = 0;
  typing_ = true;
  Show(0);
  if (cuts_.empty()) Finish();
}

void TypewriterEffect::Show(size_t chars) {
  if (eng::Label* l = Target()) l->SetText(chars == 0 ? std::string() : full_.substr(0, cuts_[chars - 1]));
}

void TypewriterEffect::Update() {
  if (!typing_) return;
  elapsed_ += eng::Time::deltaTime();
  // At 30 characters a second, 0.5 s gives 15 characters whatever the frame rate. Reaching the
  // last one goes through Finish, which writes the full text and runs the handlers.
  const auto n = static_cast<size_t>(elapsed_ * charsPerSecond);
  if (n >= cuts_.size()) {
    Finish();
    return;
  }
  Show(n);
}

// typing_ drops before the handlers run, so they run at most once per ResetToBeginning, whether
// the text ran out or a tap cut it short. A repeated call does nothing.
void TypewriterEffect::Finish() {
  if (!typing_) return;
  typing_ = false;
  if (eng::Label* l = Target()) l->SetText(full_);
  RunFinished();
}

void TypewriterEffect::RunFinished() {
  // A handler may clear or add handlers: run the list as it was.
  auto handlers = onFinished_;
  for (auto& h : handlers)
    if (h) h();
}

// ---------------------------------------------------------------------------------------------
// Helpers

eng::Color StoryTintFromString(std::string_view s) {
  // Reads three numbers from 0 to 255: "255, 51, 0" gives 1, 0.2 and 0. A missing, non-numeric or
  // out-of-range part turns the whole tint white, and anything after a third comma is ignored.
  int parts[3] = {0, 0, 0};
  size_t pos = 0;
  for (int i = 0; i < 3; ++i) {
    const size_t end = s.find(',', pos);
    if (end == std::string_view::npos && i < 2) return {1, 1, 1, 1};
    std::string_view part = s.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
    while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
    while (!part.empty() && part.back() == ' ') part.remove_suffix(1);
    // from_chars accepts no leading spaces, hence the trimming above. It stops at the first
    // character that is no digit, so p must reach the end for 12a to be refused.
    int v = -1;
    auto [p, ec] = std::from_chars(part.data(), part.data() + part.size(), v);
    if (ec != std::errc() || p != part.data() + part.size() || v < 0 || v > 255) return {1, 1, 1, 1};
    parts[i] = v;
    pos = end == std::string_view::npos ? s.size() : end + 1;
  }
  return {parts[0] / 255.f, parts[1] / 255.f, parts[2] / 255.f, 1.f};
}

// Maps an opacity above 0 to a brightness between 0.5 and 1: 0.5 gives 0.75, and values over 1
// count as 1. The negated test also sends NaN to 0.
float StorySpeakerShade(float alpha) {
  if (!(alpha > 0)) return 0.f;
  return 0.5f + 0.5f * std::min(alpha, 1.f);
}

std::string StoryReplaceNewLine(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text.compare(i, 3, "[n]") == 0) {
      out += '\n';
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string IllustSpriteName(const std::string& name) {
  if (name.empty() || name == "none") return {};
  return "Illust_" + name;
}

// Drops the part after the last underscore, so names that differ only there share a figure: a_b_c
// looks for a_b. An underscore at the very start is kept. An empty result, as when no such layout
// exists, makes Apply fall back to the picture.
std::string IllustFigureTemplate(const std::string& name) {
  if (name.empty() || name == "none") return {};
  std::string base = name;
  if (const size_t cut = base.rfind('_'); cut != std::string::npos && cut > 0) base.resize(cut);
  const std::string path = "Spine/Character/" + base;
  return eng::Resources::Exists("layouts/" + path + ".json") ? path : std::string();
}

void TalkSpeaker::Apply(const std::string& illustName, const std::string& speakerName, const std::string& color,
                        float alpha) {
  eng::Object* group = speaker.get();
  if (!group) return;
  // A hidden side keeps its figure and figureName, so a later row with the same figure shows it
  // again without building it anew.
  if (illustName == "none") {
    group->SetActive(false);
    return;
  }
  group->SetActive(true);
  if (eng::Object* plate = namePlate.get()) plate->SetActive(speakerName != "none");
  // A row's opacity steps a speaker back (the one not talking is drawn at less than 1). Drawn
  // see-through, the figure's parts and whatever lies behind the panel (the board) would show
  // through it: it stays opaque and darkens by as much instead.
  eng::Color tint = StoryTintFromString(color);
  const float shade = StorySpeakerShade(alpha);
  tint.r *= shade;
  tint.g *= shade;
  tint.b *= shade;
  alpha = alpha > 0 ? 1.f : 0.f;
  // The partner figure when there is one (the same figure the title and the lobby show), else
  // the picture of that name.
  const std::string figurePath = figureHolder ? IllustFigureTemplate(illustName) : std::string();
  // The figure is replaced only when its path changes. The new path is recorded even if building
  // yields nothing, so the next row does not try again; the picture then stands in, since the test
  // below looks at the figure itself.
  if (figurePath != figureName) {
    if (eng::Object* old = figure.get()) old->Destroy();
    figure = {};
    figureName = figurePath;
    if (!figurePath.empty()) figure = eng::Layouts::Instantiate(figurePath, figureHolder.get());
  }
  if (eng::Sprite* s = illust.get()) {
    s->GetObject()->SetActive(!figure);
    s->SetSpriteName(IllustSpriteName(illustName));
    s->color = tint;
    s->alpha = alpha;
  }
  if (eng::Object* f = figure.get()) {
    std::vector<eng::Sprite*> parts;
    f->GetComponentsInChildren(parts, true);
    if (auto* own = f->GetComponent<eng::Sprite>()) parts.push_back(own);
    for (eng::Sprite* p : parts) {
      p->color = tint;
      p->alpha = alpha;
    }
  }
  if (eng::Label* l = name.get()) l->SetText(speakerName);
}

// ---------------------------------------------------------------------------------------------
// The common parts

namespace {

// A missing object is logged and gives an empty handle; an object without the component gives an
// empty handle with no log. Code that uses the result has to test it first.
template <class T>
eng::Weak<T> FindComp(eng::Object* root, const char* path) {
  eng::Object* o = root->Find(path);
  if (!o) {
    eng::LogWarning("Story panel ", root->Name(), ": \"", path, "\" not found");
    return {};
  }
  return eng::Weak<T>(o->GetComponent<T>());
}

eng::Weak<eng::Object> FindObj(eng::Object* root, const char* path) {
  eng::Object* o = root->Find(path);
  if (!o) eng::LogWarning("Story panel ", root->Name(), ": \"", path, "\" not found");
  return eng::Weak<eng::Object>(o);
}

void BindSpeaker(eng::Object* root, const char* side, TalkSpeaker& s) {
  const std::string base(side);
  s.speaker = FindObj(root, side);
  s.illust = FindComp<eng::Sprite>(root, (base + "/Illust").c_str());
  // The figure holder is looked up without a warning, because Apply treats its absence as a side
  // that shows pictures only.
  s.figureHolder = root->Find(base + "/Figure");
  s.namePlate = FindObj(root, (base + "/NamePlate").c_str());
  s.name = FindComp<eng::Label>(root, (base + "/NamePlate/Name").c_str());
}

void SetActive(const eng::Weak<eng::Object>& o, bool on) {
  if (eng::Object* p = o.get()) p->SetActive(on);
}

}  // namespace

void TalkPanelBase::BindCommon(const char* tapArea) {
  eng::Object* root = GetObject();
  title_space = FindObj(root, "title_space");
  Titlelabel = FindComp<eng::Label>(root, "title_space/Label");
  talk_space = FindComp<eng::Widget>(root, "talk_space");
  dialogueLabelObj = FindObj(root, "talk_space/Line");
  dialogue_Label = FindComp<eng::Label>(root, "talk_space/Line");
  if (eng::Object* line = dialogueLabelObj.get()) {
    typewriter = line->GetComponent<TypewriterEffect>();
    if (!typewriter) typewriter = line->AddComponent<TypewriterEffect>();
  }
  BtnSkip = FindObj(root, "BtnSkip");
  tapArea_ = FindObj(root, tapArea);
  BindSpeaker(root, "speaker_left", left);
  BindSpeaker(root, "speaker_right", right);
  if (eng::Label* skipLabel = FindComp<eng::Label>(root, "BtnSkip/Label").get()) skipLabel->SetText(PopupMsg("Dialog_Skip"));
}

// The order matters. The flag goes up before ResetToBeginning, because an empty line finishes
// inside that call and lowers it again. The label must hold the text by then too, since the
// typewriter reads it from there. Old handlers are cleared first, so that one line's finish runs
// one handler.
void TalkPanelBase::TypeLine(const std::string& line) {
  isTypeWriterEffecting = true;
  TypewriterEffect* tw = typewriter.get();
  if (tw) tw->SetEnabled(true);
  if (eng::Label* l = dialogue_Label.get()) l->SetText(StoryReplaceNewLine(line));
  SetActive(dialogueLabelObj, true);
  if (tw) {
    tw->ClearOnFinished();
    eng::Weak<TalkPanelBase> self(this);
    tw->AddOnFinished([self] {
      TalkPanelBase* p = self.get();
      if (!p) return;
      p->isTypeWriterEffecting = false;
      if (TypewriterEffect* t = p->typewriter.get()) t->ClearOnFinished();
    });
    tw->ResetToBeginning();
  } else {
    isTypeWriterEffecting = false;
  }
}

// Finish runs the handler from TypeLine. The clearing and the flag after it cover a typewriter
// that was not typing or is missing.
void TalkPanelBase::FinishTyping() {
  if (TypewriterEffect* tw = typewriter.get()) {
    tw->Finish();
    tw->ClearOnFinished();
  }
  isTypeWriterEffecting = false;
}

void TalkPanelBase::CancelOwn() {
  eng::Tweens::CancelOwner(this);
  CancelInvokes();
}

// ---------------------------------------------------------------------------------------------
// Stage story talk

std::function<Panel_CharacterTalk::Queue*(int)>& Panel_CharacterTalk::QueueSource() {
  // The source can be replaced at run time: while one is set it supplies the queue, otherwise
  // SettingTalkData asks DialogManager.
  static std::function<Queue*(int)> source;
  return source;
}

void Panel_CharacterTalk::Awake() {
  BindCommon("BG_Game");
  // The skip button stays hidden until the first line starts. OnBackKey takes its being active as
  // the sign that closing is allowed.
  SetActive(BtnSkip, false);
  SetActive(dialogueLabelObj, false);
  if (eng::Widget* w = talk_space.get()) w->alpha = 0;
  SetActive(title_space, false);
  UIContainer::Awake();
}

// An empty _callback leaves an earlier one in place. Without data the panel closes straight away
// by the normal path, so the caller's callback still runs.
void Panel_CharacterTalk::Show(int caseNum, std::function<void()> _callback) {
  talkcCaseNum = caseNum;
  if (_callback) callback = std::move(_callback);
  GetObject()->SetActive(true);
  ShowInit(0, true);
  if (!SettingTalkData(caseNum)) {
    OnClickCheckBtn();
    return;
  }
  SetBtnObject(BtnSkip.get());
  if (caseNum == 1 || caseNum == 2) {
    SetBtnObject(tapArea_.get());
    SetActive(BtnSkip, false);
    SetActive(tapArea_, true);
    MaxIndex = static_cast<int>(Game_Talk->size());
    GameTalk();
  }
}

bool Panel_CharacterTalk::SettingTalkData(int caseNum) {
  if (caseNum != 1 && caseNum != 2) return false;
  auto& source = QueueSource();
  if (source) Game_Talk = source(caseNum);
  else Game_Talk = DialogManager::Exists() ? DialogManager::Instance()->GetGameTalkData(caseNum) : nullptr;
  return Game_Talk != nullptr;
}

// TalkIndex is the next row to type. The first call only fills in the title and speakers; the
// delayed step types row 0 and raises the index to 1. With three rows, two more taps on finished
// lines type rows 1 and 2, and the tap after that finds the index at 3 and closes the panel.
void Panel_CharacterTalk::GameTalk() {
  if (!Game_Talk || TalkIndex >= MaxIndex || TalkIndex >= static_cast<int>(Game_Talk->size())) {
    OnClickCheckBtn();
    return;
  }
  const RowPtr<InGameMentRow> row = (*Game_Talk)[TalkIndex];
  if (eng::Label* l = Titlelabel.get()) l->SetText(row->TitleName);
  if (TalkIndex == 0 && !IsFirstClick) {
    IsFirstClick = true;
    SetActive(title_space, true);
    eng::Weak<Panel_CharacterTalk> self(this);
    eng::Tweens::DelayedCall(0.2f, [self, row] {
      Panel_CharacterTalk* p = self.get();
      if (!p) return;
      if (eng::Widget* w = p->talk_space.get()) w->alpha = 1;
      p->FadeComplete = true;
      p->TypeLine(row->Line);
      SetActive(p->BtnSkip, true);
      p->TalkIndex += 1;
    }).SetOwner(this);
  }
  left.Apply(row->IllustLeft, row->NameLeft, row->LeftColor, row->LeftAlpha);
  right.Apply(row->IllustRight, row->NameRight, row->RightColor, row->RightAlpha);
  if (!FadeComplete) return;
  TypeLine(row->Line);
  TalkIndex += 1;
}

void Panel_CharacterTalk::OnClickCheckBtn() {
  eng::Weak<Panel_CharacterTalk> self(this);
  Close([self] {
    if (Panel_CharacterTalk* p = self.get()) p->CB_Close();
  });
}

void Panel_CharacterTalk::CB_Close() {
  if (Game_Talk) Game_Talk->clear();  // the talk manager's queue is spent
  TalkIndex = 0;
  // The callback is moved to a local because no member is touched after HidePopup. It runs last,
  // so whatever it opens next comes after this panel has been hidden.
  auto cb = std::move(callback);
  callback = nullptr;
  GameManager::Instance()->HidePopup(GetObject());
  if (cb) cb();
}

void Panel_CharacterTalk::OnClick(eng::Object* o) {
  const std::string& n = o->Name();
  if (n == "BG_Game") {
    // Taps are ignored until the delayed step has started row 0; an earlier one would type that
    // row twice.
    if (!FadeComplete) return;
    PopupPlayEffect("Effect_ButtonNormal", 1.f);
    if (isTypeWriterEffecting) FinishTyping();
    else GameTalk();
  } else if (n == "BtnSkip") {
    PopupPlayEffect("Effect_ButtonCancel", 1.f);
    CancelOwn();
    OnClickCheckBtn();
  }
}

void Panel_CharacterTalk::OnBackKey() {
  eng::Object* skip = BtnSkip.get();
  if (!skip || !skip->ActiveSelf()) return;
  PopupPlayEffect("Effect_ButtonCancel", 1.f);
  CancelOwn();
  OnClickCheckBtn();
}

// ---------------------------------------------------------------------------------------------
// Narration

void Panel_Narration::Awake() {
  eng::Object* root = GetObject();
  BtnSkip = FindObj(root, "BtnSkip");
  narrTextObj = FindObj(root, "Text");
  narrLabel = FindComp<eng::Label>(root, "Text");
  BG = FindObj(root, "BG");
  if (eng::Object* t = narrTextObj.get()) {
    typewriter = t->GetComponent<TypewriterEffect>();
    if (!typewriter) typewriter = t->AddComponent<TypewriterEffect>();
    // Overrides any rate the layout has set: at 30 characters a second, 90 characters take 3 s.
    typewriter->charsPerSecond = 30.f;
  }
  if (eng::Label* skipLabel = FindComp<eng::Label>(root, "BtnSkip/Label").get()) skipLabel->SetText(PopupMsg("Dialog_Skip"));
  UIContainer::Awake();
}

void Panel_Narration::CancelOwn() {
  eng::Tweens::CancelOwner(this);
  CancelInvokes();
}

void Panel_Narration::Show(int typeNum, std::function<void()> _callBack) {
  if (_callBack) callBack = std::move(_callBack);
  gameTypeNum = typeNum;
  GetObject()->SetActive(true);
  ShowInit(0, true);
  SetActive(narrTextObj, false);
  if (TypewriterEffect* tw = typewriter.get()) tw->SetEnabled(false);
  if (eng::Label* l = narrLabel.get()) l->SetText("");
  SetBtnObject(BtnSkip.get());
  SetBtnObject(BG.get());
  SetActive(BtnSkip, false);
  if (!SettingNarr()) {
    OnClickCheckBtn();
    return;
  }
  eng::Weak<Panel_Narration> self(this);
  eng::Tweens::DelayedCall(0.2f, [self] {
    Panel_Narration* p = self.get();
    if (!p) return;
    p->ShowNarr();
    SetActive(p->BtnSkip, true);
  }).SetOwner(this);
}

// With no table or no text for this number it returns false, and Show then closes the panel at
// once, callback included.
bool Panel_Narration::SettingNarr() {
  TableReader* store = TableReader::instance;
  if (!store) return false;
  std::optional<std::string> text = store->GetNarrExist(gameTypeNum);
  if (!text) return false;
  narrStr = StoryReplaceNewLine(*text);
  return true;
}

void Panel_Narration::ShowNarr() {
  isNarrating = true;
  TypewriterEffect* tw = typewriter.get();
  if (eng::Label* l = narrLabel.get()) l->SetText(narrStr);
  SetActive(narrTextObj, true);
  if (!tw) {
    isNarrating = false;
    return;
  }
  tw->SetEnabled(true);
  tw->ClearOnFinished();
  eng::Weak<Panel_Narration> self(this);
  tw->AddOnFinished([self] {
    Panel_Narration* p = self.get();
    if (!p) return;
    p->isNarrating = false;
    // The finished text stands for 0.7 s before the panel closes itself. The timer is owned by the
    // panel, so a skip in that time can cancel it.
    eng::Tweens::DelayedCall(0.7f, [self] {
      if (Panel_Narration* q = self.get()) q->OnClickCheckBtn();
    }).SetOwner(p);
  });
  tw->ResetToBeginning();
}

void Panel_Narration::OnClickCheckBtn() {
  eng::Weak<Panel_Narration> self(this);
  Close([self] {
    if (Panel_Narration* p = self.get()) p->CB_Close();
  });
}

void Panel_Narration::CB_Close() {
  auto cb = std::move(callBack);
  callBack = nullptr;
  GameManager::Instance()->HidePopup(GetObject());
  if (cb) cb();
}

void Panel_Narration::OnClick(eng::Object* o) {
  const std::string& n = o->Name();
  if (n == "BG") {
    if (!isNarrating) return;
    // This has to come before Finish, which runs the handler that starts the 0.7 s timer.
    // Cancelling afterwards would stop that timer and leave the panel open.
    CancelOwn();
    if (TypewriterEffect* tw = typewriter.get()) {
      tw->Finish();  // its handler closes the panel 0.7 s later
      tw->ClearOnFinished();
    }
  } else if (n == "BtnSkip") {
    CancelOwn();
    // The typewriter may still be running while the panel closes; with its handler gone, it cannot
    // start a second close.
    if (TypewriterEffect* tw = typewriter.get()) tw->ClearOnFinished();
    OnClickCheckBtn();
  }
}

void Panel_Narration::OnBackKey() {
  eng::Object* skip = BtnSkip.get();
  if (!skip || !skip->ActiveSelf() || isNarrating) return;
  PopupPlayEffect("Effect_ButtonCancel", 1.f);
}

// ---------------------------------------------------------------------------------------------
// Lobby talk panel

std::function<std::shared_ptr<panel_DialogLobby::Queue>()>& panel_DialogLobby::QueueSource() {
  // There is no fallback here, unlike the stage talk: while no source is set the queue is null and
  // the panel closes as soon as it is shown.
  static std::function<std::shared_ptr<Queue>()> source;
  return source;
}

void panel_DialogLobby::Awake() {
  BindCommon("Bg");
  eng::Object* root = GetObject();
  Bg = tapArea_;
  Island = FindObj(root, "Island");
  IslandTexture = FindComp<eng::Sprite>(root, "Island");
  ship = FindObj(root, "Island/Ship");
  SetActive(BtnSkip, false);
  SetActive(dialogueLabelObj, false);
  SetActive(title_space, false);
  if (eng::Widget* w = talk_space.get()) w->alpha = 0;
  // Dark until the fade-in lights the scene.
  for (eng::Object* o : {Bg.get(), Island.get(), ship.get()})
    if (o)
      if (auto* s = o->GetComponent<eng::Sprite>()) s->color = {0, 0, 0, 1};
  UIContainer::Awake();
}

void panel_DialogLobby::Show(std::function<void()> func) {
  GetObject()->SetActive(true);
  if (func) callback = std::move(func);
  ShowInit(0, true);
  SetBtnObject(BtnSkip.get());
  SetBtnObject(Bg.get());
  SetActive(BtnSkip, false);
  if (!LobbyTalkSetting()) {
    OnClickCheckBtn();
    return;
  }
  MaxIndex = static_cast<int>(Lobby_Talk->size());
  TalkDialog();
  SetShipMotion();
}

bool panel_DialogLobby::LobbyTalkSetting() {
  auto& source = QueueSource();
  Lobby_Talk = source ? source() : nullptr;
  return Lobby_Talk != nullptr;
}

void panel_DialogLobby::TalkDialog() {
  if (!Lobby_Talk || TalkIndex >= MaxIndex || TalkIndex >= static_cast<int>(Lobby_Talk->size())) {
    OnClickCheckBtn();
    return;
  }
  const RowPtr<LobbyMentRow> row = (*Lobby_Talk)[TalkIndex];
  if (eng::Label* l = Titlelabel.get()) l->SetText(row->TitleName);
  if (TalkIndex == 0 && !IsFirstClick) {
    IsFirstClick = true;
    SetActive(title_space, true);
    eng::Weak<panel_DialogLobby> self(this);
    // The opening takes 1.2 s: 0.5 s of darkness, 0.2 s of fading in from black and 0.5 s more
    // before row 0 is typed. Both stages are owned by the panel, so CancelOwn can stop either. The
    // speakers are set at once below.
    eng::Tweens::Value(0.f, 1.f, 0.2f, [self](float v) {
      panel_DialogLobby* p = self.get();
      if (!p) return;
      for (eng::Object* o : {p->Bg.get(), p->Island.get(), p->ship.get()})
        if (o)
          if (auto* s = o->GetComponent<eng::Sprite>()) s->color = {v, v, v, 1};
    })
        .SetDelay(0.5f)
        .SetOwner(this)
        .OnComplete([self, row] {
          panel_DialogLobby* p = self.get();
          if (!p) return;
          eng::Tweens::DelayedCall(0.5f, [self, row] {
            panel_DialogLobby* q = self.get();
            if (!q) return;
            if (eng::Widget* w = q->talk_space.get()) w->alpha = 1;
            q->FadeComplete = true;
            q->TypeLine(row->Line);
            SetActive(q->BtnSkip, true);
            q->TalkIndex += 1;
          }).SetOwner(p);
        });
  }
  left.Apply(row->IllustLeft, row->NameLeft, row->LeftColor, row->LeftAlpha);
  right.Apply(row->IllustRight, row->NameRight, row->RightColor, row->RightAlpha);
  // An empty BgName keeps the picture of the row before.
  if (eng::Sprite* s = IslandTexture.get()) s->SetSpriteName(row->BgName.empty() ? s->spriteName() : row->BgName);
  if (!FadeComplete) return;
  TypeLine(row->Line);
  TalkIndex += 1;
}

void panel_DialogLobby::OnClickCheckBtn() {
  eng::Weak<panel_DialogLobby> self(this);
  Close([self] {
    if (panel_DialogLobby* p = self.get()) p->CB_Close();
  });
}

void panel_DialogLobby::CB_Close() {
  auto cb = std::move(callback);
  callback = nullptr;
  GameManager::Instance()->HidePopup(GetObject());
  if (cb) cb();
}

void panel_DialogLobby::OnClick(eng::Object* o) {
  const std::string& n = o->Name();
  if (n == "Bg" || n == "BG" || n == "back") {
    if (!FadeComplete) return;
    PopupPlayEffect("Effect_ButtonNormal", 1.f);
    if (isTypeWriterEffecting) FinishTyping();
    else TalkDialog();
  } else if (n == "BtnSkip" || n == "BtnClose" || n == "Skip") {
    PopupPlayEffect("Effect_ButtonCancel", 1.f);
    CancelOwn();
    OnClickCheckBtn();
  }
}

void panel_DialogLobby::OnBackKey() {
  eng::Object* skip = BtnSkip.get();
  if (!skip || !skip->ActiveSelf()) return;
  CancelOwn();
  OnClickCheckBtn();
}

void panel_DialogLobby::SetShipMotion() {
  eng::Object* s = ship.get();
  if (!s) return;
  auto* tween = s->GetComponent<eng::TweenPosition>();
  if (!tween) return;
  eng::Weak<panel_DialogLobby> self(this);
  // Cleared first, because with two handlers each finish would turn the ship round twice and so
  // leave its course unchanged.
  tween->ClearOnFinished();
  tween->AddOnFinished([self] {
    panel_DialogLobby* p = self.get();
    if (!p) return;
    eng::Object* sh = p->ship.get();
    auto* t = sh ? sh->GetComponent<eng::TweenPosition>() : nullptr;
    if (!t) return;
    p->shipDirForward = !p->shipDirForward;
    // The sign of the x scale mirrors the ship to match its course, and abs keeps its size: a
    // scale of 1.2 becomes -1.2 on the way back and 1.2 again after that.
    sh->localScale.x = p->shipDirForward ? std::abs(sh->localScale.x) : -std::abs(sh->localScale.x);
    t->Play(p->shipDirForward);
  });
}

// ---------------------------------------------------------------------------------------------
// Show operations and layout types

namespace {
template <class T>
void RegisterPanel(const char* name, bool mainScreen = false) {
  eng::Layouts::RegisterComponent(name, [mainScreen](eng::Object& obj, const nlohmann::json&, eng::LayoutContext&) {
    T* c = obj.AddComponent<T>();
    c->mbMainScreen = mainScreen;
    return static_cast<eng::Component*>(c);
  });
}
}  // namespace

// The ShowPanel functions call this before building their template, so the names are registered by
// the time a layout asks for them. The flag makes later calls return at once.
void EnsureStoryPanelLayoutTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  EnsurePopupLayoutTypes();
  RegisterPanel<Panel_CharacterTalk>("Panel_CharacterTalk");
  RegisterPanel<Panel_Narration>("Panel_Narration");
  RegisterPanel<panel_DialogLobby>("panel_DialogLobby");
  eng::Layouts::RegisterComponent("TypewriterEffect", [](eng::Object& obj, const nlohmann::json& j, eng::LayoutContext&) {
    auto* t = obj.AddComponent<TypewriterEffect>();
    eng::Layouts::Read(j, "charsPerSecond", t->charsPerSecond);
    return static_cast<eng::Component*>(t);
  });
}

Panel_CharacterTalk* LobbyPart::ShowPanel_CharacterTalk(int caseNum, Callback callback) {
  EnsureStoryPanelLayoutTypes();
  // Valid only when this object is a GameManager; on any other LobbyPart the cast would be
  // undefined behaviour.
  auto& gm = static_cast<GameManager&>(*this);
  // The lambda captures by reference, so it must have run before this function returns. The panel
  // gets a copy of the callback, which leaves this one usable for the case below.
  Panel_CharacterTalk* p = gm.ShowFromTemplate<Panel_CharacterTalk>(
      PopupTemplate::Panel_CharacterTalk, ShowOrder::PushThenShow,
      [&](Panel_CharacterTalk& panel) { panel.Show(caseNum, callback); });
  if (!p && callback) callback();  // nothing to show: the caller's chain goes on
  return p;
}

Panel_Narration* LobbyPart::ShowPanel_Narr(int typeNum, Callback callback) {
  EnsureStoryPanelLayoutTypes();
  auto& gm = static_cast<GameManager&>(*this);
  Panel_Narration* p = gm.ShowFromTemplate<Panel_Narration>(
      PopupTemplate::Panel_Narr, ShowOrder::PushThenShow, [&](Panel_Narration& panel) { panel.Show(typeNum, callback); });
  // Runs only when no panel came back. A panel that lacks its text runs the callback itself
  // through CB_Close, so calling it here as well would run it twice.
  if (!p && callback) callback();
  return p;
}

panel_DialogLobby* LobbyPart::ShowPanel_Dialog(Callback callback) {
  EnsureStoryPanelLayoutTypes();
  auto& gm = static_cast<GameManager&>(*this);
  panel_DialogLobby* p = gm.ShowFromTemplate<panel_DialogLobby>(
      PopupTemplate::Panel_Dialog, ShowOrder::PushThenShow, [&](panel_DialogLobby& panel) { panel.Show(callback); });
  if (!p && callback) callback();
  return p;
}
