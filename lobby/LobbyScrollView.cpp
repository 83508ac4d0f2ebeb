/*
 * Turns saved progress into two panels that take turns on screen, a chapter carousel and a grid of
 * stages. The free functions near the top work out rows, locks, labels and scales from plain
 * numbers, and the components apply the results to the widgets. Lobby_ScrollView runs the flow:
 * Bind creates one ScrollObject per chapter, a chapter tap leads through Show_StageList to
 * initDate, and BindRow hands the built records to StageItem cells. Opening, dragging and snapping
 * all write the x position of the carousel content, and Update reads it back for labels and
 * scaling. Bind must run first, with registerButton already set.
 */
#include "lobby/LobbyScrollView.h"

#include <algorithm>
#include <cmath>

#include "board/StageMap.h"
#include "core/EncryptedPlayerPrefs.h"
#include "core/GameManager.h"
#include "core/PopupServices.h"
#include "data/TableReader.h"
#include "engine/Layouts.h"
#include "engine/Lists.h"
#include "engine/Log.h"
#include "engine/Tween.h"
#include "engine/Widgets.h"
#include "lobby/DropDownMenuUI.h"
#include "lobby/LobbyGlue.h"
#include "lobby/LobbyUI.h"
#include "lobby/RewardBoxes.h"

// ---------------------------------------------------------------------------------------------
// Logic

StageListModel BuildStageList(int chapter, int first, int last, int stageCount, int clearLevel, int recentStage,
                              const std::function<int(int)>& stars) {
  StageListModel m;
  const int from = chapter == 1 ? 1 : first;
  std::vector<StageItemData> records;
  for (int n = from; n <= last; ++n) {
    if (n > stageCount) continue;
    StageItemData d;
    d.miNo = n;
    d._mIndex = n - 1;
    // Two comparisons give three states. With clearLevel 7, stages 1 to 7 are clear, stage 8 is
    // neither clear nor locked and can be played, and stage 9 onward is locked.
    d.mbClear = clearLevel >= n;
    d.mbLock = clearLevel + 1 < n;
    // An empty callback counts as no stars. The clamp matches the three star objects a cell has.
    d.miStarNum = std::clamp(stars ? stars(n) : 0, 0, 3);
    records.push_back(d);
  }
  // The test i + 5 <= size drops a short tail: 13 records give two rows, and the last three get no
  // cell.
  for (size_t i = 0; i + 5 <= records.size(); i += 5) {
    StageItemDataBannerVer row;
    for (size_t j = 0; j < 5; ++j) row.stageItemDatas[j] = records[i + j];
    m.rows.push_back(row);
  }
  int a;
  if (chapter == 1) {
    const int r = recentStage;
    if (r > 0 && r < last) a = r - 2;
    else if (r < 0) a = 0;
    else a = last;
  } else {
    // Other chapters open on the recent stage when it is theirs, else on their first row.
    const int count = last - first + 1;
    // The position inside the chapter, counted from 1. With first 51, last 100 and recent stage
    // 58, rel is 8 and the list position becomes 6; a recent stage of another chapter falls
    // outside 1..count and gives 0.
    const int rel = recentStage - first + 1;
    a = (rel > 0 && rel <= count) ? std::clamp(rel - 2, 0, count) : 0;
  }
  m.StagePosition = a;
  // A position up to 10 is divided by the five cells of a row as it stands, so 7 gives one row.
  // Above 10, ten is taken off first, so 23 becomes 13 and gives two rows.
  const int focus = a > 10 ? a - 10 : a;
  m.focusRows = focus > 0 ? focus / 5 : 0;
  return m;
}

// The map iterates in ascending chapter order, so the first match is the lowest chapter that
// reaches the stage. With last stages {1: 50, 2: 100}, stage 73 gives 2, stage 0 gives 1 and stage
// 101 gives 0. This relies on last stages growing with the chapter number.
int ChapterOfStage(const std::map<int, int>& lastStageByChapter, int stage) {
  for (const auto& [k, last] : lastStageByChapter)
    if (last >= stage) return k;
  return 0;
}

