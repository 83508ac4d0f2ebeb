/*
 * Leads the player from the lobby's list of extra types to the level list and on to the start
 * popup of a stage, and pays out the reward box of a cleared level. The lists keep no progress of
 * their own: entries and rows are filled from the game manager's extraStageDic and filled again
 * after a change of language or a taken reward. Presses arrive at the popup's OnClick, which finds
 * the entry or row behind the pressed object and hands the press on. Popups close through a
 * callback that hides the object once Close has finished.
 */
#include "lobby/ExtraList.h"

#include <algorithm>

#include "core/EncryptedPlayerPrefs.h"
#include "core/GameManager.h"
#include "data/LM.h"
#include "engine/Layouts.h"
#include "engine/Lists.h"
#include "engine/Log.h"
#include "engine/Tweener.h"
#include "engine/Widgets.h"
#include "lobby/CoinShopPopupUI.h"
#include "lobby/LobbyTalk.h"
#include "lobby/LobbyUI.h"
#include "data/FlatTable.h"
#include "stage/ExtraPopups.h"
#include "stage/StageFlowHooks.h"
#include "stage/StagePopupLayouts.h"
#include "stage/StartBoosts.h"

using stagepopup::At;
using stagepopup::SetActive;
using stagepopup::SetSprite;
using stagepopup::SetText;

namespace {
// Type 1 gives "ExtraStage_Type_1_StartTalk". The text is a key of the saved preferences, so
// changing it would play the opening again to players who have already seen it.
std::string StartTalkKey(int type) { return "ExtraStage_Type_" + std::to_string(type) + "_StartTalk"; }
// Looks on the object itself first and then climbs through its parents, so a press on a button
// inside a row finds the row. Gives null when nothing on the way up carries the component.
template <class T>
T* UpFind(eng::Object* o) {
  for (; o; o = o->Parent())
    if (T* c = o->GetComponent<T>()) return c;
  return nullptr;
}
}  // namespace

// Ties the type names used in layouts to the components they create. The static flag makes
// repeated calls harmless, so callers need not know whether the registration has already been
// done.
void EnsureExtraLayoutTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterStagePopupType("StartExtraPopup", [](eng::Object& o) -> UIContainer* { return o.AddComponent<StartExtraPopup>(); });
  RegisterStagePopupType("ResultExtraPopup", [](eng::Object& o) -> UIContainer* { return o.AddComponent<ResultExtraPopup>(); });
  RegisterStagePopupType("ExtraLevelRewardPopup",
                         [](eng::Object& o) -> UIContainer* { return o.AddComponent<ExtraLevelRewardPopup>(); });
  RegisterStagePopupType("ExtraType1Popup", [](eng::Object& o) -> UIContainer* { return o.AddComponent<ExtraType1Popup>(); });
  RegisterStagePopupType("panel_ExtraList", [](eng::Object& o) -> UIContainer* { return o.AddComponent<panel_ExtraList>(); });
  RegisterStagePopupType("panel_UnlockExtraStage",
                         [](eng::Object& o) -> UIContainer* { return o.AddComponent<panel_UnlockExtraStage>(); });
  // Wraps a maker that needs just the object into the layout callback's longer signature; the JSON
  // and the context are ignored. It serves the plain components, which are not UIContainers and so
  // cannot go through RegisterStagePopupType.
  auto plain = [](const char* name, auto make) {
    eng::Layouts::RegisterComponent(name, [make](eng::Object& obj, const nlohmann::json&, eng::LayoutContext&) {
      return static_cast<eng::Component*>(make(obj));
    });
  };
  plain("ExtraListItem", [](eng::Object& o) { return o.AddComponent<ExtraListItem>(); });
  plain("ExtraTypeLevelUI", [](eng::Object& o) { return o.AddComponent<ExtraTypeLevelUI>(); });
  plain("ExtraTypeHelpPopup", [](eng::Object& o) { return o.AddComponent<ExtraTypeHelpPopup>(); });
}

// ---------------------------------------------------------------------------------------------
// The lobby's list of extra types

void ExtraListItem::SettingIndex(int num) {
  indexNo = num;
  // Compares the number of known types with the entry's number and does not look the type up by
  // its key: with one type in the dictionary, entry 1 is open and entry 2 is locked.
  isOpen = static_cast<int>(GameManager::Instance()->extraStageDic.size()) >= num;
  SetActive(eng::Weak<eng::Object>(GetObject()->Find("Lock")), !isOpen);
}

