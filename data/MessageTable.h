#pragma once
// Message id to text, one table per language.
#include <string>
#include <unordered_map>

#include "data/TextParse.h"

struct MessageData {
  std::string mId;
  std::string mMessage;
};

class MessageTable : public TextParse {
 public:
  using TextParse::TextParse;

  void SetData() override;
  void SetLanguageData(const std::string& LanguageStr) override;
  // Takes the first two cells of a row as id and text; false for a short row.
  bool ReadStringData(MessageData& data, CellQueue& row, size_t rowNumber);

  // The record of an id, or null.
  const MessageData* Get(const std::string& Id) const;
  const std::unordered_map<std::string, MessageData>& GetDic() const { return mMessageDataDic; }

  int miCount = 0;

 private:
  std::unordered_map<std::string, MessageData> mMessageDataDic;
};
