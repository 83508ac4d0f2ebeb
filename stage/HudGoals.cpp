// The HUD's top bar: one goal entry per mission slot, the goal announcement's icons, the stage
// number, moves, score with its progress bar and stars, the boss gauge, and the item counts.
#include <algorithm>
#include <charconv>
#include <string>

#include "core/GameManager.h"
#include "engine/Layouts.h"
#include "engine/Lists.h"
#include "engine/Log.h"
#include "engine/Tween.h"
#include "engine/Widgets.h"
#include "stage/FieldUI.h"
#include "stage/HudHooks.h"

namespace {

// Slots that get an entry in the top bar. A boss slot is left out because its progress is shown by
// the boss gauge, and the goal sums below skip it for the same reason.
bool ShowsGoal(MissionType t) { return t != MissionType::None && t != MissionType::Boss_Stage; }

// Reads the slot's mission kind from the map in play. With no map, or a slot outside the map's
// mission list, it answers None, so callers may pass an unchecked index.
MissionType SlotType(const GameManager& gm, int slot) {
  const MapData* m = gm.mCurMapData;
  if (!m || slot < 0 || slot >= static_cast<int>(m->m_ListMissionType.size())) return MissionType::None;
  return m->m_ListMissionType[static_cast<size_t>(slot)];
}

// Lays the grid's children out again. Does nothing when the object is null or carries no Grid.
void Reposition(eng::Object* grid) {
  if (auto* g = grid ? grid->GetComponent<eng::Grid>() : nullptr) g->Reposition();
}

}  // namespace

// Returns the entry of a slot, or null when the index is out of range or the slot has no object
// (an empty slot, a boss slot, a layout that did not load). The pointer leads into m_List_Goal, so
// don't keep it across SettingMissionText, which clears and refills that list.
FieldUI::SmallGoal* FieldUI::GoalOfSlot(int missionIndex) {
  if (missionIndex < 0 || missionIndex >= static_cast<int>(m_List_Goal.size())) return nullptr;
  SmallGoal& g = m_List_Goal[static_cast<size_t>(missionIndex)];
  return g.mObj ? &g : nullptr;
}

// The cast is harmless: the other overload only looks the element up and changes nothing.
const FieldUI::SmallGoal* FieldUI::GoalOfSlot(int missionIndex) const {
  return const_cast<FieldUI*>(this)->GoalOfSlot(missionIndex);
}

// Rebuilds the goal entries for the current map. The old objects go first and the list is emptied
// even when there is no map, so no slot keeps pointing at an earlier map's goal. The new entries
// are left hidden; UpdateMissionText shows each one on its first call for that slot.
void FieldUI::SettingMissionText() {
  GameManager* gm = GameManager::Instance();
  eng::Object* grid = mGObj_GoalGrid.get();
  if (grid)
    for (size_t i = 0; i < grid->ChildCount(); ++i) {
      grid->Child(i)->SetActive(false);
      grid->Child(i)->Destroy();
    }
  m_List_Goal.clear();
  const MapData* map = gm->mCurMapData;
  if (!map) return;
  // One element per slot, so slot i is element i even when an empty or boss slot comes first;
  // slots without a goal keep an element with no object.
  const int slots = static_cast<int>(map->m_ListMissionType.size());
  // Sized once before the loop, so the references taken to its elements below stay valid while the
  // entries are filled in.
  m_List_Goal.resize(static_cast<size_t>(slots));
  for (int i = 0; i < slots; ++i) {
    const MissionType type = map->m_ListMissionType[static_cast<size_t>(i)];
    if (!ShowsGoal(type) || !grid) continue;
    eng::Object* o = eng::Layouts::Instantiate("Prefabs/UI/SmallGoal", grid);
    if (!o) continue;
    SmallGoal& g = m_List_Goal[static_cast<size_t>(i)];
    g.mObj = o;
    g.type = type;
    eng::Object* label = o->Find("Label");
    eng::Object* icon = o->Find("GoalIcon");
    g.MissionCount = label ? label->GetComponent<eng::Label>() : nullptr;
    g.MissionIcon = icon ? icon->GetComponent<eng::Sprite>() : nullptr;
    g.CheckIcon = o->Find("CheckIcon");
    if (eng::Object* c = g.CheckIcon.get()) c->SetActive(false);
    // The same text serves as the label and, parsed below, as the starting count, so the shown
    // number and iMissionCount begin equal.
    const std::string text = GetMissionText(type, i);
    if (eng::Sprite* s = g.MissionIcon.get()) {
      s->SetSpriteName(GetMissionIconName(type, i));
      SetSpriteScale(s, type);
    }
    if (eng::Label* l = g.MissionCount.get()) l->SetText(text);
    int n = 0;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    // The whole text must be a number. An empty text, as the kinds in the default case of
    // GetMissionText give, fails to parse; something like "12a" would parse to 12 but stop before
    // the end. Both are logged and count as 0, so they add nothing to the total.
    if (ec != std::errc() || p != text.data() + text.size()) {
      eng::LogWarning("HUD: goal of mission ", MissionTypeName(type), " in slot ", i, " has no number (\"", text, "\")");
      n = 0;
    }
    g.iMissionCount = n;
    // Hidden only after the label, icon and count are set; UpdateMissionText relies on finding it
    // inactive to know that this is its first showing.
    o->SetActive(false);
    // A provisional position, taken before the grid is laid out. UpdateMissionText takes it again
    // once the entry is visible and in its place.
    g.MissionIconPosition = icon ? icon->WorldPosition() : o->WorldPosition();
    // Adds up the starting counts, the denominator for CheckNowMissionState.
    originTotalMissionCnt += n;
  }
  Reposition(grid);
}

