#include "stage/FieldUI.h"

#include <sstream>

#include "blocks/BlockData.h"
#include "board/CellData.h"
#include "core/GameManager.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/Layouts.h"

namespace {

constexpr float kCellPitch = 75.f;
constexpr float kMapSpacing = 675.f;

// A cell object from the cell template when the assets have it (a bare object otherwise).
eng::Object* MakeCellObject(eng::Object* parent, const std::string& name) {
  eng::Object* o = nullptr;
  if (eng::Resources::Exists("layouts/Prefabs/UI/Cell")) o = eng::Layouts::Instantiate("Prefabs/UI/Cell", parent);
  if (!o) o = parent->CreateChild(name);
  o->SetName(name);
  return o;
}

std::string CellObjectName(const char* prefix, int x, int y) {
  std::ostringstream s;
  s << prefix << x << "x" << y;
  return s.str();
}

}  // namespace

void FieldUI::Awake() { MakeBoardObjects(); }

void FieldUI::MakeBoardObjects() {
  if (mCenter) return;
  eng::Object* center = GetObject()->Find("Center");
  if (!center) center = GetObject()->CreateChild("Center");
  mCenter = center;
  eng::Object* points = center->Find("StartPoint");
  if (!points) points = center->CreateChild("StartPoint");
  for (int p = 0; p < 9; ++p) {
    const std::string name = std::to_string(p + 1);
    eng::Object* o = points->Find(name);
    if (!o) {
      o = points->CreateChild(name);
      // Map p's upper-left cell; map centres sit 675 units apart in a 3 by 3 layout.
      o->localPosition = {(p % 3) * kMapSpacing - 4 * kCellPitch, -(p / 3) * kMapSpacing + 4 * kCellPitch, 0};
    }
    mStartPoint[static_cast<size_t>(p)] = o;
  }
  eng::Object* cells = center->Find("Cells");
  if (!cells) cells = center->CreateChild("Cells");
  mCellListObj = cells;
  eng::Object* blocks = center->Find("Block");
  if (!blocks) blocks = center->CreateChild("Block");
  mBlockListObj = blocks;
}

void FieldUI::Start() {
  GameManager* gm = GameManager::Instance();
  if (!gm->mbApplicationStart) {
    gm->ApplicationStart();
    return;
  }
  gm->mFieldUI = this;
  gm->InitField();
}

void FieldUI::Update() {
  GameManager::Instance()->UpdateDirectionArrows(static_cast<float>(eng::Engine::Current().DeltaTime()));
}

void FieldUI::CreateCellBlockData() {
  MakeBoardObjects();
  GameManager* gm = GameManager::Instance();
  gm->mBlockDataList.clear();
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
    const eng::Vec3 origin = mStartPoint[static_cast<size_t>(point - 1)]->localPosition;
    for (int y = 0; y < 9; ++y) {
      for (int x = 0; x < 9; ++x) {
        const int i = x + 9 * y;
        const TileType back = static_cast<TileType>(map->LayerInt(1, i));
        const TileType front = static_cast<TileType>(map->LayerInt(2, i));
        const WayType way = static_cast<WayType>(map->LayerInt(4, i));
        if (GameManager::IsConveyerCell(back)) IsConveyerStage = true;
        if (GameManager::IsGeysersCell(front)) IsGeysersStage = true;
        if (GameManager::IsCannonCell(front)) IsCannonExist = true;
        eng::Object* o = MakeCellObject(mCellListObj.get(), CellObjectName("Cell_", x, y));
        o->localScale = {1, 1, 1};
        o->localPosition = {origin.x + kCellPitch * x, origin.y - kCellPitch * y, origin.z};
        CellData* cell = o->AddComponent<CellData>();
        gm->AddCellData(iNo, cell, i);
        cell->SetData(iNo, i, map->LayerCell(3, i), x, y, back, front, way);
        if (front == TileType::GoldBar_UR || front == TileType::GoldBar_DL || front == TileType::GoldBar_DR) {
          // A piece belongs to the bar whose upper-left piece covers it, and to no other.
          cell->mIBigCellParentIndex = stagemap::GoldBarParentIndex(*map, i);
          if (cell->mIBigCellParentIndex < 0)
            eng::LogError("Board build: map '", mapName, "' cell ", i, " is a gold bar piece without its parent");
        }

        if (GameManager::IsPossibleBlockInCell(cell)) {
          const BlockType e = static_cast<BlockType>(map->LayerInt(0, i));
          if (e == BlockType::Empty) {
            cell->isEmptyCell = true;
          } else {
            cell->isEmptyCell = false;
            BlockData* block = gm->GetBlockDataRingBuffer();
            if (!block) {
              eng::LogError("Buffer empty!!!");
            } else {
              eng::Object* bo = block->GetObject();
              bo->SetParent(mBlockListObj.get());
              bo->localScale = {1, 1, 1};
              bo->SetName(CellObjectName("Block_", x, y));
              bo->localPosition = o->localPosition;
              gm->AddBlockData(iNo, i, block, e, 0);
            }
          }
        } else {
          cell->isEmptyCell = false;
        }
      }
    }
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
        const int d = cell->miIdx - cell->miPrevIdx;
        if (d >= -8 && d <= -1) cell->mGoal_Left = true;
        else if (d >= 1 && d <= 8) cell->mGoal_Right = true;
        else if (d <= -9) cell->mGoal_Up = true;
        else cell->mGoal_Down = true;
        cell->mBType = TileType::Normal;
        cell->mbArtifactEnd = true;
      }
    }
    for (int i = 0; i < 81; ++i)
      if (CellData* cell = gm->GetCellData(iNo, i)) {
        cell->ArrowReset();
        cell->BlockFallDownDirectionArrow();
      }
  }
}

