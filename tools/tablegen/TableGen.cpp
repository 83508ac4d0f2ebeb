/*
 * Reads and checks the sources of the game's tables and writes rows out as encrypted files. A
 * message sheet goes from ReadMessageSheet through MessageTableRows, which picks one language, to
 * rows that WriteEncryptedTable can take. Flat tables are JSON listed in a manifest:
 * CheckFlatTable looks at indexes and texts, CheckFlatTableFields compares fields with what
 * ReadSchemaFields found, and LocaliseFlatTable reduces a table to one language. ScanMessageKeys
 * finds the message ids that source code asks for. The readers and checks collect problems with
 * file and row and carry on where they can, so one run can show many.
 */
#include "TableGen.h"

#include <climits>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

namespace tablegen {
namespace fs = std::filesystem;

// Row 0 means the file as a whole and is left out: "a.tsv: cannot be read" against "a.tsv:12:
// empty message id".
std::string Problem::Text() const {
  std::string s = file;
  if (row > 0) s += ":" + std::to_string(row);
  return s + ": " + what;
}

namespace {
// Nothing means the file could not be opened; an empty file gives an empty string, and callers
// treat the two differently. Bytes are read unchanged, so line ends are left to Lines.
std::optional<std::string> ReadWhole(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A line with n tabs gives n + 1 cells, empty ones included: "a<TAB><TAB>b" gives three, and an
// empty line gives one empty cell. The cell counts checked by the callers depend on this.
std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> cells;
  size_t start = 0;
  for (;;) {
    size_t tab = line.find('\t', start);
    cells.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (tab == std::string::npos) break;
    start = tab + 1;
  }
  return cells;
}

// The lines of a text file without their line ends (LF or CR LF), a leading BOM dropped.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::string_view t(text);
  if (t.substr(0, 3) == "\xEF\xBB\xBF") t.remove_prefix(3);
  size_t start = 0;
  // Ends at the end of the text, so a final line end adds no empty line: "a\n" gives one line,
  // "a\n\n" gives "a" and an empty one. Otherwise ReadMessageSheet would report a blank line for
  // every file that ends properly.
  while (start < t.size()) {
    size_t end = t.find('\n', start);
    std::string_view line = t.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.emplace_back(line);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return lines;
}

// In a flat table an object as a field's value holds one text per language; other values are the
// same for all languages.
bool IsLocalised(const nlohmann::ordered_json& v) { return v.is_object(); }
}  // namespace

bool WriteEncryptedTable(const std::vector<textrows::Cells>& rows, std::string_view key8, const fs::path& file,
                         std::string* error) {
  // An empty result counts as failure, and the target file is then left untouched.
  std::vector<std::uint8_t> bytes = textrows::EncryptRows(rows, key8, error);
  if (bytes.empty()) return false;
  std::error_code ec;
  // The error code is not looked at: if the folder is missing, opening the file fails and is
  // reported below.
  if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Closing before the test writes out what is still buffered, so a failure at that last step is
  // caught too.
  out.close();
  if (!out) {
    if (error) *error = "cannot write " + file.string();
    return false;
  }
  return true;
}

// Reads the sheet and notes its faults without stopping at the first. Faulty rows are mostly kept
// in rows, so a caller has to look at problems before using them.
MessageSheet ReadMessageSheet(const fs::path& tsv) {
  MessageSheet sheet;
  sheet.file = tsv.string();
  auto text = ReadWhole(tsv);
  if (!text) {
    sheet.problems.push_back({sheet.file, 0, "cannot be read"});
    return sheet;
  }
  std::vector<std::string> lines = Lines(*text);
  const std::string header = "Id\tKor\tEng\tJpn\tEs\tFre";
  // A wrong header is reported, but the rows after it are still checked; the first line is taken
  // as the header either way.
  if (lines.empty() || lines[0] != header) {
    sheet.problems.push_back({sheet.file, 1, "the header must be exactly \"Id<TAB>Kor<TAB>Eng<TAB>Jpn<TAB>Es<TAB>Fre\""});
    if (lines.empty()) return sheet;
  }
  std::map<std::string, int> firstLine;
  for (size_t i = 1; i < lines.size(); ++i) {
    const int line = static_cast<int>(i + 1);
    if (lines[i].empty()) {
      sheet.problems.push_back({sheet.file, line, "blank line (every line must be a message row)"});
      continue;
    }
    std::vector<std::string> cells = SplitTabs(lines[i]);
    if (cells.size() != 6) {
      sheet.problems.push_back({sheet.file, line, "broken row: " + std::to_string(cells.size()) +
                                                      " cells, a row needs the id and 5 texts"});
      // With at least an id and one text the row stays in, so its missing texts are named as well.
      // A row of 3 cells gets the cell count and then a problem for each of the three languages it
      // lacks.
      if (cells.size() < 2) continue;
    }
    MessageRow row;
    row.line = line;
    row.id = cells[0];
    if (row.id.empty()) sheet.problems.push_back({sheet.file, line, "empty message id"});
    // Cell l + 1 is the text of language l, so kLanguages must keep the order of the header's
    // columns. Cells past the last language are ignored here, having been reported by the count.
    for (size_t l = 0; l < kLanguages.size(); ++l) {
      if (l + 1 < cells.size()) row.text[l] = cells[l + 1];
      if (row.text[l].empty())
        sheet.problems.push_back({sheet.file, line, "\"" + row.id + "\" has no " + kLanguages[l] + " text"});
    }
    // emplace leaves an existing entry alone, so a third copy of an id still points to the first
    // line. The duplicate row itself is kept.
    auto [it, fresh] = firstLine.emplace(row.id, line);
    if (!fresh)
      sheet.problems.push_back({sheet.file, line, "duplicate message id \"" + row.id + "\" (first on line " +
                                                      std::to_string(it->second) + ")"});
    sheet.rows.push_back(std::move(row));
  }
  return sheet;
}

// Gives id and text for one language, in the order of the sheet. The language is an index in the
// order of kLanguages and is not checked here, so it must be in range.
std::vector<textrows::Cells> MessageTableRows(const MessageSheet& sheet, size_t language) {
  std::vector<textrows::Cells> rows;
  rows.reserve(sheet.rows.size());
  for (const MessageRow& r : sheet.rows) rows.push_back({r.id, r.text[language]});
  return rows;
}

// Blank lines and lines starting with # are skipped; a malformed line is reported and left out.
// problems may be null, and then faults are dropped silently.
std::vector<FlatTableEntry> ReadFlatManifest(const fs::path& file, std::vector<Problem>* problems) {
  std::vector<FlatTableEntry> entries;
  auto text = ReadWhole(file);
  if (!text) {
    if (problems) problems->push_back({file.string(), 0, "cannot be read"});
    return entries;
  }
  std::vector<std::string> lines = Lines(*text);
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].empty() || lines[i][0] == '#') continue;
    std::vector<std::string> c = SplitTabs(lines[i]);
    if (c.size() != 4 || (c[2] != "each" && c[2] != "one")) {
      if (problems)
        problems->push_back({file.string(), static_cast<int>(i + 1),
                             "a line needs: asset<TAB>schema<TAB>each|one<TAB>source"});
      continue;
    }
    // "each" becomes true, for a table made once per language; "one" becomes false, for a table
    // shared by all.
    entries.push_back({c[0], c[1], c[2] == "each", c[3]});
  }
  return entries;
}