// Works out the number to show for a goal. Kinds counted by the stage subtract a running counter
// from the slot's target: a target of 30 with 12 collected gives "18". Kinds counted on the board
// ask for the present remainder and ignore the target. The result isn't clamped, so a counter
// beyond its target would give a negative number. An empty string means the kind has no number.
std::string FieldUI::GetMissionText(MissionType type, int slot) const {
  const GameManager& gm = *GameManager::Instance();
  const int target = hud::MissionTarget(gm, slot);
  auto n = [](int v) { return std::to_string(v); };
  using M = MissionType;
  switch (type) {
    // The score goal is its own slot's count (the same as slot 0's on maps that list it first).
    case M::Score: return n(target);
    // Goals counted by the stage: what is left of the target.
    case M::Block: return n(target - gm.GetMissionBlockCount(slot));
    case M::Artifact: return n(target - gm.miMissionFindTreasureCount);
    case M::Artifact_B: return n(target - gm.miMissionFindTreasureCount_2);
    case M::Bag: return n(target - gm.miMissionBagCount);
    case M::DisBlockCount: return n(target - gm.miMissionDisBlockCount);
    case M::Bubble: return n(target - gm.miMissionBubbleCount);
    case M::DisColorBlockCount: return n(target - gm.miMissionDisColorBlockCount);
    case M::lavaCount: return n(target - gm.miMissionlavaCount);
    case M::BlackBlock: return n(target - gm.miMissionBlackBlockCount);
    // Goals counted on the board: what is still there.
    case M::bSlate: return n(gm.GetRemainSlateCount(true));
    case M::Compass: return n(gm.GetRemainCompassCount(true));
    case M::JewelTile: return n(gm.GetNotJewelTileCellCnt() - gm.GetCurbJewelTileCount(false));
    case M::Multi01: return n(gm.GetRemainMulti01Count(false));
    case M::Web: return n(gm.GetRemainMulti02Count(false));
    case M::DisBlock: return n(gm.GetRemainDisBlockCount(true));
    case M::fSlate: return n(gm.GetRemainFSlateCnt());
    case M::Marble: return n(gm.GetRemainMarbleBlock());
    case M::Letter: return n(gm.GetRemainLetterBlock());
    case M::Torch: return n(gm.GetRemainTorchCount());
    case M::Cave: return n(gm.GetRemainCaveCnt());
    case M::GoldBar: return n(gm.miRemainGoldBarCnt);
    case M::Ice: return n(gm.GetRemainIceCnt());
    case M::Painting: return n(gm.GetRemainPaint());
    case M::IronBox: return n(gm.GetRemainIronBoxCournt());
    case M::Prison: return n(gm.GetRemainPrison());
    case M::Castella: return n(gm.GetRemainCastella());
    case M::HangingScroll: return n(gm.GetReMaingHangingScroll());
    case M::Crayon: return n(gm.GetRemainCrayonCount());
    case M::Iron_Slate: return n(gm.GetRemainIronSlateCount(false));
    case M::Goal_Way: return n(gm.GetRemainGoalWayChar());
    case M::CoinGet_Way: return n(gm.GetRemainCoinWay());
    case M::ColorLessBlock: return n(gm.GetRemainColorLessBlockCount(false));
    case M::Treasure: return n(gm.GetRemainTreasure());
    case M::GatChaEnemeyWay: return n(gm.GetRemainGatChaWayEnemey());
    case M::DisColor: {
      // The blockers of the slot's colour still on the board.
      const MapData* m = gm.mCurMapData;
      // The slot's value names a block kind here. Only slots 0 to 2 are looked up; a missing map
      // or any other slot falls back to kind 0.
      const int kind = (m && slot >= 0 && slot < 3) ? m->miM_Value[static_cast<size_t>(slot)] : 0;
      return n(gm.GetRemainColorDisBlock(static_cast<BlockType>(kind)));
    }
    default: return std::string();  // the coloured slates, Boss_Stage: no number
  }
}