void ExtraListItem::OnClickItem() {
  eng::LogInfo("Extra list: entry ", indexNo, isOpen ? "" : " (closed)");
  if (!isOpen) return;
  GameManager* gm = GameManager::Instance();
  const int n = indexNo;
  // A nonzero mark means that the opening has been seen, and the press goes straight to the level
  // list.
  if (EncryptedPlayerPrefs::GetInt(StartTalkKey(n), 0) != 0) {
    gm->ShowExtraType1Popup();
    return;
  }
  // The type's opening narration and talk, once; then the level list.
  if (LobbyUI* l = gm->mLobbyUI.get())
    if (LobbyTalk* t = l->GetObject()->GetComponent<LobbyTalk>()) t->SettingLobbyMent(n);
  // The talk starts when the narration ends, and the level list opens when the talk ends. The mark
  // is written in that last step, so an opening that is broken off plays again on the next press.
  // The callbacks capture the number and not the entry, which may be gone by then.
  gm->ShowPanel_Narr(n, [n] {
    GameManager::Instance()->ShowPanel_Dialog([n] {
      GameManager::Instance()->ShowExtraType1Popup();
      EncryptedPlayerPrefs::SetInt(StartTalkKey(n), 1);
    });
  });
}

void panel_ExtraList::Awake() {
  eng::Object* r = GetObject();
  NewIcon = r->Find("Popup/Items/Item1/New");
  chMent = At<eng::Label>(r, "Popup/Ment/Label");
  // The order of the children matters: Show numbers the collected entries from 1 in this order.
  // Children without an ExtraListItem are passed over and take no number.
  if (eng::Object* items = r->Find("Popup/Items"))
    for (size_t i = 0; i < items->ChildCount(); ++i)
      if (auto* item = items->Child(i)->GetComponent<ExtraListItem>()) extraItemList.emplace_back(item);
  UIContainer::Awake();
}

void panel_ExtraList::Start() {
  for (auto& item : extraItemList)
    if (ExtraListItem* i = item.get()) SetBtnObject(i->GetObject());
  for (const char* path : {"Popup/Top/home", "Popup/Top/BtnOption", "Popup/Top/flower_add", "Popup/Top/gold_add",
                           "Popup/Top/store", "Popup/Bottom/Music", "Popup/Bottom/Recollection"})
    SetBtnObject(GetObject()->Find(path));
  UIContainer::Start();
}

void panel_ExtraList::Show() {
  ShowInit(150, true);
  // SettingIndex has to run before Localizing, which reads isOpen and indexNo to decide which
  // entries get a title.
  for (size_t i = 0; i < extraItemList.size(); ++i)
    if (ExtraListItem* item = extraItemList[i].get()) item->SettingIndex(static_cast<int>(i) + 1);
  Localizing();
  CheckExtraStageReward();
}

void panel_ExtraList::Localizing() {
  SetText(chMent, LM::GetMsg("Panel_ExtraList_ChMent"));
  // An open entry carries its type's title.
  for (const auto& e : extraItemList)
    if (ExtraListItem* item = e.get(); item && item->isOpen)
      if (auto* l = At<eng::Label>(item->GetObject(), "Title"))
        l->SetText(LM::GetMsg("ExtraType" + std::to_string(item->indexNo) + "_Title"));
}

void panel_ExtraList::ChangeLanguage() {
  Localizing();
  UIContainer::ChangeLanguage();
}

// Called when the list opens, and again by a level's row after its reward has been taken, so the
// badge goes out while the list is still open beneath.
void panel_ExtraList::CheckExtraStageReward() { SetActive(NewIcon, GameManager::Instance()->IsExtraRewardReady()); }

