/*
 * Runs the lobby screen from set-up to taps. Awake finds or builds the layout, hands the talk
 * boxes to the talk component, hooks the talk into the dialog code and starts the entry sequence;
 * Start then registers the buttons and fills in the badges, and does neither if Awake did not
 * finish its set-up. A tap is offered to the chapter and stage list first, then matched by object
 * name. The start and stage list buttons first move the chapter on if its last stage is cleared,
 * then play that chapter's opening talk if it has not been seen, and only then open their popup or
 * list. Coins, chapter and flags live in GameManager, so the labels are rewritten from there.
 * Callbacks that may outlive the screen hold it weakly.
 */
#include "lobby/LobbyUI.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/EncryptedPlayerPrefs.h"
#include "core/GameManager.h"
#include "core/PopupServices.h"
#include "data/DialogManager.h"
#include "data/TableReader.h"
#include "lobby/CoinShopPopupUI.h"
#include "lobby/DailyPopups.h"
#include "lobby/DropDownMenuUI.h"
#include "lobby/RoulettePopup.h"
#include "lobby/StarPuzzlePopup.h"
#include "services/AdmobManager.h"
#include "engine/Layouts.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Random.h"
#include "engine/Tweener.h"
#include "engine/Widgets.h"
#include "lobby/LobbyGlue.h"
#include "lobby/LobbyScrollView.h"
#include "lobby/LobbyTalk.h"
#include "lobby/StoryPanels.h"
#include "platform/Clock.h"

