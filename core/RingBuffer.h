#pragma once
// A fixed pool that hands out its items in turn.
//
// There is no in-use check: with more users than items the oldest item is taken over. The first
// Get on a fresh pool gives the second item added (the first when there is only one). Items are
// handles (pointers, weak handles): an empty pool hands out an empty handle.
#include <vector>

template <class T>
class RingBuffer {
 public:
  void Add(T item) { mDataList.push_back(std::move(item)); }

  // The next item, or an empty handle (T{}) when the pool is empty.
  T Get() {
    if (mDataList.empty()) return T{};
    ++miIndex;
    if (miIndex < 0 || miIndex >= static_cast<int>(mDataList.size())) miIndex = 0;
    return mDataList[static_cast<size_t>(miIndex)];
  }

  int GetCount() const { return static_cast<int>(mDataList.size()); }
  // Empties the pool; the index stays where it was.
  void Clear() { mDataList.clear(); }

  // Every item, in the order added (visits without moving the index).
  const std::vector<T>& Items() const { return mDataList; }
  int Index() const { return miIndex; }

 private:
  std::vector<T> mDataList;
  int miIndex = 0;
};