void FieldUI::SettingCellOutLine() {
  GameManager* gm = GameManager::Instance();
  for (int iNo = 0; iNo < static_cast<int>(gm->mCellDataDicList.size()); ++iNo)
    for (int i = 0; i < 81; ++i) {
      CellData* cell = gm->GetCellData(iNo, i);
      if (cell && cell->mBType != TileType::None && cell->mFType != TileType::Torch_Empty) cell->SettingOutLine();
    }
}

void FieldUI::CreateNewBlockData(int idx) {
  GameManager* gm = GameManager::Instance();
  const int mapNo = gm->miCurFieldMapsIndex;
  CellData* cell = gm->GetCellData(idx);
  if (!cell) return;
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
  if (S->mbMapLink && mapNo > 0) {
    CellData* L = gm->GetCellData(mapNo - 1, S->miLinkIdx);
    BlockData* from = L ? gm->GetBlockData(mapNo - 1, L->miIdx) : nullptr;
    if (L && from) {
      gm->AddBlockData_Link(mapNo, q, block, from->mType, from->mSType, 0);
      if (L->miPrevIdx < 0) S->mbMapLink = false;
      else S->miLinkIdx = L->miPrevIdx;
      copied = true;
    }
  }
  if (!copied) {
    S->mbMapLink = false;
    gm->AddBlockData(mapNo, q, block, gm->GetRandomBlockType(), 0);
  }
  block->miNextIdxInNew = startIdx;
  block->mState = BlockState::CheckMove;
  cell->mbCreateBlock = false;
  CheckCreateArtifact(block, startIdx);
}

void FieldUI::CheckCreateArtifact(BlockData* block, int startIdx) {
  GameManager* gm = GameManager::Instance();
  if (!gm->bCreateArtifactA && !gm->bCreateArtifactB) return;
  auto& rnd = eng::Random::Gameplay();
  const int r = rnd.Range(0, 10000);
  if (r < 6667) return;
  BlockType kind;
  if (gm->bCreateArtifactA && gm->bCreateArtifactB) kind = rnd.Range(0, 10000) < 5000 ? BlockType::Artifact_B : BlockType::Artifact;
  else kind = gm->bCreateArtifactA ? BlockType::Artifact : BlockType::Artifact_B;
  if (CheckLineForArtifact(startIdx)) return;
  block->mType = kind;
  block->mSType = SBlockType::None;
  block->UpdateData();
  if (gm->bCreateArtifactA && gm->bCreateArtifactB) gm->bCreateArtifactA = gm->bCreateArtifactB = false;
  else if (kind == BlockType::Artifact) gm->bCreateArtifactA = false;
  else gm->bCreateArtifactB = false;
}

bool FieldUI::CheckLineForArtifact(int startIdx) {
  GameManager* gm = GameManager::Instance();
  CellData* s = gm->GetCellData(startIdx);
  if (!s) return true;
  const int d = s->miNextIdx - startIdx;
  const int step = (d % 9 == 0) ? 9 : 1;
  for (int i = 0; i < 81; ++i) {
    if ((i - startIdx) % step != 0) continue;
    BlockData* b = gm->GetBlockData(i);
    if (b && (b->mType == BlockType::Artifact || b->mType == BlockType::Artifact_B)) return true;
  }
  return false;
}
