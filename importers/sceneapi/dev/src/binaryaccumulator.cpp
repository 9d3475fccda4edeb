/*
 * Gathers four-byte values as raw bits, refusing null, a full count or exhausted memory by
 * returning false.
 */
#include "binaryaccumulator.h"

#include <cstring>
#include <new>

bool BinaryAccumulator::append(const void* value) {
  if (value == nullptr || values_.size() >= UINT32_MAX) return false;
  std::uint32_t bits = 0;
  std::memcpy(&bits, value, sizeof bits);
  try {
    // Capacity grows from 0 to 65536, then to 196608.
    if (values_.size() == values_.capacity()) values_.reserve(values_.size() + values_.capacity() + 0x10000);
    values_.push_back(bits);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}
