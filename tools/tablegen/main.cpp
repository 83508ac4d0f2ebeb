// gh_tablegen: builds the game's tables from content/ at build time.
//   gh_tablegen messages --tsv <messages.tsv> --key <8 characters> --out <assets folder>
//       writes the five encrypted message tables <out>/Table/Message_<Kor|Eng|Jpn|Es|Fre>.bytes
//   gh_tablegen flat --in <table.json> --lang <Kor|Eng|Jpn|Es|Fre|all> --out <file.json>
//       writes one language's JSON of a flat table (flatc turns it into the asset)
// Content problems are reported as warnings (the content check test fails on them); only what
// stops a table from being written fails the tool.
#include <cstdio>
#include <fstream>
#include <map>
#include <string>

#include "TableGen.h"

namespace {
int Usage() {
  std::fputs(
      "usage: gh_tablegen messages --tsv FILE --key KEY8 --out DIR\n"
      "       gh_tablegen flat --in FILE --lang Kor|Eng|Jpn|Es|Fre|all --out FILE\n",
      stderr);
  return 2;
}

void Warn(const std::vector<tablegen::Problem>& problems) {
  for (const auto& p : problems) std::fprintf(stderr, "warning: %s\n", p.Text().c_str());
}

int Messages(const std::map<std::string, std::string>& opt) {
  if (!opt.count("--tsv") || !opt.count("--key") || !opt.count("--out")) return Usage();
  tablegen::MessageSheet sheet = tablegen::ReadMessageSheet(opt.at("--tsv"));
  Warn(sheet.problems);
  if (sheet.rows.empty()) {
    std::fprintf(stderr, "error: %s holds no message rows\n", opt.at("--tsv").c_str());
    return 1;
  }
  const std::filesystem::path out = opt.at("--out");
  for (size_t l = 0; l < tablegen::kLanguages.size(); ++l) {
    std::string error;
    const auto file = out / "Table" / (std::string("Message_") + tablegen::kLanguages[l] + ".bytes");
    if (!tablegen::WriteEncryptedTable(tablegen::MessageTableRows(sheet, l), opt.at("--key"), file, &error)) {
      std::fprintf(stderr, "error: %s: %s\n", file.string().c_str(), error.c_str());
      return 1;
    }
  }
  return 0;
}

int Flat(const std::map<std::string, std::string>& opt) {
  if (!opt.count("--in") || !opt.count("--lang") || !opt.count("--out")) return Usage();
  int language = -1;
  const std::string& lang = opt.at("--lang");
  for (size_t l = 0; l < tablegen::kLanguages.size(); ++l)
    if (lang == tablegen::kLanguages[l]) language = static_cast<int>(l);
  if (language < 0 && lang != "all") return Usage();
  std::ifstream in(opt.at("--in"));
  if (!in) {
    std::fprintf(stderr, "error: cannot read %s\n", opt.at("--in").c_str());
    return 1;
  }
  nlohmann::ordered_json table = nlohmann::ordered_json::parse(in, nullptr, false);
  if (table.is_discarded()) {
    std::fprintf(stderr, "error: %s is not valid JSON\n", opt.at("--in").c_str());
    return 1;
  }
  std::vector<tablegen::Problem> problems;
  nlohmann::ordered_json out = tablegen::LocaliseFlatTable(table, language, opt.at("--in"), &problems);
  Warn(problems);
  std::ofstream o(opt.at("--out"), std::ios::trunc);
  o << out.dump(1) << "\n";
  o.close();
  if (!o) {
    std::fprintf(stderr, "error: cannot write %s\n", opt.at("--out").c_str());
    return 1;
  }
  return 0;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const std::string cmd = argv[1];
  std::map<std::string, std::string> opt;
  for (int i = 2; i + 1 < argc; i += 2) opt[argv[i]] = argv[i + 1];
  if ((argc - 2) % 2 != 0) return Usage();
  if (cmd == "messages") return Messages(opt);
  if (cmd == "flat") return Flat(opt);
  return Usage();
}