// Two kinds take their picture from the block named by the slot's value, so two slots of the same
// kind can show different blocks. The others have one fixed icon for the kind.
std::string FieldUI::GetMissionIconName(MissionType type, int slot) const {
  const GameManager& gm = *GameManager::Instance();
  // Collected blocks and colour blockers show the kind the slot names.
  if (type == MissionType::Block || type == MissionType::DisColor) {
    const MapData* m = gm.mCurMapData;
    const int kind = (m && slot >= 0 && slot < 3) ? m->miM_Value[static_cast<size_t>(slot)] : 0;
    return GameManager::GetBlockNameByType(static_cast<BlockType>(kind));
  }
  return hud::MissionIconName(type);
}

// Each branch writes the scale, so whatever scale the layout gave the icon is overridden. Only the
// gold bar also sets a size, and the other branches don't undo it: an icon reused for another kind
// would keep 44 by 68.
void FieldUI::SetSpriteScale(eng::Sprite* icon, MissionType type) const {
  if (!icon) return;
  eng::Object* o = icon->GetObject();
  if (type == MissionType::bSlate || type == MissionType::JewelTile || type == MissionType::Iron_Slate) {
    o->localScale = goaliconsize;
  } else if (type == MissionType::GoldBar) {
    o->localScale = {1, 1, 1};
    icon->SetSize(44, 68);
  } else {
    o->localScale = {1, 1, 1};
  }
}

// Adds adjustCount to the slot's running count and shows the result; with a count of 12, -1 shows
// "11". An adjustment of 0 just reveals the entry. The count comes from the stored value, not from
// GetMissionText, so callers must report each change once.
void FieldUI::UpdateMissionText(int missionIndex, int adjustCount) {
  if (!ShowsGoal(SlotType(*GameManager::Instance(), missionIndex))) return;
  SmallGoal* g = GoalOfSlot(missionIndex);
  if (!g) return;
  if (eng::Object* o = g->mObj.get(); o && !o->ActiveSelf()) {
    o->SetActive(true);
    // A newly visible entry changes the row, so the grid is laid out before the icon's position is
    // read; the other order would store the old place.
    Reposition(mGObj_GoalGrid.get());
    g->MissionIconPosition = g->MissionIcon ? g->MissionIcon->GetObject()->WorldPosition() : o->WorldPosition();
  }
  // Once the check mark is up the goal is done: later changes are dropped, otherwise a number
  // would reappear beside the mark.
  if (eng::Object* c = g->CheckIcon.get(); c && c->ActiveSelf()) return;
  g->iMissionCount += adjustCount;
  if (eng::Label* l = g->MissionCount.get()) l->SetText(std::to_string(g->iMissionCount));
}

