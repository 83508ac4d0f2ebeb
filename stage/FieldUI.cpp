/*
 * Runs the in-game screen: it builds the board from the stage's maps, looks up the HUD's widgets,
 * announces the goals and feeds new blocks in during play. With a "Top/TopBar" child it is the
 * full HUD, otherwise a bare board host without input or goal display. Awake makes the board's
 * parent objects and registers the HUD with the game manager; Start then finds the widgets and
 * calls StartStage. StartStage stops what still runs from an earlier play, rebuilds the board and
 * leads through a tutorial, a story talk or the goal panel. Cells and blocks are kept in the game
 * manager, indexed by map and by cell number 0 to 80.
 */
#include "stage/FieldUI.h"

#include <sstream>

#include "blocks/BlockData.h"
#include "board/CellData.h"
#include "core/GameManager.h"
#include "data/TableReader.h"
#include "engine/Layouts.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/Tween.h"
#include "engine/Tweener.h"
#include "engine/UIEvents.h"
#include "engine/Widgets.h"
#include "stage/CharacterSpineController.h"
#include "stage/FieldUILocal.h"
#include "stage/HudHooks.h"

namespace {

// Distance between neighbouring cell centres. The touch boxes of the blocks use it too, so they
// meet without gaps or overlap.
constexpr float kCellPitch = 75.f;

// A cell object from the cell template when the assets have it (a bare object otherwise).
eng::Object* MakeCellObject(eng::Object* parent, const std::string& name) {
  eng::Object* o = nullptr;
  // A template that exists but fails to instantiate also ends in the bare object below.
  if (eng::Resources::Exists("layouts/Prefabs/UI/Cell")) o = eng::Layouts::Instantiate("Prefabs/UI/Cell", parent);
  if (!o) o = parent->CreateChild(name);
  o->SetName(name);
  return o;
}

// Builds names such as "Cell_3x5", column before row.
std::string CellObjectName(const char* prefix, int x, int y) {
  std::ostringstream s;
  s << prefix << x << "x" << y;
  return s.str();
}

// A null root, a missing path and a missing component all give nullptr, so layouts may leave parts
// out as long as the callers test the result.
template <class T>
T* ComponentAt(eng::Object* root, const char* path) {
  eng::Object* o = root ? root->Find(path) : nullptr;
  return o ? o->GetComponent<T>() : nullptr;
}

void SetActive(const eng::Weak<eng::Object>& o, bool on) {
  if (eng::Object* p = o.get()) p->SetActive(on);
}

// The stage's chapter (the last chapter whose range holds the stage, scanning from key 1);
// -1 when no chapter holds it.
int ChapterOfStage(int stageNo) {
  if (!TableReader::instance) return -1;
  int found = -1;
  for (const auto& [key, ch] : TableReader::instance->ChapterStructDic)
    if (key >= 1 && ch.ch_StartNum <= stageNo && stageNo <= ch.ch_EndNum) found = key;
  return found;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Creation and start

void FieldUI::Awake() {
  // This one lookup decides between HUD and bare board for the object's whole life; Start,
  // BindBlockInput and the set-up below all go by it.
  mbHudLayout = GetObject()->Find("Top/TopBar") != nullptr;
  MakeBoardObjects();
  if (mbHudLayout) {
    mbMainScreen = true;
    GameManager* gm = GameManager::Instance();
    // Before the application has started, the HUD only triggers that start. Its Start method tests
    // the same flag.
    if (gm->mbApplicationStart) {
      gm->mFieldUI = this;
      Local = GetObject()->GetComponent<FieldUILocal>();
      gm->SettingCannonBase();
      gm->SettingGeysersBase();
      gm->InitField();
      hud::ResetStage(*gm);
      gm->Init_Tutorial();
      // The stack is emptied before the push, which leaves the HUD as its only entry.
      gm->ClearUIFocusStack();
      gm->PushUIFocus(GetObject());
      BindGoalHooks();
    } else {
      gm->ApplicationStart();
    }
  }
  UIContainer::Awake();
}

// Mission piece flights aim at this HUD's goal entries.
void FieldUI::BindGoalHooks() {
  // The hooks are kept outside this object and may be called after it is gone, so they hold it
  // weakly and test it on each call.
  eng::Weak<FieldUI> self(this);
  auto& h = GameManager::FlightHooks();
  h.goalWorldPosition = [self](int slot, eng::Vec3& world) {
    FieldUI* f = self.get();
    // False means that the slot has no goal entry or the HUD is gone; the position is then left
    // untouched.
    if (!f || !f->GoalOfSlot(slot)) return false;
    world = f->GetGoalPositionByMissionIndex(slot);
    return true;
  };
  h.updateMissionText = [self](int slot, int delta) {
    if (FieldUI* f = self.get()) f->UpdateMissionText(slot, delta);
  };
  h.missionIconName = [self](MissionType type, int slot) {
    FieldUI* f = self.get();
    return f ? f->GetMissionIconName(type, slot) : std::string();
  };

}

// Every object is looked up first and created only when the layout lacks it, so a second call, as
// from CreateCellBlockData, adds no duplicates.
void FieldUI::MakeBoardObjects() {
  eng::Object* root = GetObject();
  eng::Object* center = root->Find("Center");
  if (!center) center = root->CreateChild("Center");
  mCenterObj = center;
  eng::Object* points = root->Find("StartPoint");
  if (!points) points = root->CreateChild("StartPoint");
  for (int p = 0; p < 9; ++p) {
    const std::string name = "StartPoint" + std::to_string(p + 1);
    eng::Object* o = points->Find(name);
    if (!o) {
      o = points->CreateChild(name);
      // Map p's upper-left cell; map centres sit a slot pitch apart in a 3 by 3 layout.
      const float pitch = MapMovePart::kSlotPitch;
      // The offset of four cells, 300 units, puts the centre of a 9 by 9 map on its slot. Point 0
      // lies at (-300, 300); p = 4 is column 1, row 1 and lies at (pitch - 300, 300 - pitch).
      // Points found in the layout keep their own positions.
      o->localPosition = {(p % 3) * pitch - 4 * kCellPitch, -(p / 3) * pitch + 4 * kCellPitch, 0};
    }
    mStartPoint[static_cast<size_t>(p)] = o;
  }
  eng::Object* list = center->Find("Block/List");
  if (!list) {
    eng::Object* block = center->Find("Block");
    if (!block) block = center->CreateChild("Block");
    list = block->CreateChild("List");
  }
  eng::Object* cells = list->Find("CellList");
  if (!cells) cells = list->CreateChild("CellList");
  mCellListObj = cells;
  eng::Object* blocks = list->Find("BlockList");
  if (!blocks) blocks = list->CreateChild("BlockList");
  mBlockListObj = blocks;
  // The centre is the lower edge plus half the size: xMin -340 with width 680 gives 0. Without a
  // clipping panel the field keeps its earlier value.
  if (auto* clip = ComponentAt<eng::Panel>(center, "Block"); clip && clip->clipping)
    mBoardClipCentre = {clip->clipRect.xMin + clip->clipRect.Width() / 2, clip->clipRect.yMin + clip->clipRect.Height() / 2};
}

void FieldUI::Start() {
  GameManager* gm = GameManager::Instance();
  // The bare host registers itself here, not in Awake, and stops short of the widget lookup and
  // StartStage.
  if (!mbHudLayout) {
    // A bare board host.
    if (!gm->mbApplicationStart) {
      gm->ApplicationStart();
      return;
    }
    gm->mFieldUI = this;
    gm->InitField();
    return;
  }
  if (!gm->mbApplicationStart) return;  // on the way to the first scene
  SetActive(GoalPushFade, false);
  // The lookup has to come before the lines below: hiding and button binding work on the fields it
  // fills, and SetActive passes over an empty one.
  LookUpObjects();
  for (auto& img : Skill_Imgs) SetActive(img, false);
  SetActive(FadeOutTure, false);
  SetActive(FadeOutSkill, false);
  SetActive(SkipButten, false);
  SetChildBtn(GetObject()->Find("Top"));
  SetChildBtn(GetObject()->Find("Bottom"));
  SetChildBtn(SkipButten.get());
  SetBtnObject(SkillPopupBtn.get());
  SetBtnObject(mFadeObj.get());
  StartStage();
  UIContainer::Start();
}

// A path that the layout lacks leaves its field empty, so code that uses these fields must test
// them first. A renamed layout object therefore goes unnoticed here.
void FieldUI::LookUpObjects() {
  eng::Object* r = GetObject();
  auto obj = [r](const char* path) -> eng::Object* { return r->Find(path); };
  GoalPushFade = obj("ShowMission/GoalPushFade");
  mGoalPush = obj("ShowMission/GoalPush");
  BossGoalIcon = obj("ShowMission/GoalPush/BossGoalIcon");
  SkillPopup = obj("Center/SkillPopup");
  SkillPopupBtn = obj("Center/SkillPopup/CloseBtn");
  const char* skillImgs[] = {"Center/SkillPopup/Item_01", "Center/SkillPopup/Item_02", "Center/SkillPopup/Item_03",
                             "Center/SkillPopup/Item_04"};
  for (size_t i = 0; i < 4; ++i) Skill_Imgs[i] = obj(skillImgs[i]);
  mLab_MoveCount = ComponentAt<eng::Label>(r, "Top/TopBar/MoveCount/Label");
  mLab_Mission = ComponentAt<eng::Label>(r, "Top/TopBar/Mission/Goal/Label");
  mImg_Goal = ComponentAt<eng::Sprite>(r, "Top/TopBar/Mission/Goal/GoalIcon");
  mGObj_Goal = obj("Top/TopBar/Mission/Goal");
  mGObj_GoalGrid = obj("Top/TopBar/Mission/Grid");
  mLab_StageNo = ComponentAt<eng::Label>(r, "Top/TopBar/Stage/Label");
  mGObj_Score = ScoreParant = obj("Top/TopBar/Score");
  mLab_Score = ComponentAt<eng::Label>(r, "Top/TopBar/Score/Label");
  mLab_Score_Shadow = ComponentAt<eng::Label>(r, "Top/TopBar/Score/Label/Shadow");
  mImg_Star_parent = obj("Top/TopBar/Star");
  const char* stars[] = {"Top/TopBar/Star/Star1", "Top/TopBar/Star/Star2", "Top/TopBar/Star/Star3"};
  for (size_t i = 0; i < 3; ++i) mImg_Star[i] = ComponentAt<eng::Sprite>(r, stars[i]);
  mImg_Progress_parent = obj("Top/TopBar/ProgressBar");
  mImg_Progress = ComponentAt<eng::Sprite>(r, "Top/TopBar/ProgressBar/ProgressBar");
  inGameBG = ComponentAt<eng::Sprite>(r, "Top/TopBar/Top_illust_bg");
  for (size_t i = 0; i < 4; ++i) {
    const std::string b = "Bottom/BtnItem" + std::to_string(i + 1);
    maBtnSkill[i] = obj(b.c_str());
    mLab_ItemNumBack[i] = ComponentAt<eng::Sprite>(r, (b + "/NumBack").c_str());
    mLab_ItemNum[i] = ComponentAt<eng::Label>(r, (b + "/NumBack/Label").c_str());
    mLab_ItemBack[i] = obj((b + "/back").c_str());
  }
  InkSpread = obj("Center/Block/List/InkSpread");
  SetActive(InkSpread, false);
  FreezingIceFireEffect = obj("Center/Block/List/IceFireSprite/Ice1");
  mShuffleObj = obj("Shuffle");
  mTween_Shuffle = ComponentAt<eng::Tweener>(r, "Shuffle");
  mLogoSpineObj = obj("ClearLogo");
  mFadeObj = obj("Center/Fade");
  BossGaugeTotal = obj("Top/TopBar/BossGauge");
  BossGaugeFront = ComponentAt<eng::Sprite>(r, "Top/TopBar/BossGauge/Front");
  for (size_t i = 0; i < 3; ++i) BossGaugeStar[i] = obj(("Top/TopBar/BossGauge/Star" + std::to_string(i + 1)).c_str());
  SkipButten = obj("SkipButten");
  SkipLabel = obj("SkipButten/SkipLabel");
  FadeOutTure = obj("FadeOutTure");
  FadeOutSkill = obj("FadeOutSkill");
  skillText = obj("Center/SkillPopup/UseText");
  MakeSwapChoiceObjects();
  Bottom_Hide_Obj = obj("Bottom");
  MentObj = obj("MentObj");
  // The partner character does not belong to this object's tree: it is searched under "HUDUI", a
  // child of the same parent. Without it the stage runs with no partner controller.
  if (eng::Object* hudRoot = r->Parent() ? r->Parent()->Find("HUDUI") : nullptr) {
    playerLeft = hudRoot->Find("playerLeft");
    LeftTalkBox = hudRoot->Find("LeftTalkBox");
    if (eng::Object* p = playerLeft.get()) {
      auto* c = p->GetComponent<CharacterSpineController>();
      characterSpineController = c ? c : p->AddComponent<CharacterSpineController>();
      BindPartnerReactions();
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Stage start

void FieldUI::StartStage() {
  GameManager* gm = GameManager::Instance();
  SetActive(Bottom_Hide_Obj, true);
  // Routines and tweens of the previous play must end before the state is reset, or an old shine
  // timer or goal panel could finish in the middle of the new stage.
  StopAllRoutines();
  eng::Tweens::CancelOwner(this);
  isShine = false;
  BossClearbool = {};
  // The boss's hit points come with the stage.
  gm->Now_Boss_Stage_Hp = gm->BossStageHp(gm->miStageNo);
  hud::PrepareStageTalk(*gm);
  if (CharacterSpineController* partner = characterSpineController.get()) partner->InitGameCharacter();

  gm->bCreateArtifactA = gm->bCreateArtifactB = false;
  IsConveyerStage = isShowSkill = IsGeysersStage = IsCannonExist = false;
  SetActive(forwardBlack, false);
  SetActive(SkipLabel, true);

  CreateCellBlockData();
  // Outlines are drawn in a pass of their own because it walks the cell lists that the line above
  // fills.
  SettingCellOutLine();

  if (eng::Tweener* t = mTween_Shuffle.get()) t->SetEnabled(false);
  hud::ClearNoMovesAdvertOffer(*gm);

  ChooseBackground();
  const bool boss = hud::IsBossStage(*gm);
  // The boss test is made now and its result copied, so the delayed call does not depend on this
  // object or on later state.
  Invoke(loadBgmTime, [boss] { hud::PlayStageMusic(boss); });

  StartTalkOrMission();

  bStarGet = {};
  if (eng::Object* grid = mGObj_GoalGrid.get())
    for (size_t i = 0; i < grid->ChildCount(); ++i) {
      // Hiding as well as destroying takes the old goal entries off the screen at once, whenever
      // the actual removal happens.
      grid->Child(i)->SetActive(false);
      grid->Child(i)->Destroy();
    }
  hud::HideColourBombBeams();
  m_List_Goal.clear();
  originTotalMissionCnt = 1;

  SettingMissionText();
  UpdateText();
  for (int i = 0; i < 3; ++i) UpdateMissionText(i, 0);

  for (int i = 0; i < 81; ++i)
    if (CellData* c = gm->GetCellData(0, i)) c->UpdateData();

  MoveIllustAllHide();
  SetActive(EffParticle, false);
  SetActive(EffLight, false);
  SetActive(playerLeft, true);
  SetActive(LeftTalkBox, false);
  hud::ResetPartnerTalk(*gm);
  IsBossStage_trueSetting();
}

void FieldUI::ChooseBackground() {
  GameManager* gm = GameManager::Instance();
  // Backgrounds 0-11 are the twelve chapters'; the extra stages' picture comes after them.
  int picture = 12;
  if (gm->nowGameType == StageValues::GameType::Normal) {
    const int chapter = ChapterOfStage(gm->miStageNo);
    if (chapter < 0) eng::LogWarning("HUD: stage ", gm->miStageNo, " lies in no chapter; first background used");
    // Chapters count from 1 and pictures from 0, so chapter 5 shows picture 4. The -1 for no
    // chapter falls back to picture 0.
    picture = chapter < 1 ? 0 : chapter - 1;
  }
  if (eng::Sprite* bg = inGameBG.get()) bg->SetSpriteName(hud::FieldBackgroundSprite(picture));
}

void FieldUI::StartTalkOrMission() {
  GameManager* gm = GameManager::Instance();
  if (const int tutorial = gm->mTutorialOnStart; tutorial > 0) {
    // The request is cleared before the tutorial starts, so restarting the stage does not bring it
    // up again. A tutorial takes the place of both the talk and the goal panel.
    gm->mTutorialOnStart = 0;
    gm->StartTutorialOfStage(tutorial);
    return;
  }
  const bool extra = gm->nowGameType == StageValues::GameType::Type1;
  const int stageNo = gm->miStageNo;
  const bool shown = TableReader::instance && TableReader::instance->GetShowStageState(stageNo) != 0;
  // One of these is enough to skip the talk: an extra stage, no talk for this stage, a talk
  // already seen, or a stage cleared before. With cleared level 20, stage 20 goes straight to its
  // goals and stage 21 may still talk.
  if (extra || !hud::StageHasBeforeMissionTalk(*gm) || shown || hud::ClearedLevel(*gm) >= stageNo) {
    ShowMission();
    return;
  }
  eng::Weak<FieldUI> self(this);
  Invoke(DelayTime, [self, stageNo] {
    FieldUI* f = self.get();
    if (!f) return;
    // The talk counts as seen once it has been shown: a run that ends during it tells it again.
    hud::ShowStoryTalk(*GameManager::Instance(), [self, stageNo](bool shown) {
      // The seen mark is stored even when the HUD has been destroyed during the talk; only the
      // goal panel needs the HUD.
      if (shown && TableReader::instance) TableReader::instance->SetShowStageState(stageNo, 1);
      if (FieldUI* g = self.get()) g->ShowMission();
    });
    // The delay has been used up by this call; at zero, an announcement started afterwards skips
    // its own wait.
    f->DelayTime = 0;
  });
}

void FieldUI::ShowMission() {
  bShowMission = true;
  // An announcement still under way under this name is stopped first, so that two of them never
  // run side by side.
  StopRoutine("Co_ShowMission");
  StartRoutine(Co_ShowMission(), "Co_ShowMission");
}

eng::Routine FieldUI::Co_ShowMission() {
  if (DelayTime > 0) co_await eng::WaitForSeconds(DelayTime);
  GameManager* gm = GameManager::Instance();
  SetActive(GoalPushFade, true);
  eng::Object* panel = mGoalPush.get();
  eng::Object* grid = panel ? panel->Find("Grid") : nullptr;
  hud::PlaySound("Effect_MissionPopup", 1.f);
  if (grid && gm->mCurMapData)
    for (int i = 0; i < static_cast<int>(gm->mCurMapData->m_ListMissionType.size()); ++i) SettingMissionPopUpIcon(i, grid);
  SetActive(BossGoalIcon, hud::IsBossStage(*gm));
  // Without a panel there is no tween to report the end, so the end is called directly; otherwise
  // the sequence after the goals would never begin.
  if (!panel) {
    EndOfGoalAnnouncement();
    co_return;
  }
  // The tweens move the panel away, so its place is kept here and given back when they finish.
  const eng::Vec3 rest = panel->localPosition;
  // The flag is static and so shared by all containers. EndOfGoalAnnouncement sets it again, which
  // makes it essential that every way out of here reaches that method.
  UIContainer::mbEnableBackKey = false;
  eng::Weak<FieldUI> self(this);
  eng::Weak<eng::Object> wp(panel);
  // In from above, a small settle, a hold of 1.5 s, a small rise and out at the bottom: 2.6 s,
  // laid out at once so that no step waits a frame for the one before it.
  eng::Tweens::MoveLocalY(panel, -50, 0.5f).SetOwner(this).SetEase(eng::Ease::OutQuad);
  // All delays count from the same moment: the panel arrives at 0.5 s, settles by 0.55 s, holds
  // until 2.05 s, has risen by 2.1 s and is gone at 2.6 s. Changing one duration means shifting
  // every later delay.
  eng::Tweens::MoveLocalY(panel, 0, 0.05f).SetDelay(0.5f).SetOwner(this);
  eng::Tweens::MoveLocalY(panel, 50, 0.05f).SetDelay(2.05f).SetOwner(this);
  eng::Tweens::MoveLocalY(panel, -1000, 0.5f).SetDelay(2.1f).SetOwner(this).SetEase(eng::Ease::InQuad).OnComplete([self, wp, rest] {
    // Panel and HUD are tested separately because either may be gone by now. Emptying the grid
    // keeps these goal icons out of the next announcement.
    if (eng::Object* p = wp.get()) {
      if (eng::Object* g = p->Find("Grid"))
        for (size_t i = 0; i < g->ChildCount(); ++i) {
          g->Child(i)->SetActive(false);
          g->Child(i)->Destroy();
        }
      p->localPosition = rest;
    }
    if (FieldUI* f = self.get()) f->EndOfGoalAnnouncement();
  });
}

// Both ways through Co_ShowMission end here, with or without a panel: input by the back key
// returns and the opening sequence goes on.
void FieldUI::EndOfGoalAnnouncement() {
  GameManager* gm = GameManager::Instance();
  SetActive(GoalPushFade, false);
  bShowMission = false;
  UIContainer::mbEnableBackKey = true;
  (void)gm;
  StartSequenceAfterGoals();
}

// Lifts the same locks as the end of the goal panel, but does not start the sequence after the
// goals. The focus stack is rebuilt with the HUD alone, which drops whatever the tutorial had left
// on it.
void FieldUI::CB_CloseTutorial() {
  bShowMission = false;
  UIContainer::mbEnableBackKey = true;
  GameManager* gm = GameManager::Instance();
  gm->ClearUIFocusStack();
  gm->PushUIFocus(GetObject());
}

void FieldUI::GoalPushHideGameStart() {
  hud::GameStartTalk(*GameManager::Instance());
  FirstStart = false;
  // Set before the routine starts: while it is true, ShineStart refuses new requests, so only one
  // wait is pending.
  isShine = true;
  StartRoutine(ShineTime(), "ShineTime");
}

void FieldUI::MoveIllustAllHide() {
  SetActive(Moveillust, false);
  SetActive(MoveillustLabelObj, false);
  SetActive(MoveillustBackG, false);
}

// ---------------------------------------------------------------------------------------------
// Idle shine

eng::Routine FieldUI::ShineTime() {
  co_await eng::WaitForSeconds(static_cast<float>(ShineTimeStatic));
  StartShineTime = false;
  // The state is judged after the wait, not before it: if blocks are moving or a skill is in use
  // by then, the shine is dropped.
  if (GameManager::Instance()->mgamestate == GameState::InputWait && !isSkillActive) ShineBlockSt();
  else StopPopupOn();
  isShine = false;
}

// Clearing both flags is what lets ShineStart accept a request again.
void FieldUI::StopPopupOn() {
  StopRoutine("ShineTime");
  isShine = false;
  StartShineTime = false;
}

namespace {
// The blocks that take the idle shine: plain colours without a special kind, on a cell of the
// current map with no front tile.
template <class Fn>
void ForShineBlocks(Fn fn) {
  GameManager* gm = GameManager::Instance();
  for (const auto& w : gm->mBlockDataList) {
    BlockData* b = w.get();
    // Buffer entries that are gone, special blocks and blocks of other maps are passed over; the
    // cell lookup below takes no map number and means the current map.
    if (!b || b->mSType != SBlockType::None || b->miNo != gm->miCurFieldMapsIndex) continue;
    const int t = static_cast<int>(b->mType);
    // The plain colours are spaced six apart in the type values. A colour added to the game has to
    // be added here too, or it will not shine.
    if (t != 1 && t != 7 && t != 13 && t != 19 && t != 25 && t != 31) continue;
    CellData* c = gm->GetCellData(b->miCellIdx);
    if (!c || c->mFType != TileType::None) continue;
    fn(b);
  }
}
}  // namespace

void FieldUI::ShineBlockSt() {
  ForShineBlocks([](BlockData* b) { b->ShowShine(); });
}

void FieldUI::StopShine() {
  ForShineBlocks([](BlockData* b) { b->StopShine(); });
}

void FieldUI::ShineStart() {
  if (GameManager::Instance()->mSceneType != SceneType::Game) return;
  // A request is ignored while one is already noted, a skill is active or the shine wait is
  // running. Otherwise only the flag is raised here.
  if (StartShineTime || isSkillActive || isShine) return;
  StartShineTime = true;
}

// ---------------------------------------------------------------------------------------------
// Per frame

void FieldUI::Update() {
  GameManager::Instance()->UpdateDirectionArrows(static_cast<float>(eng::Engine::Current().DeltaTime()));
  // The board's clip stays on screen while the board centre slides between maps.
  if (eng::Object* c = mCenterObj.get())
    if (auto* clip = ComponentAt<eng::Panel>(c, "Block"); clip && clip->clipping)
      clip->clipOffset = {-c->localPosition.x, -c->localPosition.y};
}

void FieldUI::ChangeLanguage() { UIContainer::ChangeLanguage(); }

// ---------------------------------------------------------------------------------------------
// Board

// Blocks and cells of the HUD take drags and presses; a bare board host binds none.
void FieldUI::BindBlockInput(BlockData* block) {
  if (!mbHudLayout || !block) return;
  eng::Object* o = block->GetObject();
  auto* box = o->GetComponent<eng::BoxCollider>();
  // Blocks come from a ring buffer and pass through here again on reuse, so an existing collider
  // is kept. Automatic sizing is off to hold the box at one cell, whatever picture the block
  // shows.
  if (!box) box = o->AddComponent<eng::BoxCollider>();
  box->autoSize = false;
  box->size = {kCellPitch, kCellPitch};
  box->center = {0, 0};
  SetBtnObjectDrag(o);
}

// Builds all maps of the stage in two rounds. The first creates cells and blocks map by map; the
// second settles what depends on finished neighbours, such as goal directions, covers,
// contraptions and arrows. Without a stage the old lists are already cleared, and the board stays
// empty.
void FieldUI::CreateCellBlockData() {
  if (!mCellListObj || !mBlockListObj) MakeBoardObjects();
  GameManager* gm = GameManager::Instance();
  gm->mBlockDataList.clear();
  gm->ResetBoardRegistries();
  gm->BronzeKeyCount = gm->SilverKeyCount = gm->GoldKeyCount = 0;
  IsConveyerStage = IsGeysersStage = IsCannonExist = false;
  const StageData* stage = gm->mCurStageData;
  if (!stage) {
    eng::LogError("Board build: no stage selected");
    return;
  }
  const int mapCount = std::min(stage->miMapCount, 6);
  for (int iNo = 0; iNo < mapCount; ++iNo) {
    const std::string& mapName = stage->mMapName[static_cast<size_t>(iNo)];
    const MapData* map = gm->mMapTable.Get(mapName);
    // The entry is added even when the map turns out to be missing, so that later maps keep their
    // own index in the list.
    gm->mCellDataDicList.emplace_back();
    if (!map) {
      eng::LogError("Board build: stage ", stage->miIndex, " names map '", mapName, "', which the map table lacks");
      continue;
    }
    int point = stage->miWayPoint[static_cast<size_t>(iNo)];
    if (point < 1 || point > 9) {
      eng::LogError("Board build: map '", mapName, "' has start point ", point, "; using 1");
      point = 1;
    }
    // Start points count from 1 in the stage data and from 0 in the array. The point is the centre
    // of the map's upper-left cell.
    const eng::Vec3 origin = mStartPoint[static_cast<size_t>(point - 1)]->localPosition;
    gm->BeginMapGimmicks(iNo);
    for (int y = 0; y < 9; ++y) {
      for (int x = 0; x < 9; ++x) {
        // Cells are numbered row by row: x = 3, y = 2 is cell 21.
        const int i = x + 9 * y;
        // Layer 1 holds the back tile, 2 the front tile and 4 the way; layer 3 goes to SetData as
        // it is, and layer 0 is read further down for the block.
        const TileType back = static_cast<TileType>(map->LayerInt(1, i));
        const TileType front = static_cast<TileType>(map->LayerInt(2, i));
        const WayType way = static_cast<WayType>(map->LayerInt(4, i));
        if (GameManager::IsConveyerCell(back)) IsConveyerStage = true;
        if (GameManager::IsGeysersCell(front)) IsGeysersStage = true;
        if (GameManager::IsCannonCell(front)) IsCannonExist = true;
        eng::Object* o = MakeCellObject(mCellListObj.get(), CellObjectName("Cell_", x, y));
        o->localScale = {1, 1, 1};
        // Rows run downwards while y grows upwards, so y is subtracted: x = 3, y = 2 lies 225 to
        // the right of the origin and 150 below it.
        o->localPosition = {origin.x + kCellPitch * x, origin.y - kCellPitch * y, origin.z};
        CellData* cell = o->AddComponent<CellData>();
        gm->AddCellData(iNo, cell, i);
        cell->SetData(iNo, i, map->LayerCell(3, i), x, y, back, front, way);
        gm->RegisterCellGimmicks(cell);
        if (front == TileType::GoldBar_UR || front == TileType::GoldBar_DL || front == TileType::GoldBar_DR) {
          // A piece belongs to the bar whose upper-left piece covers it, and to no other.
          cell->mIBigCellParentIndex = stagemap::GoldBarParentIndex(*map, i);
          if (cell->mIBigCellParentIndex < 0)
            eng::LogError("Board build: map '", mapName, "' cell ", i, " is a gold bar piece without its parent");
        }

        if (GameManager::IsPossibleBlockInCell(cell)) {
          const BlockType e = static_cast<BlockType>(map->LayerInt(0, i));
          if (e == BlockType::Empty) {
            // True only for a cell that could hold a block but starts without one; a cell that
            // cannot hold a block is marked false below.
            cell->isEmptyCell = true;
          } else {
            cell->isEmptyCell = false;
            BlockData* block = gm->GetBlockDataRingBuffer();
            if (!block) {
              eng::LogError("Buffer empty!!!");
            } else {
              eng::Object* bo = block->GetObject();
              // A block from the buffer may have been used before, so parent, scale, name and
              // place are all set anew. If the buffer has none left, the cell simply stays without
              // a block.
              bo->SetParent(mBlockListObj.get());
              bo->localScale = {1, 1, 1};
              bo->SetName(CellObjectName("Block_", x, y));
              bo->localPosition = o->localPosition;
              gm->AddBlockData(iNo, i, block, e, 0);
              BindBlockInput(block);
            }
          }
        } else {
          cell->isEmptyCell = false;
        }
      }
    }
    // These links run between cells, so they are set once all 81 cells of the map are there.
    gm->SetAllCellPrevIndex(iNo);
    gm->SetAllCellStartIndex(iNo);
  }

  // Set-up passes, for every map of the stage.
  gm->IsDirectionTranform = false;
  for (int iNo = 0; iNo < static_cast<int>(gm->mCellDataDicList.size()); ++iNo) {
    const MapData* map = gm->GetStageMapData(iNo);
    bool artifacts = false;
    if (map)
      for (MissionType t : map->m_ListMissionType)
        if (t == MissionType::Artifact || t == MissionType::Artifact_B) artifacts = true;
    for (int i = 0; i < 81; ++i) {
      CellData* cell = gm->GetCellData(iNo, i);
      if (!cell) continue;
      if (artifacts && cell->mBType == TileType::Goal) {
        // The difference tells which way the path enters the goal: cell 40 reached from 41 gives
        // -1, left; from 39 gives 1, right; from 49 gives -9, up; from 31 gives 9, down.
        const int d = cell->miIdx - cell->miPrevIdx;
        if (d >= -8 && d <= -1) cell->mGoal_Left = true;
        else if (d >= 1 && d <= 8) cell->mGoal_Right = true;
        else if (d <= -9) cell->mGoal_Up = true;
        else cell->mGoal_Down = true;
        // The goal becomes an ordinary tile and its role moves to the flag and the direction. On a
        // map without an artifact mission the goal tile is left as it is.
        cell->mBType = TileType::Normal;
        cell->mbArtifactEnd = true;
      }
    }
    // Castella covers: a castella front tile that nothing covers is handed to the block on its
    // cell as a cover of that level, and the cell keeps no front tile of its own.
    for (int i = 0; i < 81; ++i) {
      CellData* cell = gm->GetCellData(iNo, i);
      if (!cell || GameManager::IsExistFrontTile(cell)) continue;
      if (cell->mFType < TileType::Castella_Lv1 || cell->mFType > TileType::Castella_Lv5) continue;
      // The front tile is removed only when a block takes over the cover; on a cell without a
      // block it stays.
      if (BlockData* block = gm->GetBlockData(iNo, i)) {
        block->CastellaSettingUpdate(cell->mFType);
        cell->mFType = TileType::None;
      }
    }
    for (const auto& w : gm->CastellaBlock)
      if (BlockData* b = w.get()) b->CastellaImgChange();
    gm->SetUpContraptions(iNo);
    for (int i = 0; i < 81; ++i)
      if (CellData* cell = gm->GetCellData(iNo, i)) {
        cell->ArrowReset();
        cell->BlockFallDownDirectionArrow();
      }
  }
  gm->FinishBoardGimmicks();
}

void FieldUI::SettingCellOutLine() {
  GameManager* gm = GameManager::Instance();
  for (int iNo = 0; iNo < static_cast<int>(gm->mCellDataDicList.size()); ++iNo)
    for (int i = 0; i < 81; ++i) {
      CellData* cell = gm->GetCellData(iNo, i);
      // Cells without a back tile are no part of the board's shape and get no outline, nor do
      // cells with an empty torch.
      if (cell && cell->mBType != TileType::None && cell->mFType != TileType::Torch_Empty) cell->SettingOutLine();
    }
}

// Creates the block that will refill cell idx. It is placed at the start of the path that feeds
// this cell, not on the cell itself, and moves in from there.
void FieldUI::CreateNewBlockData(int idx) {
  GameManager* gm = GameManager::Instance();
  const int mapNo = gm->miCurFieldMapsIndex;
  CellData* cell = gm->GetCellData(idx);
  if (!cell) return;
  // Apart from a bubble, any front tile on the cell stops the refill, and so does a cell that no
  // start feeds.
  if (cell->mFType != TileType::None && cell->mFType != TileType::Bubble) return;
  if (cell->miStartIdx < 0) return;
  const int startIdx = cell->miStartIdx;
  CellData* S = gm->GetCellData(startIdx);
  if (!S) return;
  CellData* N = gm->GetCellData(S->miNextIdx);
  const int q = gm->GetNewBlockIdx(startIdx);
  const eng::Vec3 sp = S->GetObject()->localPosition;
  eng::Vec3 pos = sp;
  if (N) {
    const eng::Vec3 np = N->GetObject()->localPosition;
    // The position continues the line from the start cell to the next one by q steps. With the
    // start at y = 300 and the next at 225, q = -1 gives 375, one cell before the start. Without a
    // next cell the block sits on the start itself.
    pos = {sp.x + q * (np.x - sp.x), sp.y + q * (np.y - sp.y), sp.z};
  }
  BlockData* block = gm->GetBlockDataRingBuffer();
  if (!block) {
    eng::LogError("Buffer empty!!!");
    return;
  }
  eng::Object* bo = block->GetObject();
  bo->SetParent(mBlockListObj.get());
  bo->localScale = {1, 1, 1};
  bo->localRotation = 0.f;
  bo->localPosition = pos;
  block->mBaseAlpha = 1.f;

  bool copied = false;
  // A linked start takes its blocks from the map before this one, so the first map never does.
  if (S->mbMapLink && mapNo > 0) {
    CellData* L = gm->GetCellData(mapNo - 1, S->miLinkIdx);
    BlockData* from = L ? gm->GetBlockData(mapNo - 1, L->miIdx) : nullptr;
    if (L && from) {
      gm->AddBlockData_Link(mapNo, q, block, from->mType, from->mSType, 0);
      // Each copy moves the link one cell back along the other map's path. When that path has no
      // earlier cell the link ends, and later blocks are random.
      if (L->miPrevIdx < 0) S->mbMapLink = false;
      else S->miLinkIdx = L->miPrevIdx;
      copied = true;
    }
  }
  if (!copied) {
    // A link whose cell or block is missing is given up for good, not tried again with the next
    // block.
    S->mbMapLink = false;
    gm->AddBlockData(mapNo, q, block, gm->GetRandomBlockType(), 0);
  }
  BindBlockInput(block);
  block->miNextIdxInNew = startIdx;
  block->mState = BlockState::CheckMove;
  // Cleared only after a block has really been placed; the early returns above leave the flag as
  // it was.
  cell->mbCreateBlock = false;
  // Comes last because it may turn the block just added into an artifact.
  CheckCreateArtifact(block, startIdx);
}

void FieldUI::CheckCreateArtifact(BlockData* block, int startIdx) {
  GameManager* gm = GameManager::Instance();
  if (!gm->bCreateArtifactA && !gm->bCreateArtifactB) return;
  auto& rnd = eng::Random::Gameplay();
  const int r = rnd.Range(0, 10000);
  // About one new block in three gets past this line: a draw of 5000 ends here, 7000 goes on.
  if (r < 6667) return;
  BlockType kind;
  if (gm->bCreateArtifactA && gm->bCreateArtifactB) kind = rnd.Range(0, 10000) < 5000 ? BlockType::Artifact_B : BlockType::Artifact;
  else kind = gm->bCreateArtifactA ? BlockType::Artifact : BlockType::Artifact_B;
  // A line that already holds an artifact refuses another. The request flags stay set, so a later
  // block gets its chance.
  if (CheckLineForArtifact(startIdx)) return;
  block->mType = kind;
  // The special kind is cleared with the change of type, so nothing from a copied block stays on
  // the artifact; the update then applies the new type.
  block->mSType = SBlockType::None;
  block->UpdateData();
  // When both kinds were asked for, the one artifact made here settles both requests.
  if (gm->bCreateArtifactA && gm->bCreateArtifactB) gm->bCreateArtifactA = gm->bCreateArtifactB = false;
  else if (kind == BlockType::Artifact) gm->bCreateArtifactA = false;
  else gm->bCreateArtifactB = false;
}

bool FieldUI::CheckLineForArtifact(int startIdx) {
  GameManager* gm = GameManager::Instance();
  CellData* s = gm->GetCellData(startIdx);
  // A missing start counts as a line that is taken, so no artifact is created there.
  if (!s) return true;
  const int d = s->miNextIdx - startIdx;
  // A path running straight up or down changes the index by a multiple of 9, so the search stays
  // in one column: from start 4 it visits 4, 13, 22 and so on to 76.
  const int step = (d % 9 == 0) ? 9 : 1;
  for (int i = 0; i < 81; ++i) {
    if ((i - startIdx) % step != 0) continue;
    BlockData* b = gm->GetBlockData(i);
    if (b && (b->mType == BlockType::Artifact || b->mType == BlockType::Artifact_B)) return true;
  }
  return false;
}
