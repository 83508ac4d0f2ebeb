/*
 * Shows one map of a stage without the normal stage flow and lets blocks be swapped by dragging.
 * The scene function creates the viewer and the field; Start then builds the board, hides the
 * other maps and centres the chosen one. Presses are turned into cell indices and drags into
 * swaps, which the game manager's turn code carries out. In the screenshot mode the engine quits
 * after two updates, or at once when the build fails.
 */
#include "stage/StageViewer.h"

#include <cmath>

#include "blocks/BlockData.h"
#include "board/CellData.h"
#include "core/GameManager.h"
#include "engine/Log.h"
#include "engine/Widgets.h"
#include "stage/FieldUI.h"

namespace {

// The distance the pointer must pass on one axis, summed over the drag, before it counts as a
// swap.
constexpr float kDragToSwap = 40.f;

// The points 1 to 9 form three rows of three, counted from the top left, with y going down as
// negative. Point 6 gives p = 5, so column 2 and row 1: x is two pitches and y is minus one. A
// point outside the range is treated as point 1.
eng::Vec3 StartPointCentre(int point) {
  const int p = (point < 1 || point > 9) ? 0 : point - 1;
  return {(p % 3) * MapMovePart::kSlotPitch, -(p / 3) * MapMovePart::kSlotPitch, 0};
}

}  // namespace

void StageViewer::Start() {
  mbBuilt = Build();
  // Update does nothing for a board that was not built, so without this quit a failed screenshot
  // run would never end.
  if (!mbBuilt && mbQuitWhenShown) eng::Engine::Current().Quit();
}

// The order matters: tables, then stage and map number, then the block pool, and only then is the
// old board cleared and the new one created. A failure returns before the board is touched.
bool StageViewer::Build() {
  GameManager* gm = GameManager::Instance();
  if (gm->mMapTable.GetDic().empty() && !gm->LoadStageTables()) {
    eng::LogError("Stage viewer: the stage tables did not load");
    return false;
  }
  StageData* stage = gm->mStageTable.Get(mStageNo);
  if (!stage) {
    eng::LogError("Stage viewer: there is no stage ", mStageNo);
    return false;
  }
  if (mMapNo < 0 || mMapNo >= stage->miMapCount) {
    eng::LogWarning("Stage viewer: stage ", mStageNo, " has ", stage->miMapCount, " maps; showing map 1");
    mMapNo = 0;
  }
  // A map has 9 x 9 = 81 cells, and one further board of blocks is kept in reserve. A stage of 2
  // maps needs 81 x 3 = 243, and only the shortfall is created.
  const int needed = 81 * (stage->miMapCount + 1);
  if (gm->mBlockDataRingBuffer.GetCount() < needed) gm->PreloadBlockPool(needed - gm->mBlockDataRingBuffer.GetCount());
  FieldUI* field = eng::FindObjectOfType<FieldUI>();
  if (!field) return false;
  gm->DeathAllBlockData();
  gm->ClearBoard();
  gm->mCurStageData = stage;
  gm->miCurFieldMapsIndex = mMapNo;
  // The stage, the index and the map record are set before the field creates its cells, so all
  // three already describe the map to show.
  gm->mCurMapData = gm->GetStageMapData(mMapNo);
  field->CreateCellBlockData();
  field->SettingCellOutLine();
  gm->mgamestate = GameState::InputWait;  // moves are played through the turn driver
  // The other maps' cells (and their outline pieces) stay out of the picture.
  for (size_t m = 0; m < gm->mCellDataDicList.size(); ++m) {
    if (static_cast<int>(m) == mMapNo) continue;
    for (auto& cell : gm->mCellDataDicList[m])
      if (CellData* c = cell.get()) c->GetObject()->SetActive(false);
  }
  // Bring the shown map to the middle of the screen.
  const eng::Vec3 c = MapCentre();
  // Moving the parent by the negative centre brings the shown map to the origin.
  field->mCenterObj->localPosition = {-c.x, -c.y, 0};
  if (eng::Object* blocks = field->mBlockListObj.get()) {
    auto* box = blocks->GetComponent<eng::BoxCollider>();
    if (!box) box = blocks->AddComponent<eng::BoxCollider>();
    box->autoSize = false;
    box->center = {c.x, c.y};
    // Nine cells of 75 units make 675, so the collider covers the whole map and takes presses on
    // empty cells too.
    box->size = {675, 675};
  }
  return true;
}