// Swaps the number for the check mark. The active mark is also the flag that makes
// UpdateMissionText ignore the slot from then on.
void FieldUI::SettingMissionClear(int index) {
  if (SlotType(*GameManager::Instance(), index) == MissionType::Boss_Stage) return;
  SmallGoal* g = GoalOfSlot(index);
  if (!g) return;
  if (eng::Object* c = g->CheckIcon.get()) c->SetActive(true);
  if (eng::Label* l = g->MissionCount.get()) l->SetText("");
}

// World position of a goal's icon. The live sprite is preferred because the grid may have moved it
// since the position was stored; the stored one serves when the entry has no sprite. Boss slots
// give the zero vector silently, and slots without an entry give it with a warning.
eng::Vec3 FieldUI::GetGoalPositionByMissionIndex(int index) const {
  if (SlotType(*GameManager::Instance(), index) == MissionType::Boss_Stage) return {};
  const SmallGoal* g = GoalOfSlot(index);
  if (!g) {
    eng::LogWarning("GetGoalPositionByMissionIndex : Reutrn 0");
    return {};
  }
  if (const eng::Sprite* s = g->MissionIcon.get()) return s->GetObject()->WorldPosition();
  return g->MissionIconPosition;
}

// Adds one goal to the grid passed in, separate from the top bar's entries and not kept in
// m_List_Goal. Unlike the top bar it accepts a boss slot, whose label text is empty.
void FieldUI::SettingMissionPopUpIcon(int index, eng::Object* grid) {
  const MissionType type = SlotType(*GameManager::Instance(), index);
  if (type == MissionType::None || !grid) return;
  eng::Object* o = eng::Layouts::Instantiate("Prefabs/UI/Goal", grid);
  if (!o) return;
  if (eng::Object* icon = o->Find("GoalIcon"))
    if (auto* s = icon->GetComponent<eng::Sprite>()) {
      const std::string name = GetMissionIconName(type, index);
      s->SetSpriteName(name);
      // A goal with no picture of its own (the boss, whose medallion stands beside it) shows
      // none rather than the missing picture.
      icon->SetActive(!name.empty());
    }
  if (eng::Object* label = o->Find("Label"))
    if (auto* l = label->GetComponent<eng::Label>()) l->SetText(GetMissionText(type, index));
  Reposition(grid);
}

// Takes the number away with a short pulse: scale to 0.6, then 0.5, 0.05 seconds each, then
// hidden. Works on the label alone, so the icon stays.
void FieldUI::GoalIconScaleTwinning(int index) {
  if (SlotType(*GameManager::Instance(), index) == MissionType::Boss_Stage) return;
  SmallGoal* g = GoalOfSlot(index);
  eng::Label* l = g ? g->MissionCount.get() : nullptr;
  if (!l) return;
  eng::Object* o = l->GetObject();
  // The entry may be destroyed by a rebuild while the tween runs, so each step checks a weak
  // handle instead of keeping the raw pointer.
  eng::Weak<eng::Object> w(o);
  eng::Tweens::Scale(o, 0.6f, 0.05f).SetOwner(this).OnComplete([w, this] {
    if (eng::Object* p = w.get())
      eng::Tweens::Scale(p, 0.5f, 0.05f).SetOwner(this).OnComplete([w] {
        if (eng::Object* q = w.get()) q->SetActive(false);
      });
  });
}

// Share of the goals still open: with a starting total of 20 and entries now at 3 and 2, it gives
// 5 / 20 = 0.25. A total of 0 gives 0 instead of dividing by zero.
float FieldUI::CheckNowMissionState() const {
  const GameManager& gm = *GameManager::Instance();
  int sum = 0;
  for (int i = 0; i < static_cast<int>(m_List_Goal.size()); ++i)
    if (ShowsGoal(SlotType(gm, i)))
      if (const SmallGoal* g = GoalOfSlot(i)) sum += g->iMissionCount;
  if (originTotalMissionCnt == 0) return 0.f;
  return static_cast<float>(sum) / static_cast<float>(originTotalMissionCnt);
}

