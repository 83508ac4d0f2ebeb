// Geysers: a 2 by 2 vent that counts hits; the third throws bubbles onto three cells of the
// board (drawn at random from those that may take one), and 0.7 s later the vent is quiet and
// counts again from nothing. Hits during a throw are not counted.
#include <algorithm>

#include "blocks/BlockData.h"
#include "board/CellData.h"
#include "board/ContraptionLooks.h"
#include "board/TileHitPart.h"
#include "core/EffectManager.h"
#include "core/GameManager.h"
#include "engine/Log.h"
#include "engine/Random.h"

namespace {

constexpr float kThrowTime = 0.7f;

eng::Vec3 WorldOf(const CellData* c) { return c && c->GetObject() ? c->GetObject()->WorldPosition() : eng::Vec3{}; }

}  // namespace

void ContraptionsPart::SettingGeysersBase() {
  for (int l = 1; l <= 4; ++l) {
    const std::string path = "SpriteAnimation/Bomb/Prefab/GeysersSpriteAniPrefab/Geysers_Anim_Lv" + std::to_string(l);
    if (!looks::ReadAnimation(path, mGeysersAnimList[static_cast<size_t>(l - 1)]))
      eng::LogOnce(eng::LogLevel::Warning, "Geysers: animation " + path + " is missing; the first pictures stand");
  }
}

void CellData::GeysersStateSetting(int stateNum) {
  mGeysersState = std::clamp(stateNum, 0, 3);
  RefreshContraptions();
}

void ContraptionsPart::GeysersCheck(int _miIdx, const std::string& testBubble) {
  GameManager& gm = static_cast<GameManager&>(*this);
  CellData* p = gm.GetCellData(_miIdx);
  if (!p || !p->bThrowBubble) return;
  // The cells that may take a bubble, drawn without repeats: a board with fewer than three
  // gets bubbles on those it has.
  std::vector<CellData*> open;
  for (int i = 0; i < 81; ++i) {
    CellData* c = gm.GetCellData(i);
    if (!c || c->mBType == TileType::None || c->mFType != TileType::None || !GameManager::IsPossibleBlockInCell(c))
      continue;
    if (GameManager::IsCastella(gm.GetBlockData(i))) continue;
    open.push_back(c);
  }
  auto& rnd = eng::Random::Gameplay();
  // The bubbles rise from the middle of the vent.
  eng::Object* vent = looks::Existing(p, "CellTestObj/Geysers/Geysers_SpriteAnim");
  const eng::Vec3 from = vent ? vent->WorldPosition() : WorldOf(p);
  for (int n = 0; n < 3 && !open.empty(); ++n) {
    const size_t k = static_cast<size_t>(rnd.Range(0, static_cast<int>(open.size())));
    CellData* c = open[k];
    open.erase(open.begin() + static_cast<std::ptrdiff_t>(k));
    if (EffectManager::Exists())
      EffectManager::Instance()->PlayBubbleMoveEffect(from / 0.0015625f, WorldOf(c) / 0.0015625f, testBubble,
                                                      Enum_PCurveType::Effect4, Enum_SCurveType::Effect2, {}, {});
    eng::Weak<CellData> wc(c);
    gm.Invoke(kThrowTime, [wc] {
      CellData* cell = wc.get();
      if (!cell) return;
      GameManager& g = *GameManager::Instance();
      // A cell that was covered meanwhile (a belt, another throw) keeps what it has.
      if (cell->mFType != TileType::None) return;
      if (EffectManager::Exists())
        EffectManager::Instance()->AddPangEffect(GameManager::GetEffectTypeByBlockType(TileType::Bubble), WorldOf(cell),
                                                 0.1f);
      cell->mFType = TileType::Bubble;
      cell->mbBubbleShown = true;
      cell->Bubble_Create = true;
      g.BubbleTotal.push_back(cell);
      cell->UpdateData();
      PlayBoardSound("Effect_Pang_Geysers_FlyingBubble");
    });
  }
  eng::Weak<CellData> wp(p);
  gm.Invoke(kThrowTime, [wp] {
    if (CellData* q = wp.get()) {
      q->bThrowBubble = false;
      q->mIBigCellHitCnt_Geysers = 0;
    }
  });
}