namespace {

// A wrong path is logged and gives an empty handle, and so, without a log line, does an object
// that lacks the component. The screen therefore still opens with a part missing, provided that
// users of these handles test them first, as Show and SetText do.
template <class T>
eng::Weak<T> Part(eng::Object* root, const char* path) {
  eng::Object* o = root->Find(path);
  if (!o) {
    eng::LogWarning("Lobby: \"", path, "\" not found");
    return {};
  }
  return eng::Weak<T>(o->GetComponent<T>());
}

eng::Weak<eng::Object> PartObj(eng::Object* root, const char* path) {
  eng::Object* o = root->Find(path);
  if (!o) eng::LogWarning("Lobby: \"", path, "\" not found");
  return eng::Weak<eng::Object>(o);
}

void Show(const eng::Weak<eng::Object>& o, bool on) {
  if (eng::Object* p = o.get()) p->SetActive(on);
}

void SetText(const eng::Weak<eng::Label>& l, const std::string& text) {
  if (eng::Label* p = l.get()) p->SetText(text);
}

// The screen's template with its root's components left out (they are on this object already).
nlohmann::json ScreenTemplateWithoutRoot() {
  std::optional<std::string> text = eng::Resources::LoadText("layouts/Prefabs/UI/Lobby/LobbyUI.json");
  if (!text) return nlohmann::json::object();
  // With exceptions turned off, bad JSON gives a discarded value instead of throwing. That value
  // is not an object, so the next check turns it into an empty template.
  nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
  if (!j.is_object()) return nlohmann::json::object();
  j.erase("components");
  return j;
}

// Save key of the "opening talk seen" flag, one per chapter: chapter 3 gives
// "Chapter_StartTalk_3". Changing the text would make players see old talks again.
std::string ChapterTalkKey(int chapter) { return "Chapter_StartTalk_" + std::to_string(chapter); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Set-up

void LobbyUI::Awake() {
  mbMainScreen = true;
  GameManager* gm = GameManager::Instance();
  // When the application has not been started yet, this only starts it and leaves isinit false.
  // Start reads that flag and skips its own set-up too.
  if (!gm->mbApplicationStart) {
    gm->ApplicationStart();
    UIContainer::Awake();
    return;
  }
  if (isinit) return;
  EnsureStoryPanelLayoutTypes();
  EnsureLobbyLayoutTypes();
  eng::Object* root = GetObject();
  // The template's root components are dropped when the parts are made in code, so the panel has
  // to be added here.
  if (!root->GetComponent<eng::Panel>()) root->AddComponent<eng::Panel>();
  if (root->ChildCount() == 0) {
    // Made in code: take the parts of the screen's template.
    if (eng::Object* made = eng::Layouts::InstantiateJson(ScreenTemplateWithoutRoot(), root, "Prefabs/UI/Lobby/LobbyUI")) {
      while (made->ChildCount() > 0) made->Child(0)->SetParent(root);
      // The loop above takes child 0 until none is left, because each move shortens the list. What
      // remains is the empty template root, which is no longer needed.
      made->Destroy();
    }
  }

  // The lookups must come after the children are in place. Paths are relative to the screen's
  // object, so renaming or moving a part in the layout means changing its path here as well.
  mListObj = PartObj(root, "ScrollList");
  msStageBtn = Part<eng::Label>(root, "Bottom/Btn_Start/Caption");
  msHome = Part<eng::Label>(root, "Top/Title/Label");
  msShop = Part<eng::Label>(root, "RightColumn/store/Label");
  RouletteBtnLabel = Part<eng::Label>(root, "LeftColumn/RouletteBtn/Label");
  RullNewIcon = PartObj(root, "LeftColumn/RouletteBtn/New");
  RullADIcon = PartObj(root, "LeftColumn/RouletteBtn/AD");
  ADNewIcon_ADLobby = PartObj(root, "RightColumn/AD_Btn/Badge");
  ADLobbyLabel = Part<eng::Label>(root, "RightColumn/AD_Btn/Badge/Label");
  starBoxNewIcon = PartObj(root, "LeftColumn/starPuzzle/New");
  startBoxLabel = Part<eng::Label>(root, "LeftColumn/starPuzzle/Count");
  stageStartBtn = PartObj(root, "Bottom/Btn_Start");
  stageListBtn = PartObj(root, "Bottom/StageListBtn");
  nowStageLabel = Part<eng::Label>(root, "Bottom/Btn_Start/Label");
  sCoin = Part<eng::Label>(root, "Top/Gold/Count");
  LeftTalkBox = PartObj(root, "LeftTalkBox");
  RightTalkBox = PartObj(root, "RightTalkBox");
  timeEventBtn = PartObj(root, "LeftColumn/HappyHourBtn");
  timeEventBell = PartObj(root, "LeftColumn/HappyHourBtn/Bell");
  extraNewIcon = PartObj(root, "RightColumn/extraList/New");
  extraLockIcon = PartObj(root, "RightColumn/extraList/Lock");
  DailyMissionNewIcon = PartObj(root, "LeftColumn/DailyMission/New");
  mentLabel = PartObj(root, "RightColumn/Ment");
  shipObj = PartObj(root, "Ship");
  UITimeLabelText = Part<eng::Label>(root, "Top/Flower/Time");
  UIAddMissionLabelText = Part<eng::Label>(root, "Top/Flower/Count");

  LobbyTalk* talk = root->GetComponent<LobbyTalk>();
  if (!talk) talk = root->AddComponent<LobbyTalk>();
  talk->LeftTalkBox = LeftTalkBox;
  talk->RightTalkBox = RightTalkBox;
  for (eng::Object* box : {LeftTalkBox.get(), RightTalkBox.get()}) {
    // Boxes that already carry the component keep their own settings; only a bare box is given one
    // and wired to its label and itself.
    if (!box || box->GetComponent<DailyDialogTweenReset>()) continue;
    auto* reset = box->AddComponent<DailyDialogTweenReset>();
    reset->ChildLabel = box->Find("Label");
    reset->ChildTexture = box;
  }
  if (mListObj) {
    if (auto* list = mListObj->GetComponent<Lobby_ScrollView>()) {
      // The list keeps this callback, so it holds the lobby weakly and does nothing once the lobby
      // is gone.
      eng::Weak<LobbyUI> self(this);
      list->registerButton = [self](eng::Object* o, bool drag) {
        if (LobbyUI* l = self.get()) {
          if (drag) l->SetBtnObjectDrag(o);
          l->SetBtnObject(o);
        }
      };
      list->Bind();
    }
    // The lists' ways out step aside while a popup (a stage's start popup) stands over them.
    for (const char* p : {"ChapterListView/BtnClose", "StageList/Popup/BtnClose", "StageList/Popup/BtnPrev"})
      SetCloseButton(mListObj->Find(p));
  }
  // These two hooks are static and outlast the screen. They capture nothing and look up the
  // current lobby talk at each call, so outside the lobby the greeting reports that it is over and
  // the panel gets a null queue.
  DialogManager::sLobbyTalker = [](TalkSituation sit, int cNum) {
    LobbyTalk* t = LobbyTalk::Current();
    return t && t->CheckTalker(sit, cNum);
  };
  panel_DialogLobby::QueueSource() = [] {
    LobbyTalk* t = LobbyTalk::Current();
    return t ? t->GetLobbyTalkData() : nullptr;
  };

  gm->InitLobby();
  gm->mLobbyUI = this;
  // The focus stack is emptied before the lobby is pushed, so that the lobby is its bottom entry
  // and nothing from an earlier screen stays under it.
  gm->ClearUIFocusStack();
  gm->PushUIFocus(root);

  Show(mentLabel, false);
  Show(LeftTalkBox, false);
  Show(RightTalkBox, false);
  // The talk lists are reset and then set for the current game type before any of the entry steps
  // below can open the dialog panel, which reads its queue from this component.
  talk->ResetLobbyDialogData();
  talk->SettingLobbyMent(static_cast<int>(gm->nowGameType));

  // isDialog is kept in GameManager, so it is still set when the lobby is entered again, and the
  // entry steps then run at once. On the first pass a new player gets the narration, then the
  // story dialog, and the entry steps after both.
  if (gm->isDialog) {
    OnclickDialog();
  } else {
    gm->isDialog = true;
    if (gm->GetFirstAccess() == 1) {
      eng::Weak<LobbyUI> self(this);
      gm->ShowPanel_Narr(static_cast<int>(gm->nowGameType), [self] {
        // The lobby may have been closed during the narration; in that case the dialog is not
        // opened either.
        if (!self) return;
        GameManager::Instance()->ShowPanel_Dialog([self] {
          if (LobbyUI* l = self.get()) l->OnclickDialog();
        });
      });
    } else {
      OnclickDialog();
    }
  }
  // Set last, so that Start runs its part only after the whole set-up above is done.
  isinit = true;
  UIContainer::Awake();
}

void LobbyUI::Start() {
  GameManager* gm = GameManager::Instance();
  if (!isinit) {
    UIContainer::Start();
    return;
  }
  // Every button of the screen; the list's own buttons were registered when it was bound.
  for (size_t c = 0; c < GetObject()->ChildCount(); ++c)
    if (eng::Object* ch = GetObject()->Child(c); ch != mListObj.get()) {
      // A direct child is registered only if it has a collider of its own; SetChildBtn then deals
      // with what is below it. The list is left out because Bind has already registered its
      // buttons.
      if (ch->GetComponent<eng::BoxCollider>()) SetBtnObject(ch);
      SetChildBtn(ch);
    }
  LobbyPlayMusic();
  UIContainer::Start();
  Localizing_Funtion();
  RoulletteSetting_Lobby();
  LobbyADSetting_Lobby();
  SetText(sCoin, std::to_string(gm->GetiCoin()));
  SettingTimeEventIcon(LobbyTimeEventOn());
  // The badge means a reward is waiting: the day's mission is cleared and its reward has not been
  // taken yet.
  Show(DailyMissionNewIcon, gm->GetToDayMissionClear() && !gm->GetToDayMissionGetReward());
  CheckExtraStageReward();
  DisableExtraLockIcon();
  SetShipMotion();
}

// Looked up on each call and null when the list object or its component is missing, so callers
// have to test the result.
Lobby_ScrollView* LobbyUI::ScrollView() const {
  eng::Object* o = mListObj.get();
  return o ? o->GetComponent<Lobby_ScrollView>() : nullptr;
}

LobbyTalk* LobbyUI::Talk() const { return GetObject()->GetComponent<LobbyTalk>(); }

// ---------------------------------------------------------------------------------------------
// The entry sequence

void LobbyUI::OnclickDialog() {
  GameManager::Instance()->isDialog = true;
  UpdateText();
  ChangeIslandImg();
  // The running wait is stopped first, so that calling this twice leads to one attendance check
  // and not two.
  StopRoutine("Co_DailyReward");
  StartRoutine(Co_DailyReward(), "Co_DailyReward");
}

eng::Routine LobbyUI::Co_DailyReward() {
  // Lets a running item effect finish first: the attendance check comes after about 1.6 seconds in
  // that case and after 0.1 seconds otherwise.
  if (isPlayingItemEffect) co_await eng::WaitForSeconds(1.5);
  co_await eng::WaitForSeconds(0.1);
  LobbyCheckAttend();
}

void LobbyUI::StartLobbyDialog() {
  if (LobbyTalk* t = Talk()) t->StartLobby();
}

// ---------------------------------------------------------------------------------------------
// Clicks

void LobbyUI::OnClick(eng::Object* o) {
  // Taps are dropped while the curtain is loading or an item effect plays, so no popup can be
  // opened in the middle of either.
  if (LobbyCurtainLoading() || isPlayingItemEffect) return;
  // The list goes first, and a tap it handles ends here. Its buttons therefore win over a lobby
  // button of the same name.
  if (Lobby_ScrollView* list = ScrollView(); list && list->HandleClick(o)) return;
  const std::string& n = o->Name();
  GameManager* gm = GameManager::Instance();
  auto normal = [] { PopupPlayEffect("Effect_ButtonNormal", 1.f); };
  if (n == "Btn_Start") {
    // No click sound here, because OnStartButton plays it itself.
    OnStartButton();
  } else if (n == "StageListBtn") {
    normal();
    OnStageListButton();
  } else if (n == "AD_Btn") {
    if (gm->GetLobbyBtn_AD() == 0) return;  // counting down: not even a sound
    normal();
    eng::Weak<LobbyUI> self(this);
    gm->ShowMsgPopup(MsgPopupType::OKCancel, PopupMsg("Popup_Msg_AD_Center"), [self] {
      // The coin advert; its reward reaches the lobby only while the lobby is still there.
      if (AdmobManager* ads = AdmobManager::Instance())
        ads->ShowRewardAD([self] {
          if (LobbyUI* lobby = self.get()) lobby->AddGoldAfterADs();
        });
    }, {}, true);
  } else if (n == "DeleteBtn") {
    // The cloud save's delete cannot be undone: it asks first.
    normal();
    gm->ShowMsgPopup(MsgPopupType::OKCancel, PopupMsg("Popup_Msg_CloudDelete"), [] {
      GameManager::Instance()->DeleteCloudData();
    });
  } else if (n == "extraList") {
    normal();
    // The extra stages open with chapter 4. Before that a tap only shows the hint; the limit must
    // agree with DisableExtraLockIcon, which removes the lock from the same chapter on.
    if (gm->GetInt_ChapterNumber() < 4) {
      if (eng::Object* m = mentLabel.get()) {
        m->SetActive(true);
        if (auto* t = m->GetComponent<eng::TweenAlpha>()) {
          t->ResetToBeginning();
          t->PlayForward();
        }
        // A hint, not a panel: it goes away by itself (a new tap starts its time again).
        CancelInvoke(mentHideCall);
        CancelInvoke(mentOffCall);
        eng::Weak<eng::Object> hint(m);
        mentHideCall = Invoke(kMentShowSeconds, [hint] {
          if (eng::Object* h = hint.get())
            if (auto* t = h->GetComponent<eng::TweenAlpha>()) t->PlayReverse();
        }, true);
        // The object is switched off only when the fade-out has run. With a fade of 0.5 seconds
        // the hint starts to fade at 2.5 and is switched off at 3.0 seconds; without a tween it
        // goes at 2.5.
        const float fade = m->GetComponent<eng::TweenAlpha>() ? m->GetComponent<eng::TweenAlpha>()->duration : 0.f;
        mentOffCall = Invoke(kMentShowSeconds + fade, [hint] {
          if (eng::Object* h = hint.get()) h->SetActive(false);
        }, true);
      }
    } else {
      gm->ShowPanel_ExtraList();
    }
  } else if (n == "flower_add") {
    normal();
    gm->ShowAdmissionBuyPopup(nullptr);
  } else if (n == "AddMissionClose") {
    PopupPlayEffect("Effect_ButtonCancel", 1.f);
    Show(mAdmissionAdd, true);
  } else if (n == "player_right") {
    LobbyPlayVoice("Voice_Silver_Touch_" + std::to_string(eng::Random::Presentation().Range(1, 7)));
  } else if (n == "player_left") {
    LobbyPlayVoice("Voice_Corwin_Touch_1");
  } else if (n == "Music" || n == "Recollection") {
    LobbyPlayVoice("Voice_Btn_Lock_CommingSoon");
  } else if (n == "BtnOption") {
    normal();
    gm->ShowOptionPopup();
  } else if (n == "Btn_ScrollClose" || n == "Gold_Icon" || n == "FaceBook_Btn") {
    // nothing
  } else if (n == "Arrow") {
    normal();
    if (eng::Object* m = GetObject()->Find("Top/DropDownList"))
      if (auto* menu = m->GetComponent<DropDownMenuUI>()) menu->isPlayDown ? menu->PlayUp() : menu->PlayDown();
  } else if (n == "RouletteBtn") {
    normal();
    lobbydaily::ShowRoulettePopup();
  } else if (n == "DailyMission") {
    normal();
    lobbydaily::ShowDailyMissionPopup();
  } else if (n == "HappyHourBtn") {
    normal();
    lobbydaily::ShowDailyTimeEventPopup();
  } else if (n == "starPuzzle") {
    normal();
    lobbybox::ShowPuzzlePopup();
  } else if (n == "gold_add" || n == "store" || n == "BtnPlus") {
    normal();
    lobbyshop::ShowCoinShopPopup(0, -1, 0);
  } else {
    // The lives, ranking and games-service buttons: their screens come with their own
    // features.
    normal();
  }
}

void LobbyUI::OnDrag(eng::Object* o, eng::Vec2 delta) {
  // The list is dragged sideways only, so the vertical part of the movement is dropped.
  if (Lobby_ScrollView* list = ScrollView()) list->HandleDrag(o, delta.x);
}

void LobbyUI::OnDragEnd(eng::Object* o) {
  if (Lobby_ScrollView* list = ScrollView()) list->HandleDragEnd(o);
}

void LobbyUI::OnStartButton() {
  PopupPlayEffect("Effect_ButtonNormal", 1.f);
  if (LobbyTalk* t = Talk()) {
    // The greeting and its waiting routines are stopped before anything opens, so that they do not
    // go on talking under the popup or the story panel.
    t->ResetWaitTime();
    t->StopWaitDialog();
  }
  GameManager* gm = GameManager::Instance();
  if (gm->GetFirstAccess() == 1) gm->SetFirstAccess(0);
  if (gm->GetFirstLobby() == 1) gm->SetFirstLobby(0);
  // Has to run before the opening talk is looked up: if the player has just cleared a chapter's
  // last stage, the talk to play is that of the new chapter.
  CheckChapterState();
  // When a talk plays, its end callback opens the start popup, so nothing more is done here and
  // the start button stays visible.
  if (PlayChapterOpeningTalk()) return;
  // Paired with the true below: the popup's close callback shows the button again. Hiding it
  // without that callback would leave the lobby with no start button.
  HideStartStageBtn();
  OpenNextStartPopup(true);
}

void LobbyUI::OnStageListButton() {
  CheckChapterState();
  // A due talk takes the place of the list: it ends in the start popup, and the chapter list comes
  // on a later tap.
  if (PlayChapterOpeningTalk()) return;
  if (Lobby_ScrollView* list = ScrollView()) list->Show_ChapterList();
}

bool LobbyUI::PlayChapterOpeningTalk() {
  GameManager* gm = GameManager::Instance();
  const int chapter = gm->GetInt_ChapterNumber();
  // No talk once all chapters are finished, or if this chapter's talk has already been seen to its
  // end.
  if (gm->GetInt_IsEpAllEnd() == 1 || EncryptedPlayerPrefs::GetInt(ChapterTalkKey(chapter), 0) != 0) return false;
  // Refreshes the story queue first, since the panel opened below takes its lines from it and the
  // chapter may just have changed.
  if (LobbyTalk* t = Talk()) t->SettingLobbyMent(static_cast<int>(gm->nowGameType));
  eng::Weak<LobbyUI> self(this);
  gm->ShowPanel_Dialog([self, chapter] {
    // The flag is saved when the talk ends, not when it starts, so a talk cut off by leaving the
    // game plays again. It is saved before the check on the lobby, so it also counts if the lobby
    // has gone by then.
    EncryptedPlayerPrefs::SetInt(ChapterTalkKey(chapter), 1);
    LobbyUI* l = self.get();
    if (!l) return;
    l->ChangeIslandImg();
    // Chapter 4 is where the extra stages open, so their unlock notice comes between the talk and
    // the start popup.
    if (chapter == 4) l->StartRoutine(l->Co_ExtraStageOpen(), "Co_ExtraStageOpen");
    else l->OpenNextStartPopup(false);
  });
  return true;
}

eng::Routine LobbyUI::Co_ExtraStageOpen() {
  // The unlock notice of the extra stages; the lock badge goes after it.
  GameManager::Instance()->ShowPanel_UnlockExtraStage(1);
  // Gives the unlock notice its time before the lock badge goes and the start popup opens.
  co_await eng::WaitForSeconds(2.5);
  Show(extraLockIcon, false);
  OpenNextStartPopup(false);
}

void LobbyUI::OpenNextStartPopup(bool withCallback) {
  eng::Weak<LobbyUI> self(this);
  std::function<void()> onClose;
  if (withCallback)
    onClose = [self] {
      if (LobbyUI* l = self.get()) l->ShowStartStageBtn();
    };
  // Without withCallback the popup gets an empty function. That suits the callers that did not
  // hide the start button.
  LobbyOpenStartPopup(NextStageNumber(), std::move(onClose));
}

int LobbyUI::NextStageNumber() {
  GameManager* gm = GameManager::Instance();
  const int cleared = gm->GetiClearLevel();
  // With 100 stages, 42 cleared gives 43, and 100 cleared gives 100 again, so the number never
  // passes the last stage.
  return cleared < gm->miMaxStageNo ? cleared + 1 : gm->miMaxStageNo;
}

void LobbyUI::OnBackKey() {
  // A false result means the list used the key itself, for instance to close one of its views, so
  // the exit popup stays away.
  if (Lobby_ScrollView* list = ScrollView(); list && !list->OnBackKey_LobbyScrollView()) return;
  PopupPlayEffect("Effect_ButtonNormal", 1.f);
  GameManager::Instance()->ShowExitPopup([] { GameManager::Instance()->OnApplicationEnd(); });
}

// ---------------------------------------------------------------------------------------------
// Chapters

void LobbyUI::CheckChapterState() {
  GameManager* gm = GameManager::Instance();
  TableReader* store = TableReader::instance;
  if (!store) return;
  int c = gm->GetInt_ChapterNumber();
  const int n = store->allChapterCnt;
  // All chapters were finished earlier. If the table now has more, for instance 6 while the player
  // stands at 5, the flag is cleared and chapter 6 begins; otherwise nothing changes.
  if (gm->GetInt_IsEpAllEnd() == 1) {
    if (c < n) {
      gm->SetInt_IsEpAllEnd(0);
      gm->SetInt_ChapterNumber(c + 1);
      Localizing_Funtion();
      ChangeIslandImg();
    }
    return;
  }
  auto it = store->ChapterStructDic.find(c);
  if (it == store->ChapterStructDic.end()) {
    eng::LogWarning("Lobby: chapter ", c, " is not in the chapter table");
    return;
  }
  // The chapter moves on only when the highest cleared stage is exactly its last one. If chapter 2
  // ends at stage 40, 39 cleared changes nothing and 40 leads to chapter 3. One call moves at most
  // one chapter.
  if (gm->GetiClearLevel() != it->second.ch_EndNum) return;
  // There is no chapter after the last, so the finished flag is set and the number stays. That
  // flag also stops further opening talks.
  if (c == n) {
    if (gm->GetInt_IsEpAllEnd() == 0) gm->SetInt_IsEpAllEnd(1);
  } else {
    gm->SetInt_ChapterNumber(c + 1);
    // The top plate and the chapter button name the new chapter at once (the start popup opens
    // over them after the chapter's talk).
    Localizing_Funtion();
    ChangeIslandImg();
  }
}

std::string LobbyUI::IslandSpriteName(int chapter) {
  char buf[16];
  // Pads to two digits to match the sprite names: 3 gives "island_03" and 12 gives "island_12".
  std::snprintf(buf, sizeof buf, "island_%02d", chapter);
  return buf;
}

void LobbyUI::ChangeIslandImg() {
  if (eng::Object* b = stageListBtn.get())
    if (eng::Object* pic = b->Find("Island"))
      if (auto* s = pic->GetComponent<eng::Sprite>()) s->SetSpriteName(IslandSpriteName(GameManager::Instance()->GetInt_ChapterNumber()));
}

void LobbyUI::HideStartStageBtn() { Show(stageStartBtn, false); }
void LobbyUI::ShowStartStageBtn() { Show(stageStartBtn, true); }

// ---------------------------------------------------------------------------------------------
// Labels

void LobbyUI::Localizing_Funtion() {
  SetText(msStageBtn, PopupMsg("Lobby_Start_Button"));
  SetText(msHome, PopupMsg("Lobby_Title"));
  SetText(msShop, PopupMsg("Popup_Coinshop_Title"));
  // The stage number is worked out afresh here, so this label is right only after
  // Localizing_Funtion has run again following a change of progress.
  SetText(nowStageLabel, PopupMsg("Lobby_Start_Button") + " " + std::to_string(NextStageNumber()));
  eng::Object* root = GetObject();
  auto caption = [root](const char* path, const char* key) {
    if (eng::Object* o = root->Find(path))
      if (auto* l = o->GetComponent<eng::Label>()) l->SetText(PopupMsg(key));
  };
  caption("Bottom/StageListBtn/Label", "Lobby_ChapterListBtn");
  if (eng::Object* o = root->Find("Top/ChapterPlate/Label"))
    if (auto* l = o->GetComponent<eng::Label>()) {
      const std::string n = std::to_string(GameManager::Instance()->GetInt_ChapterNumber());
      // The name comes from a text key built from the number, such as "ChapterName_3", so each
      // chapter in the table needs its own text.
      l->SetText(PopupMsg("Lobby_Chapter") + " " + n + "  " + PopupMsg("ChapterName_" + n));
    }
  caption("LeftColumn/DailyMission/Label", "Lobby_DailyMissionBtn");
  caption("LeftColumn/starPuzzle/Label", "Lobby_StarPuzzleBtn");
  caption("LeftColumn/HappyHourBtn/Label", "Popup_TimeEvent_Title");
  caption("RightColumn/extraList/Label", "Lobby_ExtraStageBtn");
  caption("RightColumn/Ment/Label", "Lobby_ExtraStage_Lock_Ment");
}

void LobbyUI::UpdateText() {
  GameManager* gm = GameManager::Instance();
  // iCoinDiff holds the total the label last showed. With 500 shown and 600 owned the label rolls
  // up; with 500 or fewer owned it is written at once, as spending is not animated.
  if (gm->GetiCoin() - gm->GetiCoinDiff() <= 0) {
    gm->SetiCoinDiff(gm->GetiCoin());
    SetText(sCoin, std::to_string(gm->GetiCoin()));
  } else {
    StopRoutine("LobbyCoinUpdate");
    StartRoutine(LobbyCoinUpdate(true), "LobbyCoinUpdate");
  }
  SetStarLabel();
  Localizing_Funtion();
}

eng::Routine LobbyUI::LobbyCoinUpdate(bool plus) {
  GameManager* gm = GameManager::Instance();
  const int from = gm->GetiCoinDiff();
  const int to = gm->GetiCoin();
  // Stored before the first wait, so a roll that is stopped halfway is not played again from the
  // old total.
  gm->SetiCoinDiff(to);
  if (plus && from == to) co_return;
  const int lo = std::min(from, to), hi = std::max(from, to);
  // 61 steps of 0.01 seconds, a little over 0.6 seconds in all, each with a sound and a random
  // number between the old and the new total. The true total is written after the loop.
  for (int step = 0; step < 61; ++step) {
    PopupPlayEffect("Effect_GoldIncrease", 1.f);
    SetText(sCoin, std::to_string(eng::Random::Presentation().Range(lo, hi + 1)));
    co_await eng::WaitForSeconds(0.01);
  }
  SetText(sCoin, std::to_string(to));
}

// Changes the stored total only; the label follows at the next UpdateText, which sees the
// difference and rolls.
void LobbyUI::GetCoin(int _value) {
  GameManager* gm = GameManager::Instance();
  gm->SetiCoin(gm->GetiCoin() + _value);
}

void LobbyUI::SetStarLabel() {
  GameManager* gm = GameManager::Instance();
  TableReader* store = TableReader::instance;
  const int count = gm->GetStarBoxCount();
  if (!store || gm->GetStarPuzzleNum() > store->maxStarPuzzleNum) {
    Show(starBoxNewIcon, false);
    SetText(startBoxLabel, std::to_string(count) + "/ ???");
    return;
  }
  // The badge appears as soon as the goal is met: with a goal of 10, it is off at 9 stars and on
  // at 10 or more.
  Show(starBoxNewIcon, count >= store->nowGoalStarCount);
  SetText(startBoxLabel, std::to_string(count) + "/" + std::to_string(store->nowGoalStarCount));
}

void LobbyUI::RoulletteSetting_Lobby() {
  GameManager* gm = GameManager::Instance();
  const int free = gm->GetSpinCount(), ad = gm->GetSpinCount_AD();
  // A free spin comes before an advert spin. With neither left, both icons go and the label shows
  // the time to wait. Other combinations of the two counts leave the button as it was.
  if (free == 1) {
    SetText(RouletteBtnLabel, PopupMsg("Lobby_RoulletteBtn"));
    Show(RullNewIcon, true);
    Show(RullADIcon, false);
  } else if (free == 0 && ad == 1) {
    Show(RullNewIcon, true);
    Show(RullADIcon, true);
    TimeTextFuntion();
  } else if (free == 0 && ad == 0) {
    if (eng::Label* l = RouletteBtnLabel.get()) l->GetObject()->SetActive(true);
    Show(RullNewIcon, false);
    Show(RullADIcon, false);
    TimeTextFuntion();
  }
}

void LobbyUI::TimeTextFuntion() {
  GameManager* gm = GameManager::Instance();
  const int s = gm->GetSpinTimeCount();
  char buf[32];
  // Seconds are cut off, not rounded: 9059 seconds gives "02H  30M".
  std::snprintf(buf, sizeof buf, "%02dH  %02dM", s / 3600, s % 3600 / 60);
  TotalTime = buf;
  // TotalTime is updated in any case, but the label keeps its caption while a free spin is there.
  if (gm->GetSpinCount() == 0) SetText(RouletteBtnLabel, TotalTime);
}

void LobbyUI::LobbyADSetting_Lobby() {
  const bool on = GameManager::Instance()->GetLobbyBtn_AD() != 0;
  Show(ADNewIcon_ADLobby, on);
  if (on) SetText(ADLobbyLabel, "AD");
}

void LobbyUI::SettingTimeEventIcon(bool showIcon) { Show(timeEventBtn, showIcon); }

void LobbyUI::LobbyEventBellPlay() {
  if (eng::Object* bell = timeEventBell.get())
    if (auto* t = bell->GetComponent<eng::TweenRotation>()) {
      t->ResetToBeginning();
      t->PlayForward();
    }
  // A second ring restarts the wait, so two quick calls give one sound, a second after the later
  // one.
  StopRoutine("Co_Bell");
  StartRoutine(Co_Bell(), "Co_Bell");
}

eng::Routine LobbyUI::Co_Bell() {
  co_await eng::WaitForSeconds(1.0);
  PopupPlayEffect("Effect_EventIconBell", 1.f);
}

void LobbyUI::StopTweenEventBell() { StopRoutine("Co_Bell"); }

void LobbyUI::CheckExtraStageReward() {
  GameManager* gm = GameManager::Instance();
  bool ready = false;
  if (auto it = gm->extraStageDic.find(1); it != gm->extraStageDic.end())
    for (const auto& level : it->second.levelDataArray)
      if (level.isAllClear == 1) ready = true;
  Show(extraNewIcon, ready);
}

void LobbyUI::DisableExtraLockIcon() {
  if (GameManager::Instance()->GetInt_ChapterNumber() > 3) Show(extraLockIcon, false);
}

void LobbyUI::AddGoldAfterADs() {
  GameManager* gm = GameManager::Instance();
  gm->SetiCoin(gm->GetiCoin() + 100);
  // The time is stored in Unix seconds and the button is set to 0 along with it. OnClick ignores
  // taps on the button while it is 0.
  gm->SetiAdTime(static_cast<int>(platform::Clock().Now().ToUnixSeconds()));
  gm->SetLobbyBtn_AD(0);
  // Comes after the new total is stored, so the label rolls up by the 100 coins just added.
  UpdateText();
}

void LobbyUI::RefreshADUI() {
  UpdateText();
  ClosePopUI();
}

// ---------------------------------------------------------------------------------------------
// The ship over the harbour

void LobbyUI::SetShipMotion() {
  eng::Object* s = shipObj.get();
  auto* tween = s ? s->GetComponent<eng::TweenPosition>() : nullptr;
  if (!tween) return;
  eng::Weak<LobbyUI> self(this);
  // Drops handlers from an earlier call. With two of them the direction would be flipped twice at
  // each end and the ship would not turn round.
  tween->ClearOnFinished();
  tween->AddOnFinished([self] {
    LobbyUI* l = self.get();
    eng::Object* ship = l ? l->shipObj.get() : nullptr;
    auto* t = ship ? ship->GetComponent<eng::TweenPosition>() : nullptr;
    if (!t) return;
    l->shipDirForward = !l->shipDirForward;
    // Mirrors the picture to face the way it sails. The sign is set from the absolute size, so a
    // width of 1.5 becomes -1.5 on the way back and 1.5 again after that, whatever it was before.
    ship->localScale.x = l->shipDirForward ? std::abs(ship->localScale.x) : -std::abs(ship->localScale.x);
    // Starting the tween again from its own finish handler keeps the ship going to and fro; each
    // end of the path leads to the next leg.
    t->Play(l->shipDirForward);
  });
}
