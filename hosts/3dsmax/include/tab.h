// Tab<T>: the host's growable table of plain values (pointers, numbers, small structs).
#pragma once

#include "maxtypes.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

typedef int (*CompareFnc)(const void* a, const void* b);

template <class T>
class Tab : public MaxHeapOperators {
 public:
  Tab() = default;
  Tab(const Tab& other) = default;
  Tab& operator=(const Tab& other) = default;
  ~Tab() = default;

  void Init() { items_.clear(); }
  int Count() const { return static_cast<int>(items_.size()); }
  void ZeroCount() { items_.clear(); }
  // Sets the number of elements; new elements are value-initialised.
  void SetCount(int n, BOOL resize = TRUE) {
    (void)resize;
    items_.resize(n > 0 ? static_cast<std::size_t>(n) : 0u);
  }
  T* Addr(const INT_PTR i) const { return const_cast<T*>(items_.data() + i); }
  // Inserts num elements copied from el before position at; returns at, or -1 for a bad position.
  int Insert(int at, int num, const T* el) {
    if (at < 0 || at > Count() || num < 0) return -1;
    items_.reserve(items_.size() + static_cast<std::size_t>(num));
    for (int i = 0; i < num; ++i) items_.insert(items_.begin() + at + i, el[i]);
    return at;
  }
  // Appends num elements copied from el; returns the index of the first one.
  int Append(int num, const T* el, int allocExtra = 0) {
    (void)allocExtra;
    int at = Count();
    if (num > 0) items_.reserve(items_.size() + static_cast<std::size_t>(num));
    for (int i = 0; i < num; ++i) items_.push_back(el[i]);
    return at;
  }
  // Removes num elements from start; returns the remaining count.
  int Delete(int start, int num) {
    if (start < 0 || num <= 0 || start >= Count()) return Count();
    int end = std::min(Count(), start + num);
    items_.erase(items_.begin() + start, items_.begin() + end);
    return Count();
  }
  int Resize(int num) {
    items_.reserve(num > 0 ? static_cast<std::size_t>(num) : 0u);
    return 1;
  }
  void Shrink() { items_.shrink_to_fit(); }
  int Max() const { return static_cast<int>(items_.capacity()); }
  void Sort(CompareFnc cmp) {
    if (!items_.empty()) std::qsort(items_.data(), items_.size(), sizeof(T), cmp);
  }
  T& operator[](const INT_PTR i) { return items_[static_cast<std::size_t>(i)]; }
  const T& operator[](const INT_PTR i) const { return items_[static_cast<std::size_t>(i)]; }

 private:
  std::vector<T> items_;
};
