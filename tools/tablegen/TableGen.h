#pragma once
// The table tool's library: builds the encrypted text tables and the per-language JSON of the flat
// data tables from content/, and checks that content. The encrypted row format itself is the
// game's (data/TextRows.h); this library only feeds it.
#include <array>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/TextRows.h"

namespace tablegen {

// The table languages in LanguageType order, as they appear in asset names and content columns.
inline constexpr std::array<const char*, 5> kLanguages = {"Kor", "Eng", "Jpn", "Es", "Fre"};

// One finding of a content check: the file, the row (line or position, 0 = the whole file) and
// what is wrong.
struct Problem {
  std::string file;
  int row = 0;
  std::string what;
  std::string Text() const;
};

// ---- encrypted text tables -----------------------------------------------------------------------

// Encrypts rows with the table key and writes them to `file` (folders are made). False with
// `error` set when a cell cannot be written, the key is not 8 characters or the file fails.
bool WriteEncryptedTable(const std::vector<textrows::Cells>& rows, std::string_view key8,
                         const std::filesystem::path& file, std::string* error);

// ---- messages ------------------------------------------------------------------------------------

// content/text/messages.tsv: a header `Id<TAB>Kor<TAB>Eng<TAB>Jpn<TAB>Es<TAB>Fre`, then one row per
// message id.
struct MessageRow {
  int line = 0;  // line in the file, from 1
  std::string id;
  std::array<std::string, 5> text;  // by kLanguages
};
struct MessageSheet {
  std::string file;
  std::vector<MessageRow> rows;   // rows that could be read, file order (repeats included)
  std::vector<Problem> problems;  // broken rows, repeats, missing languages
};
MessageSheet ReadMessageSheet(const std::filesystem::path& tsv);
// The rows of one language's message table (id, text), in sheet order. A repeated id is left to
// the game's reader, which keeps the first.
std::vector<textrows::Cells> MessageTableRows(const MessageSheet& sheet, size_t language);

// ---- flat data tables ----------------------------------------------------------------------------

// One line of content/tables/tables.tsv.
struct FlatTableEntry {
  std::string asset;   // resource path under the assets root; language tables end before the suffix
  std::string schema;  // schema name (data/schema/<schema>.fbs)
  bool perLanguage = false;
  std::string source;  // JSON file under content/tables/
};
std::vector<FlatTableEntry> ReadFlatManifest(const std::filesystem::path& file, std::vector<Problem>* problems);

// A flat table's JSON for one language: every localised text (an object with one text per
// language) becomes that language's text. `language` is an index into kLanguages, or -1 for a
// table with one asset for all languages (which must hold no localised texts).
nlohmann::ordered_json LocaliseFlatTable(const nlohmann::ordered_json& table, int language, const std::string& file,
                                         std::vector<Problem>* problems);

// Checks a flat table's JSON: a TableDialogArray of rows, each with an integer Index, unique
// Index values, and localised texts complete in every language (only in per-language tables).
std::vector<Problem> CheckFlatTable(const nlohmann::ordered_json& table, bool perLanguage, const std::string& file);

// The row fields of a schema file (data/schema/<name>.fbs): name to type ("int", "float",
// "string"), read from its `table TableDialog { ... }` block. Empty when the file cannot be read.
std::map<std::string, std::string> ReadSchemaFields(const std::filesystem::path& fbs);
// Checks every row's fields against the schema: unknown fields and values of the wrong type.
std::vector<Problem> CheckFlatTableFields(const nlohmann::ordered_json& table,
                                          const std::map<std::string, std::string>& fields, const std::string& file);

// ---- code ----------------------------------------------------------------------------------------

// Message ids that the code asks for as literals (GetMsg("...") or GetMessageStr("...")), with
// the first place each is asked for.
struct CodeKey {
  std::string id;
  std::string file;
  int line = 0;
};
std::vector<CodeKey> ScanMessageKeys(const std::filesystem::path& sourceRoot, const std::vector<std::string>& folders);

}  // namespace tablegen
