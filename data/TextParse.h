#pragma once
// The common base of every encrypted text table: decrypts a packaged text asset and cuts it into
// rows of cells; subclasses turn the rows into typed records in SetData.
//
// A missing asset, a table that does not decrypt and a row a subclass cannot read are logged with
// the asset's name and the row number; the table keeps what it could read and the game goes on.
#include <cstdint>
#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A packaged text asset: its resource path and its raw bytes (the whole ciphertext).
struct TextAsset {
  std::string name;
  std::vector<std::uint8_t> bytes;

  // The asset at a resource path ("Table/Message_Kor"); a missing one is logged.
  static std::optional<TextAsset> Load(std::string_view resourcePath);
};

class TextParse {
 public:
  using CellQueue = std::deque<std::string>;

  // The key is the build's table key unless a test gives another.
  TextParse();
  explicit TextParse(std::string desKey);
  virtual ~TextParse() = default;

  // Fill the typed records from mStringArrayList.
  virtual void SetData() {}
  // Overlay a language onto records already filled.
  virtual void SetLanguageData(const std::string& /*LanguageStr*/) {}

  // MakeStringList, then SetData. False (logged) when the asset does not decrypt; SetData still
  // runs on an empty row list so the table is empty rather than stale.
  bool LoadFile(const TextAsset& asset);
  // Loads the asset at a resource path; a missing asset leaves the table empty.
  bool LoadFile(std::string_view resourcePath);
  // MakeStringList, then SetLanguageData.
  bool LoadLanguageFile(const TextAsset& asset, const std::string& LanguageStr);
  // Plain-text variant for a file in storage (UTF-8, not encrypted). A missing file leaves the
  // table empty and calls nothing.
  bool LoadPlainFile(const std::filesystem::path& file);

  // Decrypts an asset into a fresh mStringArrayList.
  bool MakeStringList(const TextAsset& asset);
  // Decrypts an asset into a fresh list of rows, leaving mStringArrayList alone; nothing when it
  // does not decrypt (logged).
  std::optional<std::vector<CellQueue>> MakeStringList2(const TextAsset& asset) const;

  void ParseString(const std::string& Str);
  static void ParseString2(std::vector<CellQueue>& list, const std::string& Str);

  const std::string& AssetName() const { return mAssetName; }

  // Reads the front cells of one row for SetData. Each read takes one cell; a row that runs
  // short or holds a bad number is logged once with the asset and the row (from 1) and reads as
  // failed, so the caller skips the row.
  class RowReader {
   public:
    RowReader(CellQueue& cells, const std::string& asset, size_t rowNumber)
        : cells_(cells), asset_(asset), row_(rowNumber) {}
    bool Text(std::string& out);
    bool Int(int& out);
    bool ok() const { return ok_; }

   private:
    void Fail(const std::string& why);
    CellQueue& cells_;
    const std::string& asset_;
    size_t row_;
    size_t taken_ = 0;
    bool ok_ = true;
  };

 protected:
  std::vector<CellQueue> mStringArrayList;
  std::string mDESKey;
  std::string mAssetName;  // the asset being read (for log lines)
};
