// The sprite lookup arrays of the loading step: the frame lists of line blocks, colour bombs,
// shines and blockers, kept as scene objects under "PoolList" (layout "Prefabs/Root/SpriteFrames",
// never shown) and looked up by index wherever a picture must take one of those animations.
#include <string_view>

#include "core/EffectManager.h"
#include "core/GameManager.h"
#include "core/SceneFlowPart.h"
#include "engine/Animation.h"
#include "engine/Layouts.h"
#include "engine/Log.h"
#include "engine/Widgets.h"

namespace {

using ObjectList = std::vector<eng::Weak<eng::Object>>;

ObjectList ChildrenOf(eng::Object* holder, std::string_view name) {
  ObjectList out;
  eng::Object* list = holder ? holder->Find(name) : nullptr;
  if (!list) return out;
  for (size_t i = 0; i < list->ChildCount(); ++i) out.emplace_back(list->Child(i));
  return out;
}

void Fill(const ObjectList& source, std::vector<eng::Weak<eng::Sprite>>& sprites,
          std::vector<eng::Weak<eng::SpriteAnimation>>& animations) {
  sprites.assign(source.size(), {});
  animations.assign(source.size(), {});
  for (size_t i = 0; i < source.size(); ++i)
    if (eng::Object* o = source[i].get()) {
      sprites[i] = o->GetComponent<eng::Sprite>();
      animations[i] = o->GetComponent<eng::SpriteAnimation>();
    }
}

}  // namespace

void SceneFlowPart::MakeSpriteLookupArrays() {
  if (!mSpriteBlockArray.empty() && mSpriteBlockArray.front()) return;
  eng::Object* pool = eng::Object::FindGlobal("PoolList");
  if (!pool) {
    pool = eng::Object::Create("PoolList");
    pool->DontDestroyOnLoad();
  }
  // The lists the layout gave the pool list, else the frame objects' own template.
  ObjectList pang, shine, blocker;
  if (auto* lists = pool->GetComponent<EffectPoolList>()) {
    pang = lists->oPangFrameArray;
    shine = lists->ShineBlock;
    blocker = lists->Blocker_Sprite;
  }
  if (pang.empty()) {
    eng::Object* frames = pool->Find("SpriteFrames");
    if (!frames) frames = eng::Layouts::Instantiate("Prefabs/Root/SpriteFrames", pool);
    if (!frames) {
      eng::LogError("Loading: the sprite frame lists are missing; special pictures stay empty");
      return;
    }
    frames->SetActive(false);
    pang = ChildrenOf(frames, "PangFrame");
    shine = ChildrenOf(frames, "ShineBlock");
    blocker = ChildrenOf(frames, "Blocker_Sprite");
  }
  Fill(pang, mSpriteBlockArray, mSpriteBlockAnimationArray);
  Fill(shine, ShineSpriteArray, ShineSpriteAnimationArray);
  Fill(blocker, BlockerSpriteArray, BlockerSpriteAnimationArray);
}
