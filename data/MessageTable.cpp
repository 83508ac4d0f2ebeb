/*
 * Turns the rows in mStringArrayList into an id-to-message dictionary. SetData rebuilds it from
 * scratch; SetLanguageData only replaces texts already there, so it has no effect before SetData
 * has run. Both empty the row list, so new rows must be read in between.
 */
#include "data/MessageTable.h"

#include "engine/Log.h"

bool MessageTable::ReadStringData(MessageData& data, CellQueue& row, size_t rowNumber) {
  RowReader r(row, mAssetName, rowNumber);
  return r.Text(data.mId) && r.Text(data.mMessage);
}

void MessageTable::SetData() {
  mMessageDataDic.clear();
  miCount = 0;
  for (size_t i = 0; i < mStringArrayList.size(); ++i) {
    MessageData data;
    if (!ReadStringData(data, mStringArrayList[i], i + 1)) continue;
    if (mMessageDataDic.count(data.mId)) {
      eng::LogWarning("Table ", mAssetName, " row ", i + 1, ": repeated message id \"", data.mId,
                      "\"; the first row is kept");
      continue;
    }
    // Copied because the dictionary key and the stored record each keep the id.
    std::string id = data.mId;
    mMessageDataDic.emplace(std::move(id), std::move(data));
    ++miCount;
  }
  mStringArrayList.clear();
  mStringArrayList.shrink_to_fit();
}

void MessageTable::SetLanguageData(const std::string& /*LanguageStr*/) {
  for (size_t i = 0; i < mStringArrayList.size(); ++i) {
    MessageData data;
    if (!ReadStringData(data, mStringArrayList[i], i + 1)) continue;
    // Only ids the table already holds are overlaid.
    auto it = mMessageDataDic.find(data.mId);
    if (it != mMessageDataDic.end()) it->second.mMessage = std::move(data.mMessage);
  }
  mStringArrayList.clear();
  mStringArrayList.shrink_to_fit();
}

// The pointer leads into the dictionary, so it dangles once SetData clears the table.
const MessageData* MessageTable::Get(const std::string& Id) const {
  auto it = mMessageDataDic.find(Id);
  return it == mMessageDataDic.end() ? nullptr : &it->second;
}
