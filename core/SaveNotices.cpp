/*
 * Queues save notices and shows them in posting order, accepting a kind again only after Reset.
 * Post touches nothing but the static state, so it works before a game manager exists. Pump leaves
 * the front notice waiting until a main screen can take a popup, then opens one per call.
 */
#include "core/SaveNotices.h"

#include <deque>
#include <set>

#include "core/FakeLoading.h"
#include "core/GameManager.h"
#include "core/UIContainer.h"
#include "data/LM.h"
#include "engine/Log.h"

namespace SaveNotices {

namespace {

struct State {
  std::deque<Kind> queue;
  // Kept after a notice leaves the queue, so a kind already shown is still refused.
  std::set<Kind> posted;
};

State& S() {
  static State s;
  return s;
}

// A screen's main container on top of the focus stack, no curtain: a popup may open now.
bool ScreenTakesAPopup() {
  if (!GameManager::Exists()) return false;
  GameManager* gm = GameManager::Instance();
  if (!gm->CompliteLoad) return false;
  if (gm->mSceneType != SceneType::Title && gm->mSceneType != SceneType::Lobby &&
      gm->mSceneType != SceneType::Game)
    return false;
  eng::Object* top = gm->PeekUIFocus();
  const UIContainer* screen = top ? top->GetComponent<UIContainer>() : nullptr;
  if (!screen || !screen->mbMainScreen) return false;
  // Exists is asked first, so a missing curtain counts as raised and Instance is not called for
  // it.
  return !(FakeLoading::Exists() && FakeLoading::Instance()->GetisLoading());
}

}  // namespace

const char* MessageKey(Kind kind) {
  switch (kind) {
    case Kind::Restored: return "Msg_Save_Restored";
    case Kind::Lost: return "Msg_Save_Lost";
    case Kind::CannotSave: return "Msg_Save_Failed";
    case Kind::InUse: return "Msg_Save_InUse";
  }
  return "Msg_Save_Failed";
}

void Post(Kind kind) {
  if (!S().posted.insert(kind).second) return;
  S().queue.push_back(kind);
}

bool Pending() { return !S().queue.empty(); }

void Pump() {
  if (S().queue.empty() || !ScreenTakesAPopup()) return;
  const Kind kind = S().queue.front();
  S().queue.pop_front();
  eng::LogInfo("Save notice shown: ", MessageKey(kind));
  GameManager::Instance()->ShowMsgPopup(MsgPopupType::OK, LM::GetMsg(MessageKey(kind)));
}

void Reset() { S() = State(); }

}  // namespace SaveNotices
