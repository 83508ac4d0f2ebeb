#pragma once
// Small enums shared across the game.

enum class SceneType { FakeTitle = 0, Title = 1, Lobby = 2, Game = 3 };

enum class LanguageType { Korean = 0, English = 1, Japanese = 2, Spanish = 3, French = 4 };

// The board's turn state.
enum class GameState {
  None = 0,
  MapLookAround = 1,
  MapMove = 2,
  InputWait = 3,
  DragWait = 4,
  DragBackWait = 5,
  BlockWait = 6,
  Matching = 7,
  ResultClear = 8,
  ResultFail = 9,
  Finale = 10,
  ShuffleWait = 11,
  CreateBlock = 12,
  UseBoost = 13,
  FinaleStart = 14,
  Finaleing = 15,
  FinaleFin = 16,
  WayMove = 17,
  ShootCannon = 18,
};

// When a partner's talk line is shown: names with "Lobby_" show only in the lobby, names with
// "Game_" only in a stage.
enum class TalkSituation {
  Lobby_In_Entrance = 0,
  Lobby_In_StageClear = 1,
  Lobby_In_StageFail = 2,
  Lobby_In_ChapterClear = 3,
  Game_In_Entrance = 4,
  Game_In_FiveMove = 5,
  Game_In_Combo = 6,
  Game_In_Wait_Cheer = 7,
  Game_In_Wait_Help = 8,
};
// The result of one mission test: open, met or failed.
enum class Ret_Mission { None = 0, Clear = 1, Fail = 2 };