// The content moves left as chapters advance, so only the distance |x| matters, and a small pull
// to the right of the start still reads as chapter 1. Chapter 3 rests at x = -900, inside the band
// 550 to 1050. From 3550 up, the nearest item is taken: 3600 / 450 = 8, plus 1, gives chapter 9. A
// value exactly on an inner border such as 200 or 1050 matches no band and keeps `previous`, and
// the final clamp is skipped when the chapter count is 0.
int CarouselChapterForX(float x, int previous, int chapterCount) {
  const float a = std::fabs(x);
  int i = previous;
  if (a < 200) i = 1;
  else if (a > 200 && a < 550) i = 2;
  else if (a >= 3550) {
    // Past the eighth chapter the bands follow the items themselves (450 units apart).
    i = static_cast<int>(std::lround(a / 450.f)) + 1;
  } else {
    for (int k = 0; k < 6; ++k) {
      const float lo = 550.f + 500.f * k, hi = lo + 500.f;
      if (a > lo && a < hi) i = 3 + k;
    }
  }
  if (chapterCount > 0) i = std::clamp(i, 1, chapterCount);
  return i;
}

// ---------------------------------------------------------------------------------------------
// Chapter item

void ScrollObject::SettingItem() {
  GameManager* gm = GameManager::Instance();
  // A chapter is locked when its number is above the player's current chapter. Both colour cases
  // are written each time, so an item that has been unlocked since the last opening loses its dark
  // tint.
  const bool locked = indexNo > gm->GetInt_ChapterNumber();
  if (eng::Sprite* s = Chapter_Texture.get()) {
    s->SetSpriteName(LobbyUI::IslandSpriteName(indexNo));
    s->color = locked ? eng::Color{value_R, value_G, value_B, 1} : eng::Color{1, 1, 1, 1};
    s->alpha = locked ? value_A : 1.f;
  }
  if (eng::Object* box = TreasureBox.get())
    if (auto* s = box->GetComponent<eng::Sprite>()) {
      s->color = locked ? eng::Color{value_R, value_G, value_B, 1} : eng::Color{1, 1, 1, 1};
      s->alpha = locked ? value_A : 1.f;
    }
  // OnClickChapterItem makes no lock test of its own, so a locked chapter depends on this collider
  // being off.
  if (auto* c = GetObject()->GetComponent<eng::BoxCollider>()) c->SetEnabled(!locked);
  if (eng::Object* l = Lock_Label.get()) l->SetActive(locked);
  if (eng::Label* name = NameLabel.get()) name->SetText(PopupMsg("ChapterName_" + std::to_string(indexNo)));
  SettingTreasureBox();
}

// Maps the saved reward state to the look of the box: 0 closed, 1 open with gold and lit, 2 open
// and empty of effects. The collider is on in state 1 alone. A value outside 0..2 leaves the box
// as it was.
void ScrollObject::SettingTreasureBox() {
  eng::Object* box = TreasureBox.get();
  if (!box) return;
  const int state = EncryptedPlayerPrefs::GetInt("Chapter_" + std::to_string(indexNo) + "_Reward", 0);
  const char* sprite = nullptr;
  bool collider = false, light = false;
  switch (state) {
    case 0: sprite = "tresurebox_close"; break;
    case 1: sprite = "tresurebox_open_gold"; collider = true; light = true; break;
    case 2: sprite = "tresurebox_open"; break;
    default: return;
  }
  if (auto* s = box->GetComponent<eng::Sprite>()) s->SetSpriteName(sprite);
  if (auto* c = box->GetComponent<eng::BoxCollider>()) c->SetEnabled(collider);
  if (eng::Object* l = TreasureBox_Light.get()) l->SetActive(light);
}

void ScrollObject::OnClickTreasureBox() {
  const int state = EncryptedPlayerPrefs::GetInt("Chapter_" + std::to_string(indexNo) + "_Reward", 0);
  if (state == 0) {
    lobbybox::ShowPanel_Daruma_Box_Warning(indexNo);
  } else if (state == 1) {
    // The panel's callback can run after this item has been destroyed, so it holds a weak
    // reference and checks it. SettingTreasureBox then reads the saved state again, which picks up
    // a reward taken in the panel.
    eng::Weak<ScrollObject> self(this);
    lobbybox::ShowPanel_Daruma_Box(indexNo, [self] {
      if (ScrollObject* item = self.get()) item->SettingTreasureBox();
    });
  }
}

// ---------------------------------------------------------------------------------------------
// Stage cell