// Returns a copy in which each localised field of a row is replaced by its text in the given
// language, so {"Kor": "a", "Eng": "b"} becomes "b" for Eng. A negative language means a table
// shared by all, where a localised field is a problem. Whatever cannot be resolved becomes an
// empty string, so no language object is left in a row.
nlohmann::ordered_json LocaliseFlatTable(const nlohmann::ordered_json& table, int language, const std::string& file,
                                         std::vector<Problem>* problems) {
  nlohmann::ordered_json out = table;
  // A table of the wrong shape comes back unchanged; CheckFlatTable is the one that reports it.
  if (!out.is_object() || !out.contains("TableDialogArray") || !out["TableDialogArray"].is_array()) return out;
  int pos = 0;
  for (auto& row : out["TableDialogArray"]) {
    ++pos;
    if (!row.is_object()) continue;
    for (auto& [field, value] : row.items()) {
      if (!IsLocalised(value)) continue;
      if (language < 0) {
        if (problems) problems->push_back({file, pos, "field " + field + " is localised in a table shared by all languages"});
        value = "";
        continue;
      }
      const char* lang = kLanguages[static_cast<size_t>(language)];
      if (value.contains(lang) && value[lang].is_string()) {
        // The text lies inside the object about to be replaced, so it is copied out first.
        value = std::string(value[lang]);
      } else {
        if (problems) problems->push_back({file, pos, "field " + field + " has no " + lang + " text"});
        value = "";
      }
    }
  }
  return out;
}