// Brings the score, stage number, moves, items, stars and gauges in line with the game state. It
// can be called repeatedly: values are written afresh, and the star effect is held to one run by
// bStarGet.
void FieldUI::UpdateText() {
  GameManager* gm = GameManager::Instance();
  if (eng::Object* g = mGObj_Goal.get()) g->SetActive(false);
  const std::string score = ScorePart::ScoreText(hud::ShownScore(*gm));
  if (eng::Label* l = mLab_Score.get(); l && l->text() != score) {
    l->SetText(score);
    if (eng::Label* s = mLab_Score_Shadow.get()) s->SetText(score);
  }
  if (eng::Label* l = mLab_StageNo.get()) {
    // Extra levels count from 0 and are shown from 1, so level 0 reads "1". A negative level means
    // story play, which shows the stage number as it is.
    const int level = hud::ExtraLevel(*gm);
    l->SetText(std::to_string(level >= 0 ? level + 1 : gm->miStageNo));
  }
  if (eng::Label* l = mLab_MoveCount.get()) l->SetText(std::to_string(gm->miMoveCount));
  SettingItemState();

  // All stars go grey first and the earned ones are coloured below, so the row also comes out
  // right if the count has dropped.
  for (auto& s : mImg_Star)
    if (eng::Sprite* sp = s.get()) sp->SetSpriteName("Clear_StarGrey");
  if (eng::Sprite* bar = mImg_Progress.get()) {
    // A stage with no star score shows an empty bar instead of dividing by zero.
    const int full = hud::ThreeStarScore(*gm);
    // For example, 1500 points against 6000 fill a quarter of the bar; scores beyond the third
    // star are clamped to a full one.
    const float fill = full > 0 ? static_cast<float>(hud::ShownScore(*gm)) / static_cast<float>(full) : 0.f;
    bar->fillAmount = std::clamp(fill, 0.f, 1.f);
  }
  BossGageCharge();
  const int stars = std::clamp(hud::StarCount(*gm), 0, 3);
  for (int i = 0; i < stars; ++i) {
    eng::Sprite* sp = mImg_Star[static_cast<size_t>(i)].get();
    if (!sp) continue;
    sp->SetSpriteName("Clear_StarYellow");
    // Marked before the tween starts, so a call in the middle of the animation neither replays the
    // sound nor takes the enlarged scale as the base to return to.
    if (!bStarGet[static_cast<size_t>(i)]) {
      bStarGet[static_cast<size_t>(i)] = true;
      eng::Object* o = sp->GetObject();
      eng::Weak<eng::Object> w(o);
      const eng::Vec3 base = o->localScale;
      eng::Tweens::Scale(o, base * 1.5f, 0.2f).SetOwner(this).OnComplete([w, base, this] {
        if (eng::Object* p = w.get()) eng::Tweens::Scale(p, base, 0.2f).SetOwner(this);
      });
      hud::PlaySound("Effect_InGame_GetStar", 1.f);
    }
  }
}

// Refreshes the four item badges; an item with none left gets the other backing and no number.
// While an item's info panel is up the badges are left untouched.
void FieldUI::SettingItemState() {
  GameManager* gm = GameManager::Instance();
  if (hud::SkillInfoShown(*gm)) return;
  for (size_t i = 0; i < 4; ++i) {
    const int n = hud::ItemCount(*gm, static_cast<int>(i));
    if (eng::Sprite* back = mLab_ItemNumBack[i].get()) back->SetSpriteName(n <= 0 ? "boost_none" : "boost_count");
    if (eng::Label* l = mLab_ItemNum[i].get()) l->SetText(n <= 0 ? std::string() : std::to_string(n));
  }
}

