// The sound player reads its three tables from the table store.
#include "data/SoundManager.h"
#include "data/TableReader.h"
#include "engine/Log.h"

namespace {
// Null rows are skipped, so the result can be shorter than the input. The fields are copied, which
// leaves the player independent of later re-reads of the store.
std::vector<SoundTableRow> Copy(const std::vector<RowPtr<SoundRow>>& rows) {
  std::vector<SoundTableRow> out;
  out.reserve(rows.size());
  for (const auto& r : rows)
    if (r) out.push_back(SoundTableRow{r->Index, r->ReadOnly, r->KeyName, r->Path});
  return out;
}
}  // namespace

SoundTables SoundTablesFromStore() {
  SoundTables t;
  const TableReader* store = TableReader::instance;
  // Null until TableReader::Start has run and again once that store is destroyed.
  if (!store) {
    eng::LogOnce(eng::LogLevel::Warning, "The table store is not there; the sound player loads no sounds");
    return t;
  }
  t.popup = Copy(store->GetAllEffect_Popup());
  t.block = Copy(store->GetAllEffect_Block());
  t.voice = Copy(store->GetAllVoice());
  return t;
}