void panel_ExtraList::OnClick(eng::Object* o) {
  GameManager* gm = GameManager::Instance();
  const std::string& n = o->Name();
  // Entries are recognised by their component and not by name, so this test comes before the
  // names. The base class gets the press in every case, even when a branch has already begun to
  // close the panel.
  if (ExtraListItem* item = o->GetComponent<ExtraListItem>()) {
    stageflow::PlayEffect("Effect_ButtonNormal");
    item->OnClickItem();
  } else if (n == "Music" || n == "Recollection") {
    stageflow::PlayVoice("Voice_Btn_Lock_CommingSoon");
  } else if (n == "BtnOption") {
    stageflow::PlayEffect("Effect_ButtonNormal");
    gm->ShowOptionPopup();
  } else if (n == "flower_add") {
    stageflow::PlayEffect("Effect_ButtonNormal");
    gm->ShowAdmissionBuyPopup(nullptr);
  } else if (n == "gold_add" || n == "store") {
    stageflow::PlayEffect(n == "store" ? "Effect_ButtonNormal" : "Effect_ButtonCancel");
    // The shop is opened without waiting for the end of the close, which finishes later through
    // its own callback.
    ClickCloseButton();
    lobbyshop::ShowCoinShopPopup(0, -1, 0);
  } else if (n == "home") {
    stageflow::PlayEffect("Effect_ButtonCancel");
    ClickCloseButton();
  }
  UIContainer::OnClick(o);
}

void panel_ExtraList::OnBackKey() {
  stageflow::PlayEffect("Effect_ButtonCancel");
  ClickCloseButton();
}

void panel_ExtraList::ClickCloseButton() {
  // A second press while the panel is closing does nothing, so the callback below is not queued
  // twice.
  if (mbClose) return;
  // The callback runs later, when the panel may already be destroyed; the weak reference turns
  // that case into a skipped HidePopup. The manager's pointer is cleared either way.
  eng::Weak<panel_ExtraList> self(this);
  Close([self] {
    GameManager* gm = GameManager::Instance();
    if (panel_ExtraList* p = self.get()) gm->HidePopup(p->GetObject());
    gm->mPanelExtraListUI = nullptr;
  });
}

void panel_UnlockExtraStage::Awake() {
  TitleLabel = At<eng::Label>(GetObject(), "Popup/Title");
  UIContainer::Awake();
}

void panel_UnlockExtraStage::Show(int num) {
  indexNum = num;
  ShowInit(150, true);
  SetText(TitleLabel, LM::GetMsg("ExtraType" + std::to_string(num) + "_Title"));
  if (eng::Label* l = At<eng::Label>(GetObject(), "Popup/Ment"))
    l->SetText(LM::GetMsg("Panel_UnlockExtraStage_Ment"));
  eng::Weak<panel_UnlockExtraStage> self(this);
  // The notice closes itself after 2.5 seconds. If it was closed earlier, the weak reference or
  // the mbClose test in ClickCloseButton makes this late call do nothing.
  Invoke(2.5f, [self] {
    if (panel_UnlockExtraStage* p = self.get()) p->ClickCloseButton();
  });
}

void panel_UnlockExtraStage::ClickCloseButton() {
  if (mbClose) return;
  eng::Weak<panel_UnlockExtraStage> self(this);
  Close([self] {
    GameManager* gm = GameManager::Instance();
    if (panel_UnlockExtraStage* p = self.get()) gm->HidePopup(p->GetObject());
  });
}

// ---------------------------------------------------------------------------------------------
// Help panel

void ExtraTypeHelpPopup::Awake() { Bind(); }

// May be called any number of times. CloseBtn serves as the sign that the binding is done, so it
// is filled last; as long as it is empty, a further call looks everything up again.
void ExtraTypeHelpPopup::Bind() {
  // The panel waits hidden, so its creation hook comes late: the list binds it when it starts.
  if (CloseBtn.get()) return;
  titleLabel = At<eng::Label>(GetObject(), "Title");
  centerLabel = At<eng::Label>(GetObject(), "Center");
  CloseBtn = GetObject()->Find("CloseBtn");
}

// Turns each "[n]" into a line break and copies the rest byte by byte: "a[n]b" becomes a, a line
// break and b. Near the end compare sees fewer than three characters and finds no match, so a
// trailing "[n" is copied unchanged.
std::string ExtraTypeHelpPopup::ReplaceNewLine(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    if (text.compare(i, 3, "[n]") == 0) {
      out += '\n';
      i += 3;
    } else {
      out += text[i++];
    }
  }
  return out;
}