void StageItem::Bind() {
  // Looks the parts up by child path. A missing child leaves an empty weak reference, and the
  // later code tests each one before use, so a cell layout may lack some parts.
  eng::Object* o = GetObject();
  auto label = [o](const char* path) {
    eng::Object* c = o->Find(path);
    return eng::Weak<eng::Label>(c ? c->GetComponent<eng::Label>() : nullptr);
  };
  mLab_No = label("No");
  mLab_No_Lock = label("No_Lock");
  if (eng::Object* back = o->Find("Back")) mImg_Lock = back->GetComponent<eng::Sprite>();
  mLockIcon = o->Find("Lock");
  stage_additionalTexture = o->Find("Boss");
  if (eng::Object* b = stage_additionalTexture.get()) b->SetActive(false);
  for (int s = 0; s < 3; ++s) stars[s] = o->Find("Stars/Star" + std::to_string(s + 1));
}

// Paints the cell from a record, or blanks it for null. Grid cells can be bound again to another
// row, so each path sets the number labels and background explicitly and does not count on what
// the previous record left behind.
void StageItem::UpdateData(const StageItemData* record) {
  auto show = [](const auto& w, bool on) {
    if (auto* p = w.get()) p->GetObject()->SetActive(on);
  };
  auto setSprite = [this](const char* name) {
    if (eng::Sprite* s = mImg_Lock.get()) s->SetSpriteName(name);
  };
  if (eng::Object* lock = mLockIcon.get()) lock->SetActive(record && record->mbLock);
  if (!record) {
    // Makes ClickItem ignore the cell, since mStageItemData still holds the previous record.
    hasRecord = false;
    show(mLab_No, false);
    show(mLab_No_Lock, false);
    setSprite("StageItem_Lock");
    return;
  }
  hasRecord = true;
  // Keeps a copy, because the pointer leads into the owner's row list, which initDate replaces
  // whenever a chapter opens.
  mStageItemData = *record;
  const std::string no = std::to_string(record->miNo);
  if (eng::Label* l = mLab_No.get()) l->SetText(no);
  if (eng::Label* l = mLab_No_Lock.get()) l->SetText(no);
  const auto bosses = LobbyBossStages();
  if (eng::Object* b = stage_additionalTexture.get())
    b->SetActive(std::find(bosses.begin(), bosses.end(), record->miNo) != bosses.end());
  if (record->mbLock) {
    show(mLab_No, false);
    show(mLab_No_Lock, true);
    setSprite("StageItem_Lock");
    for (auto& s : stars)
      if (eng::Object* p = s.get()) p->SetActive(false);
    return;
  }
  show(mLab_No, true);
  show(mLab_No_Lock, false);
  // Locked records have returned by now, so this marks the one stage after the last cleared: at
  // clear level 7, stage 8 gets the "now" picture and stages 1 to 7 the normal one.
  setSprite(record->miNo == GameManager::Instance()->GetiClearLevel() + 1 ? "StageItem_Now" : "StageItem_Icon");
  for (int s = 0; s < 3; ++s)
    if (eng::Object* p = stars[s].get()) p->SetActive(s < record->miStarNum);
}

void StageItem::ClickItem() {
  // Refuses taps on a blank cell, during loading and on a locked stage. The stage number in the
  // record is what the start popup receives.
  if (!hasRecord || LobbyCurtainLoading() || mStageItemData.mbLock) return;
  LobbyOpenStartPopup(mStageItemData.miNo, {});
}

// ---------------------------------------------------------------------------------------------
// The two views