// Checks the shape, the Index of each row and the localised texts. Rows count from 1 in the
// problems. Field names and types are left to CheckFlatTableFields.
std::vector<Problem> CheckFlatTable(const nlohmann::ordered_json& table, bool perLanguage, const std::string& file) {
  std::vector<Problem> problems;
  if (!table.is_object() || !table.contains("TableDialogArray") || !table["TableDialogArray"].is_array()) {
    problems.push_back({file, 0, "needs an object with the array \"TableDialogArray\""});
    return problems;
  }
  std::map<long long, int> seen;
  int pos = 0;
  for (const auto& row : table["TableDialogArray"]) {
    ++pos;
    if (!row.is_object()) {
      problems.push_back({file, pos, "broken row: not an object"});
      continue;
    }
    // Adds the Index to text problems, such as " (Index 12)", so that the row can be found without
    // counting.
    const std::string where = row.contains("Index") ? " (Index " + row["Index"].dump() + ")" : "";
    if (!row.contains("Index") || !row["Index"].is_number_integer()) {
      problems.push_back({file, pos, "broken row: no integer Index"});
    } else {
      const long long idx = row["Index"].get<long long>();
      auto [it, fresh] = seen.emplace(idx, pos);
      if (!fresh)
        problems.push_back({file, pos, "duplicate Index " + std::to_string(idx) + " (first at row " +
                                           std::to_string(it->second) + ")"});
    }
    for (const auto& [field, value] : row.items()) {
      if (!value.is_object()) continue;
      if (!perLanguage) {
        problems.push_back({file, pos, "field " + field + where + " is localised in a table shared by all languages"});
        continue;
      }
      for (const char* lang : kLanguages)
        if (!value.contains(lang) || !value[lang].is_string() || value[lang].get<std::string>().empty())
          problems.push_back({file, pos, "field " + field + where + " has no " + lang + " text"});
      // Looks from the other side for keys that are no language, such as a misspelt one, which the
      // loop above would only show as a missing text.
      for (const auto& [lang, text] : value.items()) {
        bool known = false;
        for (const char* l : kLanguages) known = known || lang == l;
        if (!known) problems.push_back({file, pos, "field " + field + where + " has an unknown language " + lang});
      }
    }
  }
  return problems;
}