// Keeps the rows whose ReadOnly is "read" and sorts them by Index; the first becomes the title and
// the others the body. Without a table reader or without such rows, both labels are emptied, so no
// text of an earlier opening remains.
void ExtraTypeHelpPopup::SettingText() {
  talkData.clear();
  if (TableReader* t = TableReader::instance) {
    // Read in the language of the moment: the help is short and a language change may come
    // between two openings.
    t->ReadHelpDataTable();
    for (auto& r : t->GetHelpDataAll())
      if (r->ReadOnly == "read") talkData.push_back(r);
  }
  // The stable sort keeps rows of equal Index in table order, so the choice of the title row does
  // not vary between openings.
  std::stable_sort(talkData.begin(), talkData.end(), [](const auto& a, const auto& b) { return a->Index < b->Index; });
  if (talkData.empty()) {
    SetText(titleLabel, "");
    SetText(centerLabel, "");
    return;
  }
  SetText(titleLabel, talkData.front()->Content);
  std::string content;
  // Starts at 1 because row 0 is the title. Three rows give a title and two body entries, each
  // closed by a line break, the last one included.
  for (size_t i = 1; i < talkData.size(); ++i) content += ReplaceNewLine(talkData[i]->Content) + "\n";
  SetText(centerLabel, content);
}

void ExtraTypeHelpPopup::ShowHelpPopup() {
  // SettingText writes through the labels that Bind finds, so the binding comes first.
  Bind();
  SettingText();
  // Drawn above the list it belongs to, whatever depth the list was given when it opened.
  if (auto* own = GetObject()->GetComponent<eng::Panel>())
    if (const eng::Panel* list = own->ParentPanel()) own->depth = std::max(own->depth, list->depth + 1);
  GetObject()->SetActive(true);
}

void ExtraTypeHelpPopup::CloseHelpPopup() {
  stageflow::PlayEffect("Effect_ButtonCancel");
  GetObject()->SetActive(false);
}

// ---------------------------------------------------------------------------------------------
// A level's row

void ExtraTypeLevelUI::Awake() {
  eng::Object* r = GetObject();
  level_Label = At<eng::Label>(r, "Level");
  level_ProgressBar = At<eng::Sprite>(r, "Progress/Bar");
  progressLabel = At<eng::Label>(r, "Progress/Label");
  playBtn = r->Find("PlayBtn");
  playBtnSprite = At<eng::Sprite>(r, "PlayBtn");
  playBtn_Label = At<eng::Label>(r, "PlayBtn/Label");
  playBtnLock = r->Find("PlayBtn/Lock");
  rewardBtn = r->Find("RewardBtn");
  rewardBox_Texture = At<eng::Sprite>(r, "RewardBtn");
  rewardPulse = At<eng::TweenScale>(r, "RewardBtn");
  Reward_NewIcon = r->Find("RewardBtn/New");
  ClearImg = r->Find("ClearImg");
  ProgressMarkGroup = r->Find("Marks");
}