void Lobby_ScrollView::Bind() {
  // Call once, after pos_x has its final value: the items are placed with it here, while opening,
  // dragging and snapping use it later, so a change in between would put the snap points off the
  // items.
  eng::Object* o = GetObject();
  ChapterListView = o->Find("ChapterListView");
  StageListView = o->Find("StageList");
  ChapterList = o->Find("ChapterListView/Carousel/Content");
  auto label = [o](const char* path) {
    eng::Object* c = o->Find(path);
    return eng::Weak<eng::Label>(c ? c->GetComponent<eng::Label>() : nullptr);
  };
  ChapterName = label("ChapterListView/ChapterName");
  ChapterLength_Label = label("ChapterListView/ChapterLength");
  label_ChapterNum = label("StageList/Popup/Top/ChapterNum");
  label_ChapterName = label("StageList/Popup/Top/ChapterName");
  if (eng::Object* g = o->Find("StageList/Popup/ScrollView/Grid")) {
    stageGrid = g->GetComponent<eng::ScrollView>();
    if (eng::ScrollView* sv = stageGrid.get()) {
      // The grid keeps this callback, so it captures a weak reference and does nothing once the
      // view is gone.
      eng::Weak<Lobby_ScrollView> self(this);
      sv->bindCell = [self](eng::Object* cell, int index) {
        if (Lobby_ScrollView* s = self.get()) s->BindRow(cell, index);
      };
    }
  }
  // These objects are children of the lobby, beside this view, so they are searched from the
  // parent. HideObject switches them together.
  if (eng::Object* lobby = o->Parent()) {
    HideList.clear();
    for (const char* n : {"LeftColumn", "RightColumn", "Bottom", "player_left", "player_right",
                          "Top/ChapterPlate"})
      if (eng::Object* h = lobby->Find(n)) HideList.emplace_back(h);
  }
  // Chapter items, one per chapter of the table, 450 units apart.
  if (eng::Object* content = ChapterList.get()) {
    TableReader* store = TableReader::instance;
    const int chapters = store ? store->allChapterCnt : 0;
    for (int k = 1; k <= chapters; ++k) {
      eng::Object* item = eng::Layouts::Instantiate("Prefabs/UI/Lobby/ChapterItem", content);
      // Stopping at the first failure keeps Ch_ListObj free of gaps, so entry n belongs to chapter
      // n + 1. The drag limits and the snapping are computed from its size.
      if (!item) break;
      item->SetName("ChapterItem");
      item->localPosition = {pos_x * (k - 1), 0, 0};
      auto* so = item->AddComponent<ScrollObject>();
      so->Chapter_Texture = eng::Weak<eng::Sprite>(item->Find("Island") ? item->Find("Island")->GetComponent<eng::Sprite>() : nullptr);
      so->Lock_Label = item->Find("Lock");
      so->TreasureBox = item->Find("TreasureBox");
      so->TreasureBox_Light = item->Find("TreasureBox/Light");
      if (eng::Object* n = item->Find("Name")) so->NameLabel = n->GetComponent<eng::Label>();
      so->Setting_IndexNo(k);
      Ch_ListObj.emplace_back(so);
    }
  }
  for (const char* p : {"ChapterListView/BtnClose", "ChapterListView/Back", "StageList/Popup/BtnClose",
                        "StageList/Popup/BtnPrev"})
    if (eng::Object* b = o->Find(p); b && registerButton) registerButton(b, std::string_view(p) == "ChapterListView/Back");
  for (auto& w : Ch_ListObj)
    if (ScrollObject* so = w.get(); so && registerButton) {
      // Items and boxes are registered with drag on, as a swipe across the carousel will often
      // begin on one of them.
      registerButton(so->GetObject(), true);
      if (eng::Object* box = so->TreasureBox.get()) registerButton(box, true);
    }
  if (eng::Object* v = ChapterListView.get()) v->SetActive(false);
  if (eng::Object* v = StageListView.get()) v->SetActive(false);
}

bool Lobby_ScrollView::IsCarouselOpen() const {
  eng::Object* v = ChapterListView.get();
  return v && v->ActiveSelf();
}
bool Lobby_ScrollView::IsStageListOpen() const {
  eng::Object* v = StageListView.get();
  return v && v->ActiveSelf();
}

// The argument is the active state to set, not a request to hide: false hides the lobby's side
// objects and true brings them back.
void Lobby_ScrollView::HideObject(bool isHideisFalse) {
  for (auto& h : HideList)
    if (eng::Object* o = h.get()) o->SetActive(isHideisFalse);
}

void Lobby_ScrollView::Show_ChapterList() {
  PopupPlayEffect("Effect_ButtonNormal", 1.f);
  SettingChapterList();
  HideObject(false);
  // Lets Update refresh the labels. The chapter 1 name set next is only a starting text; the
  // following Update replaces it with the name for the actual position.
  UpdateCk = true;
  if (eng::Label* l = ChapterName.get()) l->SetText(PopupMsg("ChapterName_1"));
  if (eng::Object* h = GetObject()->Find("ChapterListView/Heading"))
    if (auto* l = h->GetComponent<eng::Label>()) l->SetText(PopupMsg("Lobby_ChapterListBtn"));
  if (eng::Object* v = ChapterListView.get()) v->SetActive(true);
}

