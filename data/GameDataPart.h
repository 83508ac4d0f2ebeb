#pragma once
// The game manager's share of the game data: the five message tables and the text lookup behind
// LM::GetMsg, plus the values the table store sets on the manager (daily missions, the highest
// extra-stage number).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/MessageTable.h"
#include "engine/Routine.h"

namespace GameTableDailyMission {
struct TableDialogT;
}

class GameDataPart {
 public:
  // The five message tables, loaded once per run.
  MessageTable mMessageTable_Kor;
  MessageTable mMessageTable_Eng;
  MessageTable mMessageTable_Jpn;
  MessageTable mMessageTable_ES;
  MessageTable mMessageTable_FR;

  // The load routine started by Init: its first step loads the five message tables and sets
  // CompliteLoad, then it waits one frame and ends.
  eng::Routine LoadData();
  // That first step on its own.
  void LoadMessageTables();

  // The text of a message id in the language of mCountryStr, "[n]" turned into line feeds. A
  // missing id logs "Missing Message String : " + id and gives ""; an unknown country code
  // gives "" with no log.
  std::string GetMessageStr(const std::string& Id);
  // The message table of a country code ("Kr", "En", "Jp", "Es", "Fre"), or null.
  const MessageTable* MessageTableOf(std::string_view countryStr) const;

  // The live daily-mission rows (OnlyRead 999) in ascending Index; position = day of the week
  // from Monday. Set by the table store.
  std::vector<std::shared_ptr<const GameTableDailyMission::TableDialogT>> DailyMissonData;
  // The last extra level's EndStageNum, set by the extra-stage set-up.
  int miMaxExtraStageNo = 0;
};