// Copies the level's saved numbers into the row and then sets every part of its look from them. It
// is run again on the same row after a language change or a taken reward, so each branch must set
// what another may have left behind, such as the lock, the caption's visibility and the button
// sprite.
void ExtraTypeLevelUI::SettingLevelData(int TypeNum, int levelNum) {
  GameManager& gm = *GameManager::Instance();
  thisTypeNum = TypeNum;
  thisLevelNum = levelNum;
  allClearRetry = false;
  auto it = gm.extraStageDic.find(TypeNum);
  // An unknown type or a level outside the array leaves the row as it was. On a new row locked is
  // still true, so ClickPlayBtn does nothing there.
  if (it == gm.extraStageDic.end() || levelNum < 0 || levelNum >= static_cast<int>(it->second.levelDataArray.size()))
    return;
  const ExtraStageDataClass& e = it->second;
  const LevelData& l = e.levelDataArray[static_cast<size_t>(levelNum)];
  SetActive(ClearImg, false);
  SetText(level_Label, extra::LevelCaption(levelNum));
  containStageNum = l.containStageCount;
  progressStartNum = l.startNum;
  progressNowNum = l.nowStageNum;
  isLevelClearState = l.isAllClear;
  extra::ShowLevelMark(ProgressMarkGroup.get(), levelNum);
  // Levels count from 0 and the one equal to nowClearMaxLevel is open: with a value of 1, levels 0
  // and 1 can be played and level 2 is locked.
  locked = e.nowClearMaxLevel < levelNum;
  auto* collider = playBtn.get() ? playBtn.get()->GetComponent<eng::BoxCollider>() : nullptr;
  if (collider) collider->SetEnabled(!locked);
  if (locked) {
    if (eng::Label* lab = playBtn_Label.get()) lab->GetObject()->SetActive(false);
    SetSprite(playBtnSprite, "button8");
    SetActive(playBtnLock, true);
    SettingLevelProgress(true, 0);
  } else {
    if (eng::Label* lab = playBtn_Label.get()) lab->GetObject()->SetActive(true);
    SetActive(ClearImg, l.isAllClear == 1 || l.isAllClear == 2);
    SetSprite(playBtnSprite, "button9");
    SetActive(playBtnLock, false);
    // Finished means cleared and standing one past the last stage: with endNum 10, nowStageNum is
    // 11. A cleared level that stands at stage 4 instead is being played again; it shows the
    // continue caption and its partial progress, while the clear image stays on.
    const bool finished = (l.isAllClear == 1 || l.isAllClear == 2) && l.nowStageNum == l.endNum + 1;
    if (l.nowStageNum == 0) {
      SetText(playBtn_Label, LM::GetMsg("Popup_Msg_PlayOnBtn"));
      SettingLevelProgress(true, 0);
    } else if (finished) {
      // Must be set before SettingLevelProgress, which reads the flag to show a full bar, and it
      // makes ClickPlayBtn start from the first stage again.
      allClearRetry = true;
      SetText(playBtn_Label, LM::GetMsg("Popup_Msg_PlayOnBtn"));
      SettingLevelProgress(false, 1);
    } else {
      SetText(playBtn_Label, LM::GetMsg("ExtraType1_Popup_Continue_Btn"));
      SettingLevelProgress(false, 0);
    }
  }
  SettingRewardState();
}

// A reset shows 0 of the level's stages. Otherwise a finished level shows the given value with a
// full count, and in the remaining case LevelProgress works the bar out and the value passed in is
// not used.
void ExtraTypeLevelUI::SettingLevelProgress(bool reset, float value) {
  LevelData l;
  l.startNum = progressStartNum;
  l.nowStageNum = progressNowNum;
  l.containStageCount = containStageNum;
  l.isAllClear = isLevelClearState;
  // The last stage is derived from the first and the count: a start of 11 with 10 stages ends at
  // 20.
  l.endNum = progressStartNum + containStageNum - 1;
  extra::Progress p{0.f, 0, containStageNum};
  if (!reset) {
    if (allClearRetry) p = extra::Progress{value, containStageNum, containStageNum};
    else p = extra::LevelProgress(l, false);
  }
  progressValue = p.value;
  extra::ShowProgress(level_ProgressBar, progressLabel, p);
}

void ExtraTypeLevelUI::SettingRewardState() {
  // Silent: the box sounds only when it is pressed.
  auto* collider = rewardBtn.get() ? rewardBtn.get()->GetComponent<eng::BoxCollider>() : nullptr;
  eng::TweenScale* pulse = rewardPulse.get();
  // The pulse may stop in the middle of a beat, so the scale is put back to 1 by hand; otherwise
  // the box would stay enlarged or shrunk.
  auto stopPulse = [&] {
    if (pulse) pulse->SetEnabled(false);
    if (eng::Object* b = rewardBtn.get()) b->localScale = {1, 1, 1};
  };
  // State 1 is a reward ready to take, with the badge and the pulse. State 2 is a reward already
  // taken, and its collider is off so the box no longer reacts. Any other state shows the closed
  // box, which can still be pressed but grants nothing.
  switch (isLevelClearState) {
    case 1:
      SetActive(Reward_NewIcon, true);
      SetSprite(rewardBox_Texture, "tresurebox_open_gold");
      if (pulse) {
        pulse->ResetToBeginning();
        pulse->PlayForward();
      }
      if (collider) collider->SetEnabled(true);
      break;
    case 2:
      SetSprite(rewardBox_Texture, "tresurebox_open");
      SetActive(Reward_NewIcon, false);
      stopPulse();
      if (collider) collider->SetEnabled(false);
      break;
    default:
      SetSprite(rewardBox_Texture, "tresurebox_close");
      SetActive(Reward_NewIcon, false);
      stopPulse();
      if (collider) collider->SetEnabled(true);
      break;
  }
}