void Lobby_ScrollView::SettingChapterList() {
  for (auto& w : Ch_ListObj)
    if (ScrollObject* so = w.get()) so->SettingItem();
  std::map<int, int> lastByChapter;
  if (TableReader* store = TableReader::instance)
    for (const auto& [k, c] : store->ChapterStructDic) lastByChapter[k] = c.ch_EndNum;
  // The item of chapter k sits at pos_x * (k - 1), so moving the content by the negative of that
  // centres it: chapter 3 at 450 units apart needs x = -900.
  const int k = ChapterOfStage(lastByChapter, LobbyRecentStage());
  if (eng::Object* content = ChapterList.get()) content->localPosition.x = -pos_x * (k - 1);
  // The labels follow at the next frame's check.
  ChangeXcode = 1e9f;
}

void Lobby_ScrollView::Update() {
  // UpdateCk covers the labels and the active state of the panel covers the scaling.
  if (UpdateCk) RefreshLabels(false);
  if (IsCarouselOpen()) ShrinkItems();
}

// The shrunken width is rounded to whole units before it becomes a ratio. With width 450 and
// downScale 0.28, an offset of 225 gives 450 - 63 = 387 and a scale of 0.86; at 450 or further it
// stays at 324 / 450 = 0.72. A width of 0 or less gives 1, avoiding the division.
float CoverFlowScale(float offset, float cellWidth, float downScale) {
  const float dist = std::clamp(std::fabs(offset), 0.f, cellWidth);
  const float w = std::nearbyint(cellWidth - dist * downScale);  // ties to even
  return cellWidth > 0 ? w / cellWidth : 1.f;
}

void Lobby_ScrollView::ShrinkItems() {
  eng::Object* content = ChapterList.get();
  if (!content) return;
  for (auto& w : Ch_ListObj)
    if (ScrollObject* so = w.get()) {
      eng::Object* item = so->GetObject();
      // The item's own x plus the content's x is its distance from the centre: chapter 3 at 900
      // with the content at -900 gives 0 and full size.
      const float k = CoverFlowScale(item->localPosition.x + content->localPosition.x, coverCellWidth, coverDownScale);
      item->localScale = {k, k, 1};
    }
}

void Lobby_ScrollView::RefreshLabels(bool force) {
  eng::Object* content = ChapterList.get();
  if (!content) return;
  const float x = content->localPosition.x;
  // Texts are rebuilt only after more than 100 units of travel since the last refresh, not at each
  // frame. `force` skips this for callers that need the labels right without movement.
  if (!force && std::fabs(x - ChangeXcode) <= 100) return;
  ChangeXcode = x;
  TableReader* store = TableReader::instance;
  // The old value goes in as `previous`, so a position exactly on a border keeps the chapter
  // already shown.
  i = CarouselChapterForX(x, i, store ? store->allChapterCnt : 0);
  if (eng::Label* l = ChapterName.get()) l->SetText(PopupMsg("ChapterName_" + std::to_string(i)));
  int count = 0;
  if (store)
    if (auto it = store->ChapterContainStageNoDic.find(i); it != store->ChapterContainStageNoDic.end()) count = it->second;
  if (eng::Label* l = ChapterLength_Label.get()) {
    // "{0} stages" in the player's language.
    std::string text = PopupMsg("Lobby_ChapterLength");
    // A translation without the placeholder still shows the number, appended after a space.
    if (const size_t at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, std::to_string(count));
    else text += " " + std::to_string(count);
    l->SetText(text);
  }
}

void Lobby_ScrollView::OnClickChapterItem(eng::Object* obj) {
  PopupPlayEffect("Effect_ButtonNormal", 1.f);
  if (!IsCarouselOpen()) return;
  auto* so = obj->GetComponent<ScrollObject>();
  if (so) Show_StageList(so->indexNo);
}

// The side objects of the lobby stay hidden here, because the carousel has already hidden them and
// they return only when a list is closed. Clearing UpdateCk stops label updates for the hidden
// carousel.
void Lobby_ScrollView::Show_StageList(int chapterNum) {
  if (eng::Object* v = ChapterListView.get()) v->SetActive(false);
  if (eng::Object* v = StageListView.get()) v->SetActive(true);
  UpdateCk = false;
  initDate(chapterNum);
}