// Switches the top bar between the boss gauge and the score, progress bar and stars. It must run
// before BossGageCharge can do anything, since that returns while the gauge is inactive.
void FieldUI::IsBossStage_trueSetting() {
  GameManager* gm = GameManager::Instance();
  mFieldUI_GameClear = false;
  mFieldUI_BossClearGold_1 = mFieldUI_BossClearGold_2 = mFieldUI_BossClearGold_3 = 0;
  const bool boss = hud::IsBossStage(*gm);
  if (eng::Object* o = BossGaugeTotal.get()) o->SetActive(boss);
  if (eng::Object* o = mImg_Progress_parent.get()) o->SetActive(!boss);
  if (eng::Object* o = mImg_Star_parent.get()) o->SetActive(!boss);
  if (eng::Object* o = mGObj_Score.get()) o->SetActive(!boss);
  if (!boss) return;
  for (int i = 0; i < 3; ++i) {
    // Rewards already stored start out as taken: their star still lights when its mark is reached,
    // but no gold is noted for it again.
    BossClearbool[static_cast<size_t>(i)] = hud::BossRewardStored(*gm, i);
    if (eng::Object* star = BossGaugeStar[static_cast<size_t>(i)].get()) {
      if (eng::Object* off = star->Find("StarOff")) off->SetActive(true);
      if (eng::Object* on = star->Find("StarLight")) on->SetActive(false);
    }
  }
}

// Fills the gauge and lights its stars at 50, 75 and 100 percent. A share of 0.8 lights the first
// two. Frozen once mFieldUI_GameClear is set, so the stars and gold amounts then stay as they
// were.
void FieldUI::BossGageCharge() {
  eng::Object* gauge = BossGaugeTotal.get();
  if (!gauge || !gauge->ActiveSelf() || mFieldUI_GameClear) return;
  GameManager* gm = GameManager::Instance();
  const float fill = std::clamp(hud::BossDealtShare(*gm), 0.f, 1.f);
  if (eng::Sprite* f = BossGaugeFront.get()) f->fillAmount = fill;
  const float marks[3] = {0.5f, 0.75f, 1.0f};
  int* gold[3] = {&mFieldUI_BossClearGold_1, &mFieldUI_BossClearGold_2, &mFieldUI_BossClearGold_3};
  for (size_t i = 0; i < 3; ++i) {
    if (fill < marks[i]) continue;
    eng::Object* star = BossGaugeStar[i].get();
    if (star) {
      if (eng::Object* off = star->Find("StarOff")) off->SetActive(false);
      if (eng::Object* on = star->Find("StarLight")) on->SetActive(true);
    }
    // Runs once per star: the flag is set before the glow and the gold, so later refreshes at the
    // same fill don't repeat them.
    if (!BossClearbool[i]) {
      BossClearbool[i] = true;
      if (star)
        if (eng::Object* glow = star->Find("GetLight")) glow->SetActive(true);
      *gold[i] = hud::BossRewardGold(*gm, static_cast<int>(i));
    }
  }
}

void FieldUI::SettingProgressBarAni(bool isActive, float speed) {
  // The bar's glow: shown while active, pulsing faster with the speed.
  eng::Object* p = mImg_Progress_parent.get();
  eng::Object* glow = p ? p->Find("Glow") : nullptr;
  if (!glow) return;
  glow->SetActive(isActive);
  (void)speed;
}

// Keeps the glow blinking by scheduling itself: on for 1.16 seconds, off for the remaining 0.44,
// then again after 1.6. Each outside call starts another such chain, so one call is enough. The
// chain ends when the Glow object is no longer found.
void FieldUI::ProgressBarAniUpdate() {
  eng::Object* p = mImg_Progress_parent.get();
  if (!p || !p->Find("Glow")) return;
  SettingProgressBarAni(true, 1.f);
  // The delayed calls hold a weak handle, so nothing is touched if the HUD is gone when they fire.
  eng::Weak<FieldUI> self(this);
  Invoke(1.16f, [self] {
    if (FieldUI* f = self.get()) f->SettingProgressBarAni(false, 1.f);
  });
  Invoke(1.6f, [self] {
    if (FieldUI* f = self.get()) f->ProgressBarAniUpdate();
  });
}