// Without a stage this is the centre of point 1. The map number is clamped to 0..8 before it is
// used as an index.
eng::Vec3 StageViewer::MapCentre() const {
  GameManager* gm = GameManager::Instance();
  const StageData* s = gm->mCurStageData;
  return StartPointCentre(s ? s->miWayPoint[static_cast<size_t>(std::clamp(mMapNo, 0, 8))] : 1);
}

void StageViewer::Update() {
  if (!mbBuilt || !mbQuitWhenShown) return;
  // Two frames: the board is built and drawn once before the screenshot is taken.
  if (++mFramesShown >= 2) eng::Engine::Current().Quit();
}

// The pointer is moved into board space and measured from the map's top left corner, 337.5 units
// from its centre. The centre itself gives 337.5 / 75 = 4.5, so column 4 and row 4. floor keeps a
// point just outside the left edge at -1, where a plain cast would round it to column 0.
int StageViewer::CellUnder(eng::Vec2 ui) const {
  FieldUI* field = eng::FindObjectOfType<FieldUI>();
  if (!field || !field->mCenterObj) return -1;
  const eng::Vec3 local = field->mCenterObj->WorldToLocal({ui.x, ui.y, 0}) - MapCentre();
  const int x = static_cast<int>(std::floor((local.x + 337.5f) / 75.f));
  const int y = static_cast<int>(std::floor((337.5f - local.y) / 75.f));
  const int idx = GameManager::GetIdx(x, y);
  return idx == kNoCell ? -1 : idx;
}

// Each press starts a new drag, which allows one swap again. A press outside the map leaves no
// block, so the drag that follows is ignored.
void StageViewer::OnPress(eng::Object*, bool down) {
  if (!down) return;
  GameManager* gm = GameManager::Instance();
  mDragSum = {};
  mbSwapDone = false;
  const int idx = CellUnder(eng::Input::PointerPosition());
  mDragged = idx >= 0 ? gm->GetBlockData(idx) : nullptr;
}

// A sum of (30, -45) passes the limit on y, and y is the longer axis, so the block moves down.
// Equal lengths count as horizontal.
void StageViewer::OnDrag(eng::Object*, eng::Vec2 delta) {
  BlockData* block = mDragged.get();
  if (!block || mbSwapDone) return;
  mDragSum = mDragSum + delta;
  if (std::fabs(mDragSum.x) <= kDragToSwap && std::fabs(mDragSum.y) <= kDragToSwap) return;
  // Returning here leaves mbSwapDone false and the sum kept, so a drag still held can start its
  // swap once the board waits for input again.
  GameManager* gm = GameManager::Instance();
  // One move at a time: the board takes a swap only while it waits for input.
  if (gm->mgamestate != GameState::InputWait) return;
  Direction dir;
  if (std::fabs(mDragSum.x) >= std::fabs(mDragSum.y)) dir = mDragSum.x > 0 ? Direction::Right : Direction::Left;
  else dir = mDragSum.y > 0 ? Direction::Up : Direction::Down;
  // Set before the turn starts, so further movement in the same press cannot start a second swap.
  mbSwapDone = true;
  gm->StartSwapTurn(block, dir);
}

void StageViewer::OnDragEnd(eng::Object*) { mDragged.reset(); }

// The lambda holds copies of the arguments because it runs later, when the scene is loaded. The
// viewer and the field are made in the same pass, since the viewer's build searches the scene for
// the field.
void RegisterStageViewerScene(eng::Engine& engine, int stageNo, int mapNo, bool quitWhenShown) {
  engine.RegisterScene("StageView", [stageNo, mapNo, quitWhenShown](eng::Scene&) {
    GameManager* gm = GameManager::Instance();
    gm->mbApplicationStart = true;  // the viewer starts here on purpose
    eng::Object* root = eng::Object::Create("UI Root");
    eng::Object* bg = root->CreateChild("Background");
    auto* tex = bg->AddComponent<eng::Texture>();
    tex->SetSize(720, 1280);
    tex->color = eng::Color::FromRGB(0x0d2a40);
    tex->depth = -10;
    auto* viewer = root->AddComponent<StageViewer>();
    viewer->mStageNo = stageNo;
    viewer->mMapNo = mapNo;
    viewer->mbQuitWhenShown = quitWhenShown;
    eng::Object* fieldObj = root->CreateChild("FieldUI");
    // Only the shown map: the stage's other maps and the refill queue above it stay hidden.
    auto* clip = fieldObj->AddComponent<eng::Panel>();
    clip->clipping = true;
    // The map reaches 337.5 units from its centre, so the clip leaves 1.5 units on each side.
    clip->clipRect = {-339, -339, 339, 339};
    fieldObj->AddComponent<FieldUI>();
  });
}
