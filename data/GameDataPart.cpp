/*
 * Fills the five per-language message tables and answers text lookups from the one that the
 * manager's mCountryStr picks. Loading and lookup both cast this object to GameManager, so it has
 * to be the base part of a real GameManager; on a standalone GameDataPart the casts would be
 * undefined behaviour.
 */
#include "data/GameDataPart.h"

#include "core/GameManager.h"
#include "data/LM.h"
#include "engine/Log.h"

void GameDataPart::LoadMessageTables() {
  struct Entry {
    MessageTable* table;
    const char* asset;
  };
  const Entry entries[] = {{&mMessageTable_Kor, "Table/Message_Kor"},
                           {&mMessageTable_Eng, "Table/Message_Eng"},
                           {&mMessageTable_Jpn, "Table/Message_Jpn"},
                           {&mMessageTable_ES, "Table/Message_Es"},
                           {&mMessageTable_FR, "Table/Message_Fre"}};
  // One table that fails to load is logged and left empty; the others load all the same.
  for (const Entry& e : entries) {
    *e.table = MessageTable();
    e.table->LoadFile(std::string_view(e.asset));
    eng::LogInfo("Table ", e.asset, ": ", e.table->miCount, " rows");
  }
  // Set once all five loads have been tried, even if a table came out empty, so it does not
  // promise that texts exist.
  static_cast<GameManager&>(*this).CompliteLoad = true;
}

eng::Routine GameDataPart::LoadData() {
  LoadMessageTables();
  co_await eng::NextFrame();
}

const MessageTable* GameDataPart::MessageTableOf(std::string_view c) const {
  if (c == "Kr") return &mMessageTable_Kor;
  if (c == "En") return &mMessageTable_Eng;
  if (c == "Jp") return &mMessageTable_Jpn;
  if (c == "Fre") return &mMessageTable_FR;
  if (c == "Es") return &mMessageTable_ES;
  return nullptr;
}

std::string GameDataPart::GetMessageStr(const std::string& Id) {
  const MessageTable* table = MessageTableOf(static_cast<GameManager&>(*this).mCountryStr);
  if (!table) return std::string();
  const MessageData* data = table->Get(Id);
  if (!data) {
    eng::LogError("Missing Message String : ", Id);
    return std::string();
  }
  // The marks are replaced in a new string, so the stored message keeps its "[n]".
  return LM::ReplaceNewLine(data->mMessage);
}
