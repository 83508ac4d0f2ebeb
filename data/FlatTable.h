#pragma once
// Reading one flat data table: a FlatBuffers buffer whose root TableAll holds the vector
// TableDialogArray of rows. Rows are handed out as shared read-only records, unpacked from the
// buffer, so a row stays valid however often its table is read again; an absent text field
// reads as "".
#include <algorithm>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include <flatbuffers/flatbuffers.h>

template <class T>
using RowPtr = std::shared_ptr<const T>;

// The rows of one table by Index, and in the order they were added (file order).
template <class T>
class RowStore {
 public:
  // False when the store already holds `id`: the first row stays.
  bool Add(int id, RowPtr<T> row) {
    if (!row || !byId_.emplace(id, row).second) return false;
    order_.push_back(std::move(row));
    return true;
  }
  // The row of an Index, or null.
  RowPtr<T> Get(int id) const {
    auto it = byId_.find(id);
    return it == byId_.end() ? nullptr : it->second;
  }
  // Every row in file order (a new list on every call).
  std::vector<RowPtr<T>> All() const { return order_; }
  size_t Count() const { return order_.size(); }
  void Clear() {
    byId_.clear();
    order_.clear();
  }

 private:
  std::unordered_map<int, RowPtr<T>> byId_;
  std::vector<RowPtr<T>> order_;
};

namespace flattable {

// The row type of a table's root type TableAll, and its unpacked record type.
template <class A>
using DialogOf = std::remove_cv_t<std::remove_pointer_t<decltype(std::declval<const A&>().TableDialogArray()->Get(0))>>;
template <class A>
using RowOf = typename DialogOf<A>::NativeTableType;

struct ReadResult {
  bool ok = false;          // the buffer passed the verifier
  size_t rows = 0;          // rows kept
  std::vector<int> repeats;  // Index values met again (dropped)
  std::string error;
};

// Verifies a buffer and unpacks its rows into `store` (which is cleared first). A buffer that
// fails the verifier leaves the store empty.
template <class A>
ReadResult ReadBuffer(std::span<const std::uint8_t> bytes, RowStore<RowOf<A>>& store) {
  ReadResult r;
  store.Clear();
  flatbuffers::Verifier verifier(bytes.data(), bytes.size());
  if (bytes.size() < sizeof(flatbuffers::uoffset_t) || !verifier.VerifyBuffer<A>(nullptr)) {
    r.error = "not a valid table buffer (" + std::to_string(bytes.size()) + " bytes)";
    return r;
  }
  r.ok = true;
  const A* root = flatbuffers::GetRoot<A>(bytes.data());
  const auto* rows = root->TableDialogArray();
  if (!rows) return r;
  for (flatbuffers::uoffset_t j = 0; j < rows->size(); ++j) {
    const auto* row = rows->Get(j);
    RowPtr<RowOf<A>> rec(row->UnPack());
    const int id = rec->Index;
    if (store.Add(id, std::move(rec))) ++r.rows;
    else r.repeats.push_back(id);
  }
  return r;
}

// The live rows of a store (ReadOnly "read") in ascending Index.
template <class T>
std::vector<RowPtr<T>> LiveRowsByIndex(const RowStore<T>& store) {
  std::vector<RowPtr<T>> rows;
  for (auto& r : store.All())
    if (r->ReadOnly == "read") rows.push_back(r);
  std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a->Index < b->Index; });
  return rows;
}

}  // namespace flattable