void ExtraTypeLevelUI::ClickPlayBtn() {
  GameManager& gm = *GameManager::Instance();
  // The test for an open start popup keeps a quick second press from opening another one.
  if (locked || gm.mStartExtraPopup.get()) return;
  stageflow::PlayEffect("Effect_ButtonNormal");
  // With a level starting at 11, a nowStageNum of 0 gives 11, one of 14 continues at 14, and a
  // finished level standing at 21 goes back to 11.
  const int first = progressNowNum == 0 || allClearRetry ? progressStartNum : progressNowNum;
  eng::Weak<ExtraType1Popup> list = topParentObj;
  // Extra stages are numbered after the main ones: with miMaxStageNo at 500, first stage 11 is
  // asked for as 511. The callback closes the level list and holds it weakly, because the list may
  // be gone when it runs.
  gm.ShowStartExtraPopup(gm.miMaxStageNo + first, thisLevelNum, [list] {
    if (ExtraType1Popup* p = list.get()) p->CloseExtraPopup();
  });
}

// State 0 answers with the sound alone and state 2 with nothing; only state 1 goes on to the
// reward.
void ExtraTypeLevelUI::CheckRewardState() {
  GameManager& gm = *GameManager::Instance();
  if (isLevelClearState == 0) {
    stageflow::PlayEffect("Effect_ButtonNormal");
    return;
  }
  if (isLevelClearState != 1) return;
  auto it = gm.extraStageDic.find(thisTypeNum);
  if (it == gm.extraStageDic.end() || thisLevelNum < 0 || thisLevelNum >= static_cast<int>(it->second.levelDataArray.size()))
    return;
  stageflow::PlayEffect("Effect_ButtonNormal");
  // Taken as a copy, so the numbers passed to the save below do not depend on what the popup call
  // does to the dictionary.
  const LevelData l = it->second.levelDataArray[static_cast<size_t>(thisLevelNum)];
  // Marked taken in the same frame as the credit, so a second press finds nothing to take.
  gm.ShowExtraLevelRewardPopup(thisLevelNum);
  // Stage and remaining moves are written back as they were; the clear state alone moves on to 2.
  gm.ExtraStageStateSave(thisTypeNum, thisLevelNum, l.nowStageNum, l.remainMoveCount, 2);
  // The row is filled again from the dictionary, and the two badges are then recomputed, since
  // another level may still have a reward waiting.
  SettingLevelData(thisTypeNum, thisLevelNum);
  if (LobbyUI* lobby = gm.mLobbyUI.get()) lobby->CheckExtraStageReward();
  if (panel_ExtraList* p = gm.mPanelExtraListUI.get()) p->CheckExtraStageReward();
}

// ---------------------------------------------------------------------------------------------
// The level list

void ExtraType1Popup::Awake() {
  eng::Object* r = GetObject();
  TitleLabel = At<eng::Label>(r, "Popup/Top/Title");
  closeBtn = r->Find("Popup/Top/CloseBtn");
  helpBtn = r->Find("Popup/Top/HelpBtn");
  ScrollViewObj = r->Find("Popup/Center/Rows");
  helpPopupObj = At<ExtraTypeHelpPopup>(r, "HelpPopup");
  UIContainer::Awake();
}

void ExtraType1Popup::Start() {
  SetBtnObject(closeBtn.get());
  SetCloseButton(closeBtn.get());
  SetBtnObject(helpBtn.get());
  if (ExtraTypeHelpPopup* h = helpPopupObj.get()) {
    // The help panel's close button is known only after Bind, so it has to be bound before the
    // button is registered.
    h->Bind();
    SetBtnObject(h->CloseBtn.get());
  }
  UIContainer::Start();
}

