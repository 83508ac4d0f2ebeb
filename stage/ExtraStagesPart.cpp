/*
 * Opens the popups around the extra stages and carries the player from a result to the next stage
 * or back to the lobby. Each opener has ShowFromTemplate build the popup and passes it a setup
 * lambda, which keeps a weak pointer to the popup and then calls its Show. The layout component
 * types are registered before a template is used. SelectExtraStage sets the stage number and
 * current level that the result callbacks read later.
 */
#include "stage/ExtraStagesPart.h"

#include "core/GameManager.h"
#include "engine/Log.h"
#include "lobby/ExtraList.h"
#include "stage/ExtraPopups.h"
#include "stage/StageFlowHooks.h"

namespace {
// The downcast holds only because the game manager derives from this part; a part standing on its
// own must not call these methods.
GameManager& GM(ExtraStagesPart* p) { return static_cast<GameManager&>(*p); }
}  // namespace

ExtraType1Popup* ExtraStagesPart::ShowExtraType1Popup() {
  GameManager& gm = GM(this);
  if (ExtraType1Popup* open = mExtraType1Popup.get(); open && !open->mbClose) return open;
  if (gm.extraStageDic.find(1) == gm.extraStageDic.end()) {
    eng::LogWarning("Extra level list: the extra-stage table gave no levels; nothing to show");
    return nullptr;
  }
  EnsureExtraLayoutTypes();
  return gm.ShowFromTemplate<ExtraType1Popup>(PopupTemplate::ExtraType1Popup, ShowOrder::ShowThenPush,
                                              [&](ExtraType1Popup& p) {
                                                mExtraType1Popup = &p;
                                                p.Show();
                                              });
}

StartExtraPopup* ExtraStagesPart::ShowStartExtraPopup(int StageNumber, int LvNum, Callback CB_StartBtn) {
  GameManager& gm = GM(this);
  // While a start popup is open and not leaving, it is returned as it is, and the new stage
  // number, level and callback are dropped.
  if (StartExtraPopup* open = gm.mStartExtraPopup.get(); open && !open->Leaving()) return open;
  EnsureExtraLayoutTypes();
  return gm.ShowFromTemplate<StartExtraPopup>(PopupTemplate::StartExtraPopup, ShowOrder::ShowThenPush,
                                              [&](StartExtraPopup& p) {
                                                gm.mStartExtraPopup = &p;
                                                // The lambda holds the callback by reference, so it
                                                // has to run before this opener returns; the move
                                                // then hands the callback over without a copy.
                                                p.Show(StageNumber, LvNum, std::move(CB_StartBtn));
                                              });
}

ResultExtraPopup* ExtraStagesPart::ShowResultExtraPopup(Callback RetryCallback, Callback NextCallback,
                                                        Callback CloseCallback) {
  GameManager& gm = GM(this);
  if (ResultExtraPopup* open = gm.mResultExtraPopupUI.get(); open && !open->Leaving()) return open;
  EnsureExtraLayoutTypes();
  return gm.ShowFromTemplate<ResultExtraPopup>(PopupTemplate::ResultExtraPopup, ShowOrder::ShowThenPush,
                                               [&](ResultExtraPopup& p) {
                                                 gm.mResultExtraPopupUI = &p;
                                                 p.Show(std::move(RetryCallback), std::move(NextCallback),
                                                        std::move(CloseCallback));
                                               });
}

ExtraLevelRewardPopup* ExtraStagesPart::ShowExtraLevelRewardPopup(int levelNum) {
  GameManager& gm = GM(this);
  auto it = gm.extraStageDic.find(1);
  // The end test comes first because the size is read through the iterator. With 10 levels, 0 to 9
  // pass, and -1 or 10 is refused.
  if (it == gm.extraStageDic.end() || levelNum < 0 || levelNum >= static_cast<int>(it->second.levelDataArray.size())) {
    eng::LogError("Level reward: level ", levelNum, " is no level of the challenge");
    return nullptr;
  }
  EnsureExtraLayoutTypes();
  return gm.ShowFromTemplate<ExtraLevelRewardPopup>(PopupTemplate::ExtraLevelRewardPopup, ShowOrder::ShowThenPush,
                                                    [&](ExtraLevelRewardPopup& p) {
                                                      mExtraLevelRewardPopup = &p;
                                                      p.Show(levelNum);
                                                    });
}

