/*
 * Opens the start and result popups and carries out what their buttons ask for. An opener returns
 * the popup already on screen if there is one; otherwise it makes sure the boss reward table and
 * the layout types are loaded and builds the popup from its template. Retry and next lead to a
 * start popup, and giving up leads through a confirmation to the result popup, whose close
 * callback loads the lobby. The turn state links these steps: it is set to a failure before the
 * result popup reads it.
 */
#include "stage/StagePopupsPart.h"

#include <nlohmann/json.hpp>

#include "core/GameManager.h"
#include "core/MsgPopupUI.h"
#include "data/LM.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "stage/ResultPopupUI.h"
#include "stage/StageFlowHooks.h"
#include "stage/StagePopupLayouts.h"
#include "stage/StartPopupUI.h"

namespace {
GameManager& GM(StagePopupsPart* p) { return static_cast<GameManager&>(*p); }
}  // namespace

void StagePopupsPart::EnsureBossRewordTable() {
  if (!mbBossRewordLoaded) LoadBossRewordTable();
}

// Calling this directly reads the file again and replaces the rows, while EnsureBossRewordTable
// reads it once.
void StagePopupsPart::LoadBossRewordTable() {
  // Set before the file is read, so a missing or broken table is reported once and not tried again
  // for each popup.
  mbBossRewordLoaded = true;
  BossReword_Dic.clear();
  auto text = eng::Resources::LoadText("Table/BossReword.json");
  if (!text) {
    eng::LogWarning("Boss reward table Table/BossReword.json is missing; boss stages pay no gold");
    return;
  }
  // With exceptions turned off, bad JSON gives a discarded value, which the next check catches.
  nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
  if (j.is_discarded() || !j.contains("BossReword") || !j["BossReword"].is_object()) {
    eng::LogWarning("Boss reward table Table/BossReword.json is broken; boss stages pay no gold");
    return;
  }
  for (const auto& [key, row] : j["BossReword"].items()) {
    int stage = 0;
    try {
      size_t used = 0;
      stage = std::stoi(key, &used);
      // std::stoi stops at the first character that is no digit: "12abc" gives 12 with used at 2,
      // not 5, so the key is refused. It throws for text without a number or one too large, and
      // both end as stage 0.
      if (used != key.size()) stage = 0;
    } catch (...) {
      stage = 0;
    }
    bool ok = stage > 0 && row.is_array() && row.size() == 3;
    std::array<int, 3> gold{};
    for (size_t i = 0; ok && i < 3; ++i) {
      // The range is checked on the wide value before the cast to int, so a huge number is refused
      // instead of being cut down. The loop stops at the first bad amount.
      ok = row[i].is_number_integer() && row[i].get<long long>() >= 0 && row[i].get<long long>() <= 1000000;
      if (ok) gold[i] = static_cast<int>(row[i].get<long long>());
    }
    if (!ok) {
      eng::LogWarning("Boss reward table: row \"", key, "\" needs a stage number and three gold amounts from 0 to 1000000; left out");
      continue;
    }
    BossReword_Dic[stage] = gold;
  }
}

// If a start popup is already open, it is returned unchanged and the new stage number and callback
// are dropped. One that is leaving does not count as open.
StartPopupUI* StagePopupsPart::ShowStartPopup(int StageNumber, Callback callBack) {
  GameManager& gm = GM(this);
  if (StartPopupUI* open = gm.mStartPopup.get(); open && !open->Leaving()) return open;
  EnsureBossRewordTable();
  EnsureStagePopupLayoutTypes();
  // The lambda holds the arguments by reference, so it has to run before this call returns. It
  // stores the handle before Show, so a second request made during Show finds this popup.
  return gm.ShowFromTemplate<StartPopupUI>(PopupTemplate::StartPopup, ShowOrder::ShowThenPush,
                                           [&](StartPopupUI& p) {
                                             gm.mStartPopup = &p;
                                             p.Show(StageNumber, std::move(callBack));
                                           });
}

ResultPopupUI* StagePopupsPart::ShowResultPopup(Callback RetryCallback, Callback NextCallback, Callback CloseCallback) {
  GameManager& gm = GM(this);
  if (ResultPopupUI* open = gm.mResultPopupUI.get(); open && !open->Leaving()) return open;
  EnsureBossRewordTable();
  EnsureStagePopupLayoutTypes();
  return gm.ShowFromTemplate<ResultPopupUI>(PopupTemplate::ResultPopup, ShowOrder::ShowThenPush,
                                            [&](ResultPopupUI& p) {
                                              gm.mResultPopupUI = &p;
                                              p.Show(std::move(RetryCallback), std::move(NextCallback),
                                                     std::move(CloseCallback));
                                            });
}

// The lives are checked before the start popup opens, so a player with none is offered lives
// instead. No life is spent here.
void StagePopupsPart::CB_ResultUI_Retry() {
  GameManager& gm = GM(this);
  if (stageflow::Lives() <= 0) {
    stageflow::OpenOutOfLivesPopup(nullptr);
    return;
  }
  ShowStartPopup(gm.miStageNo);
}

void StagePopupsPart::CB_ResultUI_Next() {
  GameManager& gm = GM(this);
  // After the last story stage there is no next one: back to the lobby.
  if (gm.miMaxStageNo > 0 && gm.miStageNo >= gm.miMaxStageNo) {
    CB_ResultUI_GoLobby();
    return;
  }
  ShowStartPopup(gm.miStageNo + 1);
}

// Does nothing outside the game scene. Play and talk are stopped before the lobby loads, and the
// stage is noted first so that the lobby's list can centre on it.
void StagePopupsPart::CB_ResultUI_GoLobby() {
  GameManager& gm = GM(this);
  if (gm.mSceneType == SceneType::Game) {
    if (gm.mCurStageData) iFocusStateIndex = gm.mCurStageData->miIndex;
    StopStagePlayForLeave();
    stageflow::TalkChangeSceneStop();
    gm.LoadLobby();
  }
}

void StagePopupsPart::CB_MsgRetry() {
  GameManager& gm = GM(this);
  gm.ShowMsgPopup(MsgPopupType::OKCancel, LM::GetMsg("Popup_Msg_Retry"), [&gm] { gm.CB_ResultUI_Retry(); });
}

void StagePopupsPart::CB_MsgResult() {
  GameManager& gm = GM(this);
  // Has to come before the popup opens, because a stage still in play must already count as failed
  // when the result is shown.
  StopStagePlayForLeave();
  ShowResultPopup([&gm] { gm.CB_ResultUI_Retry(); }, [&gm] { gm.CB_ResultUI_Next(); },
                  [&gm] { gm.CB_ResultUI_GoLobby(); });
}

// OK leads to the result popup and not straight to the lobby, so a player who gives up sees the
// failure first.
void StagePopupsPart::CB_MsgGoLobby() {
  GameManager& gm = GM(this);
  gm.ShowMsgPopup(MsgPopupType::OKCancel, LM::GetMsg("Popup_Msg_GoLobby"), [&gm] { gm.CB_MsgResult(); });
}

void StagePopupsPart::StopStagePlayForLeave() {
  GameManager& gm = GM(this);
  // Only a stage still in play is stopped: a clear keeps ResultClear, which the result reads.
  if (gm.mgamestate != GameState::ResultClear && gm.mgamestate != GameState::ResultFail &&
      gm.mSceneType == SceneType::Game)
    gm.mgamestate = GameState::ResultFail;
}
