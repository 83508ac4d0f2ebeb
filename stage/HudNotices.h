#pragma once
// The HUD's notices over the board: the shuffle notice while a board without a move is
// reshuffled, the combo texts when special bursts chain, the stage-clear sequence with the clear
// logo (after the stage's before-finale talk on a first clear), and the finale illustration with
// a line of the partner character.
#include <functional>
#include <string>

#include "engine/Engine.h"
#include "engine/Tweener.h"

namespace eng {
class Label;
}
class ClearLogo;

class HudNoticesPart {
 public:
  // --- Objects (the HUD's own: mTween_Shuffle, MentObj, mLogoSpineObj, the illustration, the
  // portrait and the bottom bar are fields of FieldUI; these are found under it by name) ---
  eng::Weak<eng::Object> ShuffleFade;      // the dimmer of the shuffle notice, "ShuffleFade"
  eng::Weak<ClearLogo> mLogoSpineAni;      // the component of "ClearLogo"
  eng::Weak<eng::Label> MoveIllustLabel;   // the label of the illustration's text
  eng::Weak<eng::Object> IllustFigure;     // the partner figure of the illustration
  bool playingCombo = false;

  // Looks the objects up under the HUD (those not set already).
  void BindNotices();

  // --- Shuffle notice (the turn loop has set ShuffleWait) ---
  void ShowShuffle();
  void OnFinished_Shuffle();
  eng::Routine WaitHideShuffle();
  void HideShuffle();
  void OnFinished_Hide();

  // --- Stage clear ---
  void ShowStageClear();
  void OnFinished_StageClear();
  void HideStageClear();
  // When the clear logo has hidden itself: the finale illustration.
  void IllustChangeTop();

  // --- Combos ---
  void CheckCombo();
  void ShowComboText(int index, int max = 0);
  void HideComboText();
  void SettingComboPos(eng::Vec3 pos);

  // What the notices need from the partner's talk: by default the talk manager's stop, its
  // before-finale flag and result queue and the stage's partner, and the game manager's story
  // talk popup (tests set their own).
  struct Hooks {
    std::function<void()> gameAllStopDialog;
    // The stage has a before-finale talk.
    std::function<bool()> hasBeforeFinaleTalk;
    // Opens the story talk popup for a case (2: before finale); runs the callback when it closes.
    std::function<void(int talkCase, std::function<void()> onClose)> showPanelCharacterTalk;
    // The next line of the stage's result talk (empty when none).
    std::function<std::string()> nextResultTalkLine;
    // The partner of the stage (0 Corwin, 1 Silver).
    std::function<int()> partnerIndex;
  };
  static Hooks& NoticeHooks();
};

// The game manager's share: the clear logo.
class ClearPopupPart {
 public:
  // Stops the music, starts the fever music and shows the HUD's clear logo.
  void ShowClearPopup();
  // Starts the fever music (the music chooser's; tests may set another).
  static std::function<void()>& FeverMusicHook();
};
