#pragma once
// Localised texts: every screen asks for its texts here, in the current language.
#include <string>
#include <string_view>

#include "core/GameTypes.h"

class LM {
 public:
  // Country code of a language: "Kr", "En", "Jp", "Es", "Fre" for 0 to 4, "" for anything else.
  static std::string GetLanguageTypeStr(LanguageType type);
  // The text of a message id in the current country code's language (GameManager::GetMessageStr).
  static std::string GetMsg(const std::string& Id);
  // Every "[n]" turned into a line feed.
  static std::string ReplaceNewLine(std::string_view text);
};