void Lobby_ScrollView::initDate(int chapter) {
  GameManager* gm = GameManager::Instance();
  TableReader* store = TableReader::instance;
  // The range 1..0 is empty, so an unknown chapter or a missing table produces no rows and an
  // empty grid.
  int first = 1, last = 0;
  if (store)
    if (auto it = store->ChapterStructDic.find(chapter); it != store->ChapterStructDic.end()) {
      first = it->second.ch_StartNum;
      last = it->second.ch_EndNum;
    }
  listIndexNum = chapter;
  if (eng::Label* l = label_ChapterNum.get()) l->SetText(PopupMsg("Lobby_Chapter") + " " + std::to_string(chapter));
  if (eng::Label* l = label_ChapterName.get()) l->SetText(PopupMsg("ChapterName_" + std::to_string(chapter)));
  const int stageCount = static_cast<int>(gm->mStageTable.GetDic().size());
  // BuildStageList calls this once per stage it keeps. Besides returning the saved stars, it
  // copies them into the stage table entry, so the table is brought up to date for the stages of
  // the opened chapter.
  list = BuildStageList(chapter, first, last, stageCount, gm->GetiClearLevel(), LobbyRecentStage(), [gm](int n) {
    const std::string key = "miStarNum_" + std::to_string(n);
    const int stars = EncryptedPlayerPrefs::HasKey(key) ? EncryptedPlayerPrefs::GetInt(key, 0) : 0;
    if (StageData* s = gm->mStageTable.Get(n)) s->miStarNum = stars;
    return stars;
  });
  if (eng::ScrollView* sv = stageGrid.get()) {
    // `list` must be filled before this point, because BindRow reads it when the grid binds cells.
    // A row is 180 units high, so two focus rows scroll by 360.
    sv->SetItemCount(static_cast<int>(list.rows.size()));
    sv->SetOffset(static_cast<float>(list.focusRows) * 180.f);
    sv->Refresh();
  }
}

// Called by the grid for a row object and its index. An index outside the rows gives a null row,
// which hides and blanks the five cells.
void Lobby_ScrollView::BindRow(eng::Object* cell, int index) {
  const StageItemDataBannerVer* row =
      index >= 0 && index < static_cast<int>(list.rows.size()) ? &list.rows[static_cast<size_t>(index)] : nullptr;
  for (int j = 0; j < 5; ++j) {
    eng::Object* c = cell->Find("Cell" + std::to_string(j + 1));
    if (!c) continue;
    auto* item = c->GetComponent<StageItem>();
    // The StageItem component is added the first time a cell is seen. On later bindings it is
    // found again, so the cell's parts are looked up and its click registered once.
    if (!item) {
      item = c->AddComponent<StageItem>();
      item->Bind();
      if (registerButton) registerButton(c, false);
    }
    c->SetActive(row != nullptr);
    item->UpdateData(row ? &row->stageItemDatas[static_cast<size_t>(j)] : nullptr);
  }
}

void Lobby_ScrollView::Prev_StageList() {
  PopupPlayEffect("Effect_ButtonCancel", 1.f);
  if (eng::Object* v = StageListView.get()) v->SetActive(false);
  UpdateCk = true;
  if (eng::Object* v = ChapterListView.get()) v->SetActive(true);
  // Forced, since the content has usually not moved while the stage list was open and the 100 unit
  // test would skip the update.
  RefreshLabels(true);
}

// Leaves both panels at once, whereas Prev_StageList goes back one step. The lobby objects
// therefore have to be restored here.
void Lobby_ScrollView::Close_StageList() {
  PopupPlayEffect("Effect_ButtonCancel", 1.f);
  if (eng::Object* v = StageListView.get()) v->SetActive(false);
  HideObject(true);
  UpdateCk = false;
  if (eng::Object* v = ChapterListView.get()) v->SetActive(false);
}

void Lobby_ScrollView::Close_ChapterList() {
  PopupPlayEffect("Effect_ButtonCancel", 1.f);
  HideObject(true);
  UpdateCk = false;
  if (eng::Object* v = ChapterListView.get()) v->SetActive(false);
}