// Maps field names to type names, taken from the lines between "table TableDialog" and the next
// closing brace. A line "Index:int;" gives Index and int; it finds one field per line. An
// unreadable file gives an empty map, with which CheckFlatTableFields calls every field unknown.
std::map<std::string, std::string> ReadSchemaFields(const fs::path& fbs) {
  std::map<std::string, std::string> fields;
  auto text = ReadWhole(fbs);
  if (!text) return fields;
  bool inRow = false;
  static const std::regex field(R"(^\s*([A-Za-z_][A-Za-z0-9_]*)\s*:\s*([A-Za-z0-9_\[\]]+)\s*;)");
  for (const std::string& line : Lines(*text)) {
    if (line.find("table TableDialog") != std::string::npos) inRow = true;
    else if (inRow && line.find('}') != std::string::npos) break;
    else if (inRow) {
      std::smatch m;
      if (std::regex_search(line, m, field)) fields[m[1]] = m[2];
    }
  }
  return fields;
}

std::vector<Problem> CheckFlatTableFields(const nlohmann::ordered_json& table,
                                          const std::map<std::string, std::string>& fields, const std::string& file) {
  std::vector<Problem> problems;
  // The wrong shape is reported by CheckFlatTable, so an empty list from here does not mean that
  // the table was checked.
  if (!table.is_object() || !table.contains("TableDialogArray") || !table["TableDialogArray"].is_array()) return problems;
  int pos = 0;
  for (const auto& row : table["TableDialogArray"]) {
    ++pos;
    if (!row.is_object()) continue;
    for (const auto& [name, value] : row.items()) {
      auto it = fields.find(name);
      if (it == fields.end()) {
        problems.push_back({file, pos, "broken row: unknown field " + name});
        continue;
      }
      const std::string& type = it->second;
      // Types other than the three below, such as a list, pass unchecked. A string may also be an
      // object, because localised fields still hold their texts by language at this point.
      bool ok = true;
      // The integer test comes first so that get is not called on other values. 3000000000 is an
      // integer but is refused, as it does not fit 32 bits.
      if (type == "int") ok = value.is_number_integer() && value.get<long long>() >= INT32_MIN && value.get<long long>() <= INT32_MAX;
      else if (type == "float") ok = value.is_number();
      else if (type == "string") ok = value.is_string() || value.is_object();
      if (!ok) problems.push_back({file, pos, "broken row: " + name + " must be " + (type == "int" ? "an " : "a ") + type});
    }
  }
  return problems;
}

// Lists each message id once, with the first place it is found, by file relative to sourceRoot and
// by line. Folders that do not exist are skipped.
std::vector<CodeKey> ScanMessageKeys(const fs::path& sourceRoot, const std::vector<std::string>& folders) {
  std::vector<CodeKey> keys;
  std::set<std::string> seen;
  // Matches only calls whose single argument is one string literal; ids put together at run time
  // are not found. Escapes inside the quotes are kept as written. The search goes line by line, so
  // a call split over two lines is not matched.
  static const std::regex call(R"((?:GetMsg|GetMessageStr)\s*\(\s*"((?:[^"\\]|\\.)*)\"\s*\))");
  std::vector<fs::path> files;
  for (const std::string& folder : folders) {
    std::error_code ec;
    fs::path dir = sourceRoot / folder;
    if (!fs::is_directory(dir, ec)) continue;
    for (auto& e : fs::recursive_directory_iterator(dir, ec)) {
      const std::string ext = e.path().extension().string();
      if (e.is_regular_file() && (ext == ".cpp" || ext == ".h" || ext == ".hpp")) files.push_back(e.path());
    }
  }
  // Directory order is not fixed, so sorting keeps the result, and which place counts as the
  // first, the same from run to run.
  std::sort(files.begin(), files.end());
  for (const fs::path& f : files) {
    auto text = ReadWhole(f);
    if (!text) continue;
    std::vector<std::string> lines = Lines(*text);
    for (size_t i = 0; i < lines.size(); ++i) {
      for (std::sregex_iterator it(lines[i].begin(), lines[i].end(), call), end; it != end; ++it) {
        std::string id = (*it)[1];
        if (seen.insert(id).second)
          keys.push_back({id, fs::relative(f, sourceRoot).string(), static_cast<int>(i + 1)});
      }
    }
  }
  return keys;
}

}  // namespace tablegen
