/*
 * Replaces the C allocation functions of the whole process with versions that forward to glibc's
 * own entry points and keep running totals. The totals are atomics because any thread may
 * allocate, and they change only while the counting flag is set.
 */
#include "allocation_counter.h"

#include <malloc.h>

#include <atomic>
#include <cstddef>

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* pointer, std::size_t size);
void __libc_free(void* pointer);
}

namespace {

std::atomic<bool> counting{false};
std::atomic<long long> allocated{0};
std::atomic<long long> live{0};
std::atomic<long long> peak{0};

void note_allocation(void* pointer) {
  if (pointer == nullptr || !counting.load(std::memory_order_relaxed)) return;
  const auto size = static_cast<long long>(malloc_usable_size(pointer));
  allocated += size;
  const long long now = live += size;
  long long high = peak.load();
  // A failed exchange reloads high, so the loop ends once this total is stored or another thread
  // has stored one at least as large.
  while (now > high && !peak.compare_exchange_weak(high, now)) {
  }
}

void note_release(void* pointer) {
  if (pointer == nullptr || !counting.load(std::memory_order_relaxed)) return;
  live -= static_cast<long long>(malloc_usable_size(pointer));
}

}  // namespace

namespace qelbench {

void start_counting() {
  allocated = 0;
  live = 0;
  peak = 0;
  // Switched on last, after the totals are zeroed.
  counting = true;
}

void stop_counting() { counting = false; }
long long allocated_bytes() { return allocated.load(); }
long long peak_bytes() { return peak.load(); }

}  // namespace qelbench

extern "C" {
void* malloc(std::size_t size) {
  void* pointer = __libc_malloc(size);
  note_allocation(pointer);
  return pointer;
}
void* calloc(std::size_t count, std::size_t size) {
  void* pointer = __libc_calloc(count, size);
  note_allocation(pointer);
  return pointer;
}
void* realloc(void* old, std::size_t size) {
  // The old block's size must be read before the call, which may free it.
  note_release(old);
  void* pointer = __libc_realloc(old, size);
  note_allocation(pointer);
  return pointer;
}
void free(void* pointer) {
  note_release(pointer);
  __libc_free(pointer);
}
}