panel_ExtraList* ExtraStagesPart::ShowPanel_ExtraList() {
  GameManager& gm = GM(this);
  if (panel_ExtraList* open = gm.mPanelExtraListUI.get(); open && !open->mbClose) return open;
  EnsureExtraLayoutTypes();
  return gm.ShowFromTemplate<panel_ExtraList>(PopupTemplate::Panel_ExtraList, ShowOrder::ShowThenPush,
                                              [&](panel_ExtraList& p) {
                                                gm.mPanelExtraListUI = &p;
                                                p.Show();
                                              });
}

panel_UnlockExtraStage* ExtraStagesPart::ShowPanel_UnlockExtraStage(int num) {
  GameManager& gm = GM(this);
  EnsureExtraLayoutTypes();
  // There is no test for an open notice here: each call builds another one, and the weak pointer
  // follows the newest.
  return gm.ShowFromTemplate<panel_UnlockExtraStage>(PopupTemplate::Panel_UnlockExtraStage, ShowOrder::ShowThenPush,
                                                     [&](panel_UnlockExtraStage& p) {
                                                       mPanelUnlockExtraStage = &p;
                                                       p.Show(num);
                                                     });
}

void ExtraStagesPart::CB_ResultExtraUI_Next() {
  GameManager& gm = GM(this);
  auto it = gm.extraStageDic.find(static_cast<int>(gm.nowGameType));
  // A game type without an entry in the table gives -1, which the start popup takes as no level
  // mark.
  const int level = it == gm.extraStageDic.end() ? -1 : it->second.nowLevel;
  ShowStartExtraPopup(gm.miExtraStageNo + 1, level);
}

void ExtraStagesPart::CB_ResultExtraUI_GoLobby() {
  GameManager& gm = GM(this);
  if (gm.mSceneType != SceneType::Game) return;
  // The lobby's stage list keeps its focus on the story stages: an extra stage is no row of it.
  gm.StopStagePlayForLeave();
  stageflow::TalkChangeSceneStop();
  gm.LoadLobby();
}

void ExtraStagesPart::CB_MsgResultExtra() {
  GameManager& gm = GM(this);
  gm.StopStagePlayForLeave();
  // Retry gets an empty callback. The other two hold the manager by reference, so it must outlive
  // the popup.
  ShowResultExtraPopup({}, [&gm] { gm.CB_ResultExtraUI_Next(); }, [&gm] { gm.CB_ResultExtraUI_GoLobby(); });
}

void ExtraStagesPart::SelectExtraStage(int stageNumber) {
  GameManager& gm = GM(this);
  gm.miExtraStageNo = stageNumber;
  // Levels store their ranges as positions in the extra list, so the story stages are taken off:
  // with 300 of them, stage 305 is position 5.
  const int rel = stageNumber - gm.miMaxStageNo;
  for (auto& [type, e] : gm.extraStageDic)
    for (size_t i = 0; i < e.levelDataArray.size(); ++i) {
      LevelData& l = e.levelDataArray[i];
      // Both ends belong to the range, and the first level that matches wins. A type with no
      // matching level keeps its current level and next stage.
      if (l.startNum <= rel && rel <= l.endNum) {
        e.nowLevel = static_cast<int>(i);
        l.nowStageNum = rel;
        break;
      }
    }
}

bool ExtraStagesPart::IsExtraRewardReady() const {
  const GameManager& gm = static_cast<const GameManager&>(*this);
  auto it = gm.extraStageDic.find(1);
  if (it == gm.extraStageDic.end()) return false;
  // Only the value 1 counts as a waiting reward; a level with any other value is passed over.
  for (const LevelData& l : it->second.levelDataArray)
    if (l.isAllClear == 1) return true;
  return false;
}
