#pragma once
// The developer test panel: jumps to a chapter, marks stages cleared, starts a story or extra
// stage with chosen start boosts, opens a stage with its stage tutorial, grants coins, stars and a chapter's reward, resets the talk and
// switches the language. It exists only in a --debug run (the "DEV" button beside the frame-time
// label opens it); a player never sees it.
#include <string>

#include "core/UIContainer.h"

class EpContoller : public UIContainer {
 public:
  // The settings each operation reads (the panel's buttons set them).
  bool activateController = false;
  int chNum = 0;
  bool activateClearController = false;
  int stageNum = 0;
  int goStageNum = 0;
  bool Boost_LineBomb = false, Boost_Bomb = false, Boost_ColorBomb = false;
  int ExtraStageNum = 0;
  int minusCoin = 0, getCoin = 0;
  int getStar = 0;
  int getEpReward = 0;
  bool Korean = false, Japanese = false, English = false, Spanish = false, French = false;

  void Start() override;
  void OnClick(eng::Object* o) override;
  void OnBackKey() override;

  void ResetTalk();
  void ChangeEp();
  void ClearStage();
  // Coins never go below zero.
  void GetCoin_Star();
  void Change_Language();

  // The panel's own controls: the chapter and stage in its fields, and the state line.
  int PanelChapter() const { return panelChapter_; }
  int PanelStage() const { return panelStage_; }
  void UpdateStateLine();

 private:
  void Leave();
  int panelChapter_ = 1;
  int panelStage_ = 1;
  int boostChoice_ = 0;  // the boost button cycles none, line bomb, bomb, colour bomb, all three
};

// Registers "EpContoller" for the layouts (EnsurePopupLayoutTypes calls it).
void RegisterEpControllerLayoutType();
