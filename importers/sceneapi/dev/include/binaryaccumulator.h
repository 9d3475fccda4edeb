// The 32-bit values that element-wise array writes collect for one binary array block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class BinaryAccumulator {
 public:
  // Appends the 4 bytes at `value`; a full store grows by its count plus its capacity plus
  // 65,536 values. A null value appends nothing. Returns false, keeping the values, when memory
  // runs out or 2^32 - 1 values are already held (the most a block can count).
  bool append(const void* value);
  // Forgets the values; the storage is kept for the next array.
  void clear() { values_.clear(); }

  const std::uint32_t* data() const { return values_.data(); }
  std::size_t count() const { return values_.size(); }
  bool empty() const { return values_.empty(); }

 private:
  std::vector<std::uint32_t> values_;
};
