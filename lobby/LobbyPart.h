#pragma once
// The game manager's share of the lobby and the story panels: the Show operations of the story
// talk, the narration and the lobby talk panel.
#include <functional>

class Panel_CharacterTalk;
class Panel_Narration;
class panel_DialogLobby;

class LobbyPart {
 public:
  using Callback = std::function<void()>;

  // The stage story talk of a case (1 before the mission, 2 before the finale); the callback
  // runs once the panel has closed (at once when there is nothing to tell).
  Panel_CharacterTalk* ShowPanel_CharacterTalk(int caseNum, Callback callback);
  // The narration of a play mode (0: the current chapter's prologue).
  Panel_Narration* ShowPanel_Narr(int typeNum, Callback callback);
  // The lobby talk panel playing the lobby story queue.
  panel_DialogLobby* ShowPanel_Dialog(Callback callback);
};