// Goes back one level per press: stage list to carousel, carousel to lobby. False means the key
// was used here, true that neither panel was open.
bool Lobby_ScrollView::OnBackKey_LobbyScrollView() {
  if (IsCarouselOpen()) {
    Close_ChapterList();
    return false;
  }
  if (IsStageListOpen()) {
    Prev_StageList();
    return false;
  }
  return true;
}

// Dispatches by object name. "BtnClose" exists in both panels, so the open stage list is tested
// first and the carousel takes the remaining case. A click on an unknown child still returns true,
// as it belongs to this view.
bool Lobby_ScrollView::HandleClick(eng::Object* o) {
  if (!o->IsChildOf(GetObject())) return false;
  if (dragged_) {  // the end of a carousel drag is not a tap
    dragged_ = false;
    return true;
  }
  const std::string& n = o->Name();
  if (n == "ChapterItem") OnClickChapterItem(o);
  else if (n == "TreasureBox") {
    if (auto* so = o->Parent() ? o->Parent()->GetComponent<ScrollObject>() : nullptr) so->OnClickTreasureBox();
  } else if (n == "BtnClose" && IsStageListOpen()) Close_StageList();
  else if (n == "BtnClose" || n == "Back") Close_ChapterList();
  else if (n == "BtnPrev") Prev_StageList();
  else if (auto* item = o->GetComponent<StageItem>()) item->ClickItem();
  return true;
}

// Moves the content by dx while the carousel is open. The first step over half a unit sets
// dragged_, which stays set after release until HandleClick consumes it.
bool Lobby_ScrollView::HandleDrag(eng::Object* o, float dx) {
  if (!o->IsChildOf(GetObject()) || !IsCarouselOpen()) return false;
  eng::Object* content = ChapterList.get();
  if (!content) return true;
  dragged_ = dragged_ || std::fabs(dx) > 0.5f;
  // A snap still running from an earlier release would keep writing x and work against the finger.
  eng::Tweens::Cancel(content);
  const float minX = -pos_x * std::max(0, static_cast<int>(Ch_ListObj.size()) - 1);
  // The content may be pulled 120 units past either end; HandleDragEnd brings it back. With eight
  // items the range is -3270 to 120.
  content->localPosition.x = std::clamp(content->localPosition.x + dx, minX - 120.f, 120.f);
  return true;
}

bool Lobby_ScrollView::HandleDragEnd(eng::Object* o) {
  if (!o->IsChildOf(GetObject()) || !IsCarouselOpen()) return false;
  eng::Object* content = ChapterList.get();
  if (!content) return true;
  const int last = std::max(0, static_cast<int>(Ch_ListObj.size()) - 1);
  // Rounds to the nearest item: x = -1000 gives 2.22, so k = 2 and the content glides to -900. The
  // clamp turns a pull past an end into the first or last item.
  const int k = std::clamp(static_cast<int>(std::lround(-content->localPosition.x / pos_x)), 0, last);
  eng::Tweens::MoveLocalX(content, -pos_x * k, 0.25f).SetEase(eng::Ease::OutQuad).SetOwner(this);
  return true;
}

// ---------------------------------------------------------------------------------------------

void EnsureLobbyLayoutTypes() {
  // Has to run before a layout naming these component types is built. The flag makes later calls
  // return without registering again.
  static bool done = false;
  if (done) return;
  done = true;
  eng::Layouts::RegisterComponent("LobbyUI", [](eng::Object& obj, const nlohmann::json&, eng::LayoutContext&) {
    return static_cast<eng::Component*>(obj.AddComponent<LobbyUI>());
  });
  eng::Layouts::RegisterComponent("DropDownMenuUI", [](eng::Object& obj, const nlohmann::json&, eng::LayoutContext&) {
    return static_cast<eng::Component*>(obj.AddComponent<DropDownMenuUI>());
  });
  eng::Layouts::RegisterComponent("Lobby_ScrollView", [](eng::Object& obj, const nlohmann::json& j, eng::LayoutContext&) {
    auto* c = obj.AddComponent<Lobby_ScrollView>();
    // These replace the defaults of the class and must be in place before Bind, which spaces the
    // chapter items by pos_x.
    eng::Layouts::Read(j, "pos_x", c->pos_x);
    eng::Layouts::Read(j, "cellWidth", c->coverCellWidth);
    eng::Layouts::Read(j, "downScale", c->coverDownScale);
    return static_cast<eng::Component*>(c);
  });
}
