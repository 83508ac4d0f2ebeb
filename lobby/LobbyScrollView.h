#pragma once
// The chapter carousel and the stage list under the lobby screen's list carrier.
//
//   none open --Show_ChapterList--> carousel --chapter tap--> stage list
//   stage list --Prev_StageList / back key--> carousel --Close_ChapterList / back key--> none
//   stage list --Close_StageList--> none
#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/Engine.h"

namespace eng {
class Label;
class Sprite;
class ScrollView;
}  // namespace eng
struct StageData;

// One stage cell's record.
struct StageItemData {
  int _mIndex = 0;   // stage number - 1
  bool mbClear = false;
  bool mbLock = false;
  int miNo = 0;      // stage number
  int miStarNum = 0; // 0 to 3
};

// One row of five cells.
struct StageItemDataBannerVer {
  std::array<StageItemData, 5> stageItemDatas{};
  bool isbanner = false;
};

// The records of one chapter's stage list and where it opens; pure logic, no objects.
struct StageListModel {
  std::vector<StageItemDataBannerVer> rows;
  int StagePosition = 0;  // the focus stage position
  int focusRows = 0;      // rows scrolled at opening
};
// Builds a chapter's rows: stages first..last (chapter 1 from 1), numbers beyond `stageCount`
// left out, only complete rows of five; stars from `stars(n)`.
StageListModel BuildStageList(int chapter, int first, int last, int stageCount, int clearLevel, int recentStage,
                              const std::function<int(int)>& stars);
// The chapter (1..) whose last stage is at least `stage`; 0 when none.
int ChapterOfStage(const std::map<int, int>& lastStageByChapter, int stage);
// The scale of a carousel item `offset` units from the centre.
float CoverFlowScale(float offset, float cellWidth, float downScale);
// The chapter shown in the carousel labels for a content x; `previous` when x is on a border.
int CarouselChapterForX(float x, int previous, int chapterCount);

// One chapter item of the carousel.
class ScrollObject : public eng::Component {
 public:
  eng::Weak<eng::Sprite> Chapter_Texture;
  eng::Weak<eng::Object> Lock_Label;
  eng::Weak<eng::Object> TreasureBox;
  eng::Weak<eng::Object> TreasureBox_Light;
  eng::Weak<eng::Label> NameLabel;
  int indexNo = 1;
  float value_R = 0.45f, value_G = 0.5f, value_B = 0.6f, value_A = 0.85f;
  void Setting_IndexNo(int Num) { indexNo = Num; }
  void SettingItem();
  void SettingTreasureBox();
  void OnClickTreasureBox();
};

// One stage cell.
class StageItem : public eng::Component {
 public:
  eng::Weak<eng::Label> mLab_No, mLab_No_Lock;
  eng::Weak<eng::Sprite> mImg_Lock;
  eng::Weak<eng::Object> stage_additionalTexture;
  eng::Weak<eng::Object> mLockIcon;  // the padlock over a locked stage, "Lock"
  std::array<eng::Weak<eng::Object>, 3> stars;
  bool hasRecord = false;
  StageItemData mStageItemData;
  void Bind();
  void UpdateData(const StageItemData* record);
  void ClickItem();
};

class Lobby_ScrollView : public eng::Component {
 public:
  eng::Weak<eng::Object> ChapterListView;
  eng::Weak<eng::Object> StageListView;
  eng::Weak<eng::Object> ChapterList;  // the carousel's moving content
  eng::Weak<eng::Label> ChapterName;
  eng::Weak<eng::Label> ChapterLength_Label;
  eng::Weak<eng::Label> label_ChapterNum, label_ChapterName;
  eng::Weak<eng::ScrollView> stageGrid;
  std::vector<eng::Weak<eng::Object>> HideList;
  std::vector<eng::Weak<ScrollObject>> Ch_ListObj;
  float pos_x = 450.f;
  // Items shrink with their distance from the centre: full width `coverCellWidth` at the centre,
  // `coverDownScale` units less per unit of distance, up to one cell away.
  float coverCellWidth = 450.f;
  float coverDownScale = 0.28f;
  float ChangeXcode = 0.f;
  bool UpdateCk = false;
  int i = 1;
  int listIndexNum = 0;
  StageListModel list;

  // The owner registers clicks on the list's buttons with this (focus-guarded).
  std::function<void(eng::Object*, bool drag)> registerButton;

  void Bind();
  void Update() override;

  void Show_ChapterList();
  void SettingChapterList();
  void OnClickChapterItem(eng::Object* obj);
  void Show_StageList(int chapterNum);
  void initDate(int chapter);
  void Prev_StageList();
  void Close_StageList();
  void Close_ChapterList();
  bool OnBackKey_LobbyScrollView();
  void HideObject(bool isHideisFalse);
  bool IsCarouselOpen() const;
  bool IsStageListOpen() const;

  // Clicks and drags forwarded by the lobby; true when the object was the list's.
  bool HandleClick(eng::Object* o);
  bool HandleDrag(eng::Object* o, float dx);
  bool HandleDragEnd(eng::Object* o);

 private:
  void RefreshLabels(bool force);
  void ShrinkItems();
  void BindRow(eng::Object* cell, int index);
  bool dragged_ = false;
};

void EnsureLobbyLayoutTypes();
