/*
 * Loads table text, packaged or plain, and turns it into queues of cells for the subclass hooks.
 * The load methods share mStringArrayList: it is emptied, filled with the rows textrows returns,
 * and then read by SetData or SetLanguageData. Decoding therefore has to come before the hook.
 * RowReader serves the hooks by taking cells off the front of a row and remembering the first
 * failure.
 */
#include "data/TextParse.h"

#include <fstream>

#include "data/TableKey.h"
#include "data/TextRows.h"
#include "engine/Log.h"
#include "engine/Resources.h"

namespace {
TextParse::CellQueue ToQueue(textrows::Cells&& cells) {
  return TextParse::CellQueue(std::make_move_iterator(cells.begin()), std::make_move_iterator(cells.end()));
}
}  // namespace

std::optional<TextAsset> TextAsset::Load(std::string_view resourcePath) {
  auto bytes = eng::Resources::LoadBytes(resourcePath);
  if (!bytes) {
    eng::LogError("Missing table asset: ", resourcePath);
    return std::nullopt;
  }
  return TextAsset{std::string(resourcePath), std::move(*bytes)};
}

TextParse::TextParse() : mDESKey(gh::kTableKey) {}
TextParse::TextParse(std::string desKey) : mDESKey(std::move(desKey)) {}

bool TextParse::MakeStringList(const TextAsset& asset) {
  mAssetName = asset.name;
  // Cleared before decrypting, so a failure cannot leave the previous asset's rows for the hook to
  // read.
  mStringArrayList.clear();
  textrows::Decoded d = textrows::DecryptRows(asset.bytes, mDESKey);
  if (!d.ok) {
    eng::LogError("Table ", asset.name, ": ", d.error, "; the table is skipped");
    return false;
  }
  mStringArrayList.reserve(d.rows.size());
  for (auto& row : d.rows) mStringArrayList.push_back(ToQueue(std::move(row)));
  return true;
}

std::optional<std::vector<TextParse::CellQueue>> TextParse::MakeStringList2(const TextAsset& asset) const {
  textrows::Decoded d = textrows::DecryptRows(asset.bytes, mDESKey);
  if (!d.ok) {
    eng::LogError("Table ", asset.name, ": ", d.error, "; the table is skipped");
    return std::nullopt;
  }
  std::vector<CellQueue> rows;
  rows.reserve(d.rows.size());
  for (auto& row : d.rows) rows.push_back(ToQueue(std::move(row)));
  return rows;
}

bool TextParse::LoadFile(const TextAsset& asset) {
  const bool ok = MakeStringList(asset);
  SetData();
  return ok;
}

bool TextParse::LoadFile(std::string_view resourcePath) {
  std::optional<TextAsset> asset = TextAsset::Load(resourcePath);
  if (!asset) {
    // MakeStringList is not reached on this path, so the name and the empty list it would have set
    // are set here before SetData runs.
    mAssetName = std::string(resourcePath);
    mStringArrayList.clear();
    SetData();
    return false;
  }
  return LoadFile(*asset);
}

bool TextParse::LoadLanguageFile(const TextAsset& asset, const std::string& LanguageStr) {
  const bool ok = MakeStringList(asset);
  // Runs after a failed decrypt too, then with no rows to overlay.
  SetLanguageData(LanguageStr);
  return ok;
}

bool TextParse::LoadPlainFile(const std::filesystem::path& file) {
  mStringArrayList.clear();
  mAssetName = file.string();
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (auto& row : textrows::SplitRows(text)) mStringArrayList.push_back(ToQueue(std::move(row)));
  SetData();
  return true;
}

void TextParse::ParseString(const std::string& Str) { ParseString2(mStringArrayList, Str); }

void TextParse::ParseString2(std::vector<CellQueue>& list, const std::string& Str) {
  list.push_back(ToQueue(textrows::SplitRow(Str)));
}

void TextParse::RowReader::Fail(const std::string& why) {
  // Only the first failure is logged. After it, Text and Int return false without taking cells, so
  // a caller can chain its reads and check the result once.
  if (ok_) eng::LogError("Table ", asset_, " row ", row_, ": ", why, "; the row is skipped");
  ok_ = false;
}

bool TextParse::RowReader::Text(std::string& out) {
  if (!ok_) return false;
  if (cells_.empty()) {
    Fail("short row (cell " + std::to_string(taken_ + 1) + " is missing)");
    return false;
  }
  // The cell is moved out and removed from the caller's queue, so a row can be read through only
  // once.
  out = std::move(cells_.front());
  cells_.pop_front();
  ++taken_;
  return true;
}

bool TextParse::RowReader::Int(int& out) {
  std::string cell;
  if (!Text(cell)) return false;
  std::optional<std::int32_t> v = textrows::ParseInt(cell);
  if (!v) {
    // Text has already counted this cell, so taken_ is its number from 1. In a row "5", "abc" the
    // second read reports cell 2 and leaves out unchanged.
    Fail("cell " + std::to_string(taken_) + " is not a number (\"" + cell + "\")");
    return false;
  }
  out = *v;
  return true;
}
