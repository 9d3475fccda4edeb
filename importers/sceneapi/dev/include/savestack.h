// A stack of saved writer state (indentation levels, capture flags, styles, shader handles).
#pragma once

#include <cstddef>
#include <new>
#include <vector>

template <typename T>
class SaveStack {
 public:
  // Room for 32 entries. Throws std::bad_alloc when even that cannot be had.
  SaveStack() { entries_.reserve(32); }

  // Saves a value; a full stack grows to twice its room plus 32. Returns false, keeping the
  // stack unchanged, when memory runs out.
  bool push(const T& value) {
    try {
      if (entries_.size() == entries_.capacity()) entries_.reserve(2 * entries_.capacity() + 32);
      entries_.push_back(value);
    } catch (const std::bad_alloc&) {
      return false;
    }
    return true;
  }

  // The value saved last, removed; an empty stack yields T{} (false, 0 or null).
  T pop() {
    if (entries_.empty()) return T{};
    const T value = entries_.back();
    entries_.pop_back();
    return value;
  }

  std::size_t size() const { return entries_.size(); }

 private:
  std::vector<T> entries_;
};
