#pragma once
// The partner beside the board: Corwin or Silver (the stage's partner, drawn by the talk manager)
// stands as the same figure the title and the lobby show, rests in "idle" and reacts to special
// bursts, special pairs, skills and the lines the partner says. A reaction plays once, with its
// voices, and hands back to "idle"; a reaction that comes while another plays is ignored, so they
// never cut into each other.
//
// It sits on the HUD's partner object ("HUDUI/playerLeft"); the figure is made under its child
// "Figure" (or under the object itself). BossSpineController drives a boss figure's animator
// triggers; nothing in the game calls it yet.
#include <string>

#include "blocks/BurstPart.h"
#include "engine/Engine.h"

class CharacterSpineController : public eng::Component {
 public:
  // Reaction kinds (UseSblockVoice): None 0, the four burst kinds and the exclamation.
  enum class UseSblockVoice { None = 0, UseLine = 1, UseBomb = 2, UseColorbomb = 3, UseLineXBomb = 4, Exclamation = 5 };

  eng::Weak<eng::Object> SpineCharacter;  // the figure of the current stage
  int num = 0;                            // the partner when the controller started (0 Corwin, 1 Silver)
  UseSblockVoice nowCharacterVoiceState = UseSblockVoice::None;

  void Start() override;
  // The partner's figure for the stage about to start (the previous one goes).
  void InitGameCharacter();
  void ResetGameCharacter();
  // A reaction named by a talk line's motion ("idle", "fun", "happy", "happy2").
  void SettingMotion(const std::string& key);
  void SettingMotionFun(UseSblockVoice changeState);
  void SettingMotionHappy(UseSblockVoice changeState);
  void SetSpineRenderQ(int) {}

  // The partner of the figure shown (0 Corwin, 1 Silver), -1 with none.
  int Partner() const { return partner_; }
  // The animation the figure plays ("" with no figure).
  std::string CurrentMotion() const;
  // A voice of the partner (through the stage's voice hook).
  static void PlayVoice(const std::string& key);

 private:
  bool Idle() const;
  // Plays `motion` once, then "idle" looped after `backToIdle` seconds; voices after their delays.
  void React(const char* motion, float backToIdle, std::initializer_list<std::pair<const char*, float>> voices);
  int partner_ = -1;
};

// The bursts and skills reach the partner of the stage screen through the burst hooks; this sets
// them (once) to the HUD's controller.
void BindPartnerReactions();

class BossSpineController : public eng::Component {
 public:
  std::string currentSpineMotion;
  eng::Weak<eng::Object> SpineCharacter;
  bool PlayAnimator = false;
  void InitGameCharacter();
  void ResetGameCharacter();
  void ChangeCharacterMotion(const std::string& motionKey);
  void SettingAnim(const std::string& key);
  void ResetTrigger() {}
  void SetIdelSetting() {}
};
