#pragma once
// The stage tutorial popup: a looping demonstration of a stage's new rule on a small mock board.
// It lives in the stage scene ("UI Root/TutorialPopup") and is opened in place by
// GameManager::StartTutorial. The board takes no input: every swap is shown by a finger and made
// by the stage's script (TutorialScript.h), which is laid out again and replayed for as long as
// the popup is open. Closing hands the stage back to the HUD, which then announces the goals.
//
// Everything the demonstration starts (its delayed calls and tweens) is owned by the popup, so a
// close stops exactly that and leaves the HUD's own animations running.
#include <vector>

#include "blocks/BlockType.h"
#include "board/TileType.h"
#include "core/UIContainer.h"
#include "tutorial/MockBoard.h"
#include "tutorial/TutorialScript.h"

class HideEffect;

class TutorialPopupUI : public UIContainer {
 public:
  bool bInit = false;              // the mock board has been bound (once)
  bool bProgressTutorial = false;  // a new demo cycle starts on the next frame
  std::vector<eng::Weak<HideEffect>> m_listHideEffect;  // burst effects of the running cycle
  eng::Weak<eng::Label> sTitle_m;
  eng::Weak<eng::Label> ConfirmLabel;
  tutorial::MockBoard board;
  // The stage whose demonstration runs; 0: the current stage (GameManager::miStageNo). The
  // developer entry sets it for a tutorial stage the stage table does not hold yet.
  int mScriptStage = 0;
  int ShownStage() const;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnBackKey() override;
  void OnClick(eng::Object* o) override;
  void ChangeLanguage() override;
  void OnDestroy() override;

  // Opens the popup for the current stage: popup dimmer on, no re-parenting; the stage's layout
  // at once and its first cycle 0.3 s later.
  void Show();
  // The check button's handler; ClickCloseButton is the same for a layout that binds it.
  void ClosePopup(eng::Object* obj);
  void ClickCloseButton();
  // Closes: the demonstration stops, its effects hide, and the HUD takes over (time scale left
  // to the callers).
  void CB_Close();
  // A new cycle on the next frame.
  void Restart() { bProgressTutorial = true; }

  void CellBlockInit();
  void SettingTutorialLocalization();
  // Resets the board and lays out stage `_index`'s script (a still board for other stages).
  void SettingTutorialByStateIndex(int _index);
  // Schedules stage `_index`'s steps from now.
  void ProgressTutorialByStageIndex(int _index);

  // The step kit.
  void SetSpriteData(int spriteIndex, int blockIndex);
  void SettingSpriteAni(BlockType type, SBlockType stype, int index);
  void TutorialAddEffect(BlockType _blockType, eng::Vec3 _pos, float _scale);
  void TutorialAddEffect(TileType _tileType, eng::Vec3 _pos, float _scale);
  void TutorialAddPangBombEffect(eng::Vec3 _position);
  void TutorialAddBombBombPangEffect(eng::Vec3 _position);
  void GoldBarMove(int index);
  void BlockFloatMove(const tutorial::Piece& piece);
  void BlockFloatMove(int index) { BlockFloatMove(tutorial::b(index)); }
  void BagCoinMove(int coinIndex, int cellIndex);
  void DoorMove(TileType _type, int _index);
  // Runs one step of a script now.
  void RunStep(const tutorial::Step& step);

  // The steps of the cycle that runs (the scheduled delayed calls); for tests and the screenshots.
  int ScheduledStepCount() const { return static_cast<int>(mScheduled.size()); }

 private:
  void ApplyLayout(const tutorial::Layout& layout);
  tutorial::strBlock* PieceRecord(const tutorial::Piece& p);
  eng::Vec3 CellWorld(int cell) const;
  void MovePiece(const tutorial::Piece& p, int cell, float duration, std::function<void()> done = {});
  void RaiseEffects(bool over);
  std::vector<uint64_t> mScheduled;
  int mEffectOrder = -1, mEffectDepth = -1;  // the effect pool's panel before the popup raised it
};