void ExtraType1Popup::Show() {
  ShowInit(150, true);
  if (ExtraTypeHelpPopup* h = helpPopupObj.get()) h->GetObject()->SetActive(false);
  SetText(TitleLabel, LM::GetMsg("ExtraType1_Title"));
  GameManager& gm = *GameManager::Instance();
  auto it = gm.extraStageDic.find(1);
  thisMaxLevel = it == gm.extraStageDic.end() ? 0 : it->second.maxLevel;
  // The smaller of the two limits counts: a maxLevel of 5 with 3 entries in the array gives 3
  // rows, so no row asks for a level without data.
  if (it != gm.extraStageDic.end())
    thisMaxLevel = std::min(thisMaxLevel, static_cast<int>(it->second.levelDataArray.size()));
  rows.clear();
  for (int i = 0; i < thisMaxLevel; ++i) {
    eng::Object* o = eng::Layouts::Instantiate("Prefabs/UI/ExtraStage/ExtraType1_LevelPrefab", ScrollViewObj.get());
    ExtraTypeLevelUI* row = o ? o->GetComponent<ExtraTypeLevelUI>() : nullptr;
    // One failure ends the loop, since the next turns would use the same template; rows already
    // built stay usable.
    if (!row) {
      eng::LogError("Extra level list: the row template gives no row");
      break;
    }
    o->localScale = {1, 1, 1};
    // The row needs this link to close the list from its start popup callback.
    row->topParentObj = this;
    row->SettingLevelData(1, i);
    SetBtnObject(row->playBtn.get());
    SetBtnObject(row->rewardBtn.get());
    rows.emplace_back(row);
  }
  // The grid is arranged once, after the rows have been added.
  if (eng::Object* g = ScrollViewObj.get())
    if (auto* grid = g->GetComponent<eng::Grid>()) grid->Reposition();
}

ExtraTypeLevelUI* ExtraType1Popup::Row(int level) const {
  for (const auto& r : rows)
    if (ExtraTypeLevelUI* row = r.get(); row && row->thisLevelNum == level) return row;
  return nullptr;
}

void ExtraType1Popup::ChangeLanguage() {
  SetText(TitleLabel, LM::GetMsg("ExtraType1_Title"));
  // Filling the rows again renews their captions in the new language and rereads their progress at
  // the same time.
  for (const auto& r : rows)
    if (ExtraTypeLevelUI* row = r.get()) row->SettingLevelData(row->thisTypeNum, row->thisLevelNum);
  UIContainer::ChangeLanguage();
}

void ExtraType1Popup::OnClick(eng::Object* o) {
  const std::string& n = o->Name();
  // The popup and the help panel both have a button named CloseBtn, so the object itself is
  // compared. This test must come before the one by name alone, or closing the help would close
  // the whole list.
  if (n == "CloseBtn" && helpPopupObj.get() && o == helpPopupObj.get()->CloseBtn.get()) {
    helpPopupObj.get()->CloseHelpPopup();
  } else if (n == "CloseBtn") {
    stageflow::PlayEffect("Effect_ButtonCancel");
    ClickCloseButton();
  } else if (n == "HelpBtn") {
    stageflow::PlayEffect("Effect_ButtonNormal");
    if (ExtraTypeHelpPopup* h = helpPopupObj.get()) h->ShowHelpPopup();
  } else if (n == "PlayBtn") {
    // The rows' buttons share their names, so the row is found by climbing up from the pressed
    // object.
    if (ExtraTypeLevelUI* row = UpFind<ExtraTypeLevelUI>(o)) row->ClickPlayBtn();
  } else if (n == "RewardBtn") {
    if (ExtraTypeLevelUI* row = UpFind<ExtraTypeLevelUI>(o)) row->CheckRewardState();
  }
  UIContainer::OnClick(o);
}

void ExtraType1Popup::OnBackKey() {
  stageflow::PlayEffect("Effect_ButtonCancel");
  ExtraTypeHelpPopup* h = helpPopupObj.get();
  // With the help open, the back key closes just the help; the next press closes the list.
  if (h && h->GetObject()->ActiveSelf()) h->CloseHelpPopup();
  else ClickCloseButton();
}

void ExtraType1Popup::ClickCloseButton() { CloseExtraPopup(); }

void ExtraType1Popup::CloseExtraPopup() {
  // Both the close button and the start popup's callback can lead here, and the second call does
  // nothing once closing has begun.
  if (mbClose) return;
  eng::Weak<ExtraType1Popup> self(this);
  Close([self] {
    GameManager* gm = GameManager::Instance();
    if (ExtraType1Popup* p = self.get()) gm->HidePopup(p->GetObject());
  });
}
