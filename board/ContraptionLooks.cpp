// Pictures of thorns, ghosts, belts, geysers, cannons, rockets, scrolls, crayon boxes and
// paintings, redrawn from the cell's state whenever the cell redraws itself.
#include "board/ContraptionLooks.h"

#include <cmath>

#include "board/CellData.h"
#include "core/GameManager.h"
#include "engine/Animation.h"
#include "engine/Resources.h"
#include "engine/Widgets.h"

#include <nlohmann/json.hpp>

namespace looks {

eng::Object* Existing(const CellData* cell, std::string_view path) {
  eng::Object* o = cell ? cell->GetObject() : nullptr;
  return o ? o->Find(path) : nullptr;
}

eng::Object* Piece(CellData* cell, std::string_view path, eng::Vec2 size) {
  eng::Object* at = cell ? cell->GetObject() : nullptr;
  if (!at) return nullptr;
  if (eng::Object* found = at->Find(path)) return found;
  cell->mbHasContraptionPieces = true;
  size_t start = 0;
  while (start <= path.size()) {
    const size_t slash = path.find('/', start);
    const std::string_view name = path.substr(start, slash == std::string_view::npos ? path.npos : slash - start);
    eng::Object* next = at->Find(name);
    if (!next) {
      next = at->CreateChild(std::string(name));
      if (slash == std::string_view::npos) next->AddComponent<eng::Sprite>()->size = size;
    }
    at = next;
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return at;
}

eng::Sprite* Show(CellData* cell, std::string_view path, bool shown, const std::string& sprite, int depth,
                  eng::Vec2 size) {
  eng::Object* o = shown ? Piece(cell, path, size) : Existing(cell, path);
  if (!o) return nullptr;
  o->SetActive(shown);
  auto* sp = o->GetComponent<eng::Sprite>();
  if (!sp || !shown) return sp;
  if (!sprite.empty()) sp->SetSpriteName(sprite);
  sp->depth = depth;
  sp->size = size;
  sp->SetEnabled(true);
  return sp;
}

void Animate(eng::Object* piece, const std::vector<std::string>& frames, float fps, bool loop) {
  if (!piece) return;
  auto* a = piece->GetComponent<eng::SpriteAnimation>();
  if (!a) a = piece->AddComponent<eng::SpriteAnimation>();
  a->framesPerSecond = fps;
  a->loop = loop;
  if (a->frames != frames) {
    a->SetFrames(frames);
    a->ResetToBeginning();
  }
}

std::string ColourWord(int blockType) {
  const BlockType t = static_cast<BlockType>(blockType);
  return IsPlainColour(t) ? GameManager::GetBlockNameByType(t) : std::string();
}

// One frame animation read from its layout (the SpriteAnimation component of any node).
bool ReadAnimation(const std::string& path, GeysersAnimList& out) {
  auto text = eng::Resources::LoadText("layouts/" + path + ".json");
  if (!text) return false;
  const nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
  if (doc.is_discarded()) return false;
  bool found = false;
  auto walk = [&](const nlohmann::json& node, auto&& self) -> void {
    if (found || !node.is_object()) return;
    for (const auto& c : node.value("components", nlohmann::json::array()))
      if (c.value("type", "") == "SpriteAnimation") {
        out.frameIdx = 0;
        out.frameRate = static_cast<int>(c.value("fps", 8.f));
        out.FramesImg = c.value("frames", std::vector<std::string>{});
        found = true;
        return;
      }
    for (const auto& ch : node.value("children", nlohmann::json::array())) self(ch, self);
  };
  walk(doc, walk);
  return found;
}


}  // namespace looks

namespace {

using looks::Show;

bool In(TileType t, TileType a, TileType b) { return ToInt(t) >= ToInt(a) && ToInt(t) <= ToInt(b); }

// The frames of an animation entry; a table not loaded (no assets) falls back to the named
// pictures of its first frame.
std::vector<std::string> FramesOf(const GeysersAnimList* e, const std::string& fallback) {
  if (e && !e->FramesImg.empty()) return e->FramesImg;
  return {fallback};
}

// The rotation of a belt's arrow: it points where the belt carries (up is 0, counter-clockwise).
float BeltArrowRotation(TileType belt) {
  switch (belt) {
    case TileType::Conveyor_Down:
    case TileType::Conveyor_RightDown:
    case TileType::Conveyor_LeftDown: return 180.f;
    case TileType::Conveyor_Left:
    case TileType::Conveyor_UpLeft:
    case TileType::Conveyor_DownLeft: return 90.f;
    case TileType::Conveyor_Right:
    case TileType::Conveyor_UpRight:
    case TileType::Conveyor_DownRight: return -90.f;
    default: return 0.f;
  }
}

}  // namespace

void CellData::RefreshContraptions() {
  const bool thorn = mBType == TileType::Thorn;
  const bool belt = GameManager::IsConveyerCell(mBType);
  const bool ghost = mbGhostShown;
  const bool cannon = GameManager::IsCannonCell(mFType);
  const bool geyser = mFType == TileType::Geysers_UL && mIBigCellParentIndex_Geysers == miIdx;
  const bool rocket = mbRocketShown;
  const bool scroll = ScrollMCellindex == miIdx && ChildCount_int >= 0;
  const bool crayon = mIBigCRayonParentIndex == miIdx && In(mFType, TileType::Crayon_UL_5, TileType::Crayon_UL_P);
  const bool painting = mPaintingPiece >= 0 && mbPaintingShown;
  if (!mbHasContraptionPieces && !thorn && !belt && !ghost && !cannon && !geyser && !rocket && !scroll && !crayon &&
      !painting)
    return;
  const int F = mFrontDepth;
  GameManager* gm = GameManager::Exists() ? GameManager::Instance() : nullptr;

  // Thorns lie on the back tile, under the block; up for the moment they take one.
  Show(this, "CellTestObj/Thorn/ThornDown", thorn && !ThornStart, "Thorn_Down", mBackDepth);
  Show(this, "CellTestObj/Thorn/ThornUp", thorn && ThornStart, "Thorn_Up", mBackDepth);

  // Belts: an arrow on the edge toward the next cell, over the blocks, shows where they carry.
  if (Show(this, "Gimmicks/BeltArrow", belt, "Belt_Arrow_0", F + 2, {26, 26})) {
    eng::Object* a = looks::Existing(this, "Gimmicks/BeltArrow");
    const float turn = BeltArrowRotation(mBType);
    a->localRotation = turn;
    const float r = turn * 3.14159265f / 180.f;
    a->localPosition = {-37.5f * std::sin(r), 37.5f * std::cos(r), 0};
    looks::Animate(a, {"Belt_Arrow_0", "Belt_Arrow_1", "Belt_Arrow_2"}, 4.f);
  }

  // The ghost floats over its cell (a ghost on its way keeps the picture of the cell it left).
  if (eng::Object* g = Show(this, "CellTestObj/Ghost", ghost, "", mGhostFlight ? F + 12 : F, {72, 72})
                           ? looks::Existing(this, "CellTestObj/Ghost")
                           : nullptr)
    looks::Animate(g, {"Ghost_0", "Ghost_1"}, 2.5f);

  // Cannons: the animation of the cannon's colour and state.
  if (eng::Object* c = Show(this, "CellTestObj/Cannon/Cannon_SpriteAnim", cannon, "", F, {75, 75})
                           ? looks::Existing(this, "CellTestObj/Cannon/Cannon_SpriteAnim")
                           : nullptr) {
    const auto* table = gm ? gm->CannonTableOf(mFType) : nullptr;
    const int s = std::clamp(mCannonState, 0, 3);
    const std::string colour = looks::ColourWord(1 + 6 * ((ToInt(mFType) - ToInt(TileType::Cannon_Red_Wait)) / 3));
    const std::string word = ToInt(mFType) < ToInt(TileType::Cannon_Red_Wait) ? "Plain" : colour;
    looks::Animate(c, FramesOf(table ? &(*table)[static_cast<size_t>(s)] : nullptr,
                               "Cannon_" + word + "_Lv" + std::to_string(s + 1) + "_0"),
                   table ? static_cast<float>((*table)[static_cast<size_t>(s)].frameRate) : 6.f);
  }

  // Geysers: one picture over the group's four cells, on the parent.
  if (eng::Object* g = Show(this, "CellTestObj/Geysers/Geysers_SpriteAnim", geyser, "", F + 7, {150, 150})
                           ? looks::Existing(this, "CellTestObj/Geysers/Geysers_SpriteAnim")
                           : nullptr) {
    g->localPosition = {37.5f, -37.5f, 0};
    const int s = std::clamp(mGeysersState, 0, 3);
    const GeysersAnimList* e = gm ? &gm->mGeysersAnimList[static_cast<size_t>(s)] : nullptr;
    looks::Animate(g, FramesOf(e, "Geyser_Lv" + std::to_string(s + 1) + "_0"), e ? static_cast<float>(e->frameRate) : 6.f);
  }

  // Rockets: the body pointing its way, its fuel can and gauge.
  {
    const bool across = UDLR == Direction::Left || UDLR == Direction::Right;
    std::string colour = CheckRocketColor();
    for (char& ch : colour) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    const std::string head = mbRocketFlying ? "Rocket" + CheckRocketColor() + (across ? "_Horizontal" : "_Vertical")
                                            : colour + (across ? "_rocket" : "_rocket_02");
    if (eng::Sprite* h = Show(this, "CellBombOBj/Rocket/RocketSprite", rocket, head, F + 20, across ? eng::Vec2{70, 44} : eng::Vec2{44, 70})) {
      h->flipX = UDLR == Direction::Left;
      h->flipY = UDLR == Direction::Down;
    }
    Show(this, "CellBombOBj/Rocket/Color", rocket && !mbRocketFlying, colour + (across ? "_rocket_v" : "_rocket_h"), F + 21,
         across ? eng::Vec2{22, 30} : eng::Vec2{30, 22});
    if (eng::Sprite* gb = Show(this, "CellBombOBj/Rocket/GaugeBack", rocket && !mbRocketFlying, "Rocket_Gauge_Back", F + 21, {56, 10}))
      gb->GetObject()->localPosition = {0, -30, 0};
    if (eng::Sprite* gf = Show(this, "CellBombOBj/Rocket/GaugeBack/Fill", rocket && !mbRocketFlying, "Rocket_Gauge_Fill", F + 22, {52, 6})) {
      gf->type = eng::SpriteType::Filled;
      gf->fillDirection = eng::FillDirection::Horizontal;
      gf->fillAmount = std::clamp(mRocketGauge, 0.f, 1.f);
    }
    Show(this, "CellBombOBj/Rocket/Trail", rocket && mbRocketFlying, across ? "Rocket_Trail_H" : "Rocket_Trail_V", F + 19, across ? eng::Vec2{90, 30} : eng::Vec2{30, 90});
    if (eng::Object* t = looks::Existing(this, "CellBombOBj/Rocket/Trail")) {
      const float back = 45.f;
      t->localPosition = UDLR == Direction::Left    ? eng::Vec3{back, 0, 0}
                         : UDLR == Direction::Right ? eng::Vec3{-back, 0, 0}
                         : UDLR == Direction::Up    ? eng::Vec3{0, -back, 0}
                                                    : eng::Vec3{0, back, 0};
      if (auto* ts = t->GetComponent<eng::Sprite>()) {
        ts->flipX = UDLR == Direction::Left;
        ts->flipY = UDLR == Direction::Down;
      }
    }
  }

  // Hanging scrolls: on the start cell, the roller on top, one cloth piece per cell still
  // hanging and the weighted end below the lowest of them.
  {
    const int n = scroll ? ChildCount_int : -1;
    const int depth = F + 5 * std::max(n, 0) + 5;
    Show(this, "CellTestObj/HangingScroll/ScrollCild/Start_Scroll", scroll, "Scroll_Start", depth + 1, {80, 26});
    if (eng::Object* s = looks::Existing(this, "CellTestObj/HangingScroll/ScrollCild/Start_Scroll"))
      s->localPosition = {0, 34, 0};
    for (int i = 0; i < 9; ++i) {
      const std::string path = "CellTestObj/HangingScroll/ScrollCild/Scroll_" + std::to_string(i);
      const bool shown = scroll && i <= n;
      eng::Sprite* p = Show(this, path, shown, "scroll_0" + std::to_string(i % 9), depth, {68, 75});
      if (!p) continue;
      p->GetObject()->localPosition = {0, -75.f * i, 0};
      // The lowest piece rolls up from its bottom while the end moves up to it.
      p->type = eng::SpriteType::Filled;
      p->fillDirection = eng::FillDirection::Vertical;
      p->fillInvert = true;
      p->fillAmount = i == n ? 1.f - mScrollRollAmount : 1.f;
    }
    if (eng::Sprite* e = Show(this, "CellTestObj/HangingScroll/ScrollCild/End_Scroll", scroll, "Scroll_End", depth + 1, {80, 26})) {
      const float lowest = -75.f * std::max(n, 0);
      e->GetObject()->localPosition = {0, lowest - 34.f + 75.f * mScrollRollAmount, 0};
    }
  }

  // Crayon boxes: one picture over the box's four cells; the crayons stand in it, between its
  // back and its front.
  {
    const bool five = crayon && mFType == TileType::Crayon_UL_5;
    const int depth = F + 5 + 3;
    const struct {
      const char* path;
      std::string sprite;
      int depth;
    } parts[] = {{"MissionObj/Crayon/Back", "CrayonBox_Back", depth},
                 {"MissionObj/Crayon/Box", five ? "CrayonBox_Five" : "CrayonBox_One", depth + 2}};
    for (const auto& part : parts)
      if (eng::Sprite* box = Show(this, part.path, crayon, part.sprite, part.depth, {146, 146}))
        box->GetObject()->localPosition = {37.5f, -37.5f, 0};
    static const BlockType kFive[] = {BlockType::RedBlock, BlockType::YellowBlock, BlockType::GreenBlock,
                                      BlockType::BlueBlock, BlockType::PurpleBlock};
    static const char* kFiveName[] = {"Red", "Yellow", "Green", "Blue", "Puple"};
    for (int k = 0; k < 5; ++k) {
      bool shown = false;
      BlockType colour = kFive[k];
      if (five) {
        auto it = CrayonColorCheckDic.find(colour);
        shown = it != CrayonColorCheckDic.end() && !it->second;
      } else if (crayon) {
        auto it = CrayonOneColorCheck.find(k);
        shown = it != CrayonOneColorCheck.end() && it->second != BlockType::None;
        colour = OneColor;
      }
      const std::string path = five ? std::string("MissionObj/Crayon/CrayonFiveC/") + kFiveName[k]
                                    : "MissionObj/Crayon/CrayonOneC/OneColor" + std::to_string(k + 1);
      if (eng::Sprite* c = Show(this, path, shown, "Crayon_" + looks::ColourWord(ToInt(colour)), depth + 1, {84, 84}))
        c->GetObject()->localPosition = {37.5f + 22.f * (k - 2), 2.f + (k % 2 ? 0.f : 4.f), 0};
      // The other box's crayons never show on this one.
      const std::string other = five ? "MissionObj/Crayon/CrayonOneC/OneColor" + std::to_string(k + 1)
                                     : std::string("MissionObj/Crayon/CrayonFiveC/") + kFiveName[k];
      if (eng::Object* o = looks::Existing(this, other)) o->SetActive(false);
    }
  }

  // Paintings: each cell of a painting shows its own piece under the back tile (jewel dust
  // covers it until it is cleared).
  if (mPaintingPiece >= 0) {
    const char* size = mPaintingKind == TileType::Painting_1x2   ? "1x2"
                       : mPaintingKind == TileType::Painting_2x1 ? "2x1"
                       : mPaintingKind == TileType::Painting_2x2 ? "2x2"
                                                                 : "3x3";
    // Faint under the dust, bright once its cell is clear.
    const bool dusty = mBType == TileType::JewelDust_Lv1 || mBType == TileType::JewelDust_Lv2;
    if (eng::Sprite* p = Show(this, "MissionObj/Painting/Piece", painting,
                              std::string("Painting_") + size + "_" + std::to_string(mPaintingPiece), mBackDepth - 1))
      p->alpha = dusty ? 0.35f : 1.f;
  } else if (eng::Object* p = looks::Existing(this, "MissionObj/Painting/Piece")) {
    p->SetActive(false);
  }
}
