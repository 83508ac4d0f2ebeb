/*
 * Forwards text lookups to the GameManager and does the language-code and line-feed conversions
 * around them.
 */
#include "data/LM.h"

#include "core/GameManager.h"

std::string LM::GetLanguageTypeStr(LanguageType type) {
  const int v = static_cast<int>(type);
  if (v < 0 || v > 4) return std::string();
  return LanguageCountryStr(type);
}

std::string LM::GetMsg(const std::string& Id) { return GameManager::Instance()->GetMessageStr(Id); }

std::string LM::ReplaceNewLine(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    // Near the end fewer than three characters are compared, so a trailing "[n" is copied
    // unchanged.
    if (text.compare(i, 3, "[n]") == 0) {
      out.push_back('\n');
      i += 3;
    } else {
      out.push_back(text[i++]);
    }
  }
  return out;
}
