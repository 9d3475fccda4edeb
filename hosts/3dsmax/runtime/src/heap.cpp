// The heap operators of host classes: every form reaches the one C++ heap, so memory allocated
// on one side of the plug-in boundary may be freed on the other.
#include "MaxHeap.h"

#include <cstdint>
#ifdef _WIN32
#include <malloc.h>
#endif
#include <cstdlib>
#include <cstring>
#include <new>

// Routes the allocation operators of host classes to the global ones and supplies aligned
// allocation beside them. The scalar forms go to the global scalar operators and the array forms
// to the global array operators, so a block must be released by the same kind that made it. The
// additional file, line and number arguments are accepted and ignored. Aligned blocks are a
// separate family, to be resized and released through aligned_realloc and aligned_free.
void* MaxHeapOperators::operator new(std::size_t size) { return ::operator new(size); }
// The nothrow forms return null when memory runs out, where the plain forms throw std::bad_alloc.
void* MaxHeapOperators::operator new(std::size_t size, const std::nothrow_t& e) { return ::operator new(size, e); }
void* MaxHeapOperators::operator new(std::size_t size, const char*, int) { return ::operator new(size); }
void* MaxHeapOperators::operator new(std::size_t size, int, const char*, int) { return ::operator new(size); }
void* MaxHeapOperators::operator new(std::size_t size, const std::nothrow_t& e, const char*, int) {
  return ::operator new(size, e);
}
void* MaxHeapOperators::operator new(std::size_t size, unsigned long) { return ::operator new(size); }
void* MaxHeapOperators::operator new(std::size_t size, const std::nothrow_t& e, unsigned long) {
  return ::operator new(size, e);
}

// The array forms mirror the scalar ones above; ::operator new[] pairs with ::operator delete[]
// below.
void* MaxHeapOperators::operator new[](std::size_t size) { return ::operator new[](size); }
void* MaxHeapOperators::operator new[](std::size_t size, const std::nothrow_t& e) { return ::operator new[](size, e); }
void* MaxHeapOperators::operator new[](std::size_t size, const char*, int) { return ::operator new[](size); }
void* MaxHeapOperators::operator new[](std::size_t size, int, const char*, int) { return ::operator new[](size); }
void* MaxHeapOperators::operator new[](std::size_t size, const std::nothrow_t& e, const char*, int) {
  return ::operator new[](size, e);
}
void* MaxHeapOperators::operator new[](std::size_t size, unsigned long) { return ::operator new[](size); }
void* MaxHeapOperators::operator new[](std::size_t size, const std::nothrow_t& e, unsigned long) {
  return ::operator new[](size, e);
}

void MaxHeapOperators::operator delete(void* ptr) { ::operator delete(ptr); }
// The language calls a delete with a nothrow or file and line argument when a constructor throws
// after the matching new; an ordinary delete expression uses the plain form.
void MaxHeapOperators::operator delete(void* ptr, const std::nothrow_t& e) { ::operator delete(ptr, e); }
void MaxHeapOperators::operator delete(void* ptr, const char*, int) { ::operator delete(ptr); }
void MaxHeapOperators::operator delete(void* ptr, int, const char*, int) { ::operator delete(ptr); }
void MaxHeapOperators::operator delete(void* ptr, const std::nothrow_t& e, const char*, int) {
  ::operator delete(ptr, e);
}
void MaxHeapOperators::operator delete(void* ptr, unsigned long) { ::operator delete(ptr); }
void MaxHeapOperators::operator delete(void* ptr, const std::nothrow_t& e, unsigned long) { ::operator delete(ptr, e); }

void MaxHeapOperators::operator delete[](void* ptr) { ::operator delete[](ptr); }
void MaxHeapOperators::operator delete[](void* ptr, const std::nothrow_t& e) { ::operator delete[](ptr, e); }
void MaxHeapOperators::operator delete[](void* ptr, const char*, int) { ::operator delete[](ptr); }
void MaxHeapOperators::operator delete[](void* ptr, int, const char*, int) { ::operator delete[](ptr); }
void MaxHeapOperators::operator delete[](void* ptr, const std::nothrow_t& e, const char*, int) {
  ::operator delete[](ptr, e);
}
void MaxHeapOperators::operator delete[](void* ptr, unsigned long) { ::operator delete[](ptr); }
void MaxHeapOperators::operator delete[](void* ptr, const std::nothrow_t& e, unsigned long) {
  ::operator delete[](ptr, e);
}

// Placement new takes no memory and returns the given address, so its matching delete has nothing
// to release.
void* MaxHeapOperators::operator new(std::size_t, void* placement_ptr) { return placement_ptr; }
void MaxHeapOperators::operator delete(void*, void*) {}

#ifdef _WIN32
// Windows has its own aligned heap, whose blocks only _aligned_realloc and _aligned_free take.
void* MaxHeapOperators::aligned_malloc(std::size_t size, std::size_t alignment) {
  // A power of two has a single bit set: 16 & 15 is 0 and passes, while 24 & 23 is 16 and gives
  // null.
  if (alignment == 0 || (alignment & (alignment - 1)) != 0) return nullptr;
  if (alignment < sizeof(void*)) alignment = sizeof(void*);
  // A size of 0 still takes one alignment's worth of bytes, so null from here means failure and
  // not an empty request.
  return _aligned_malloc(size == 0 ? alignment : size, alignment);
}

void* MaxHeapOperators::aligned_realloc(void* ptr, std::size_t size, std::size_t alignment) {
  if (ptr == nullptr) return aligned_malloc(size, alignment);
  // Size 0 frees the block and returns null, so the caller must not use or free ptr afterwards.
  if (size == 0) {
    _aligned_free(ptr);
    return nullptr;
  }
  // The same raise as in aligned_malloc: a block made with alignment 4 was really made with that
  // of a pointer, and _aligned_realloc must be given the alignment the block was made with.
  if (alignment < sizeof(void*)) alignment = sizeof(void*);
  return _aligned_realloc(ptr, size, alignment);
}

void MaxHeapOperators::aligned_free(void* ptr) { _aligned_free(ptr); }
#else
void* MaxHeapOperators::aligned_malloc(std::size_t size, std::size_t alignment) {
  // aligned_alloc wants a size that is a multiple of the alignment.
  if (alignment == 0 || (alignment & (alignment - 1)) != 0) return nullptr;
  // posix_memalign accepts only powers of two that are multiples of the pointer size, so smaller
  // alignments are raised: 4 becomes 8 where pointers take 8 bytes.
  if (alignment < sizeof(void*)) alignment = sizeof(void*);
  void* ptr = nullptr;
  // Failure is reported through the return value, so that is tested and not ptr.
  if (posix_memalign(&ptr, alignment, size == 0 ? alignment : size) != 0) return nullptr;
  return ptr;
}

void* MaxHeapOperators::aligned_realloc(void* ptr, std::size_t size, std::size_t alignment) {
  // realloc keeps the contents; when it moves the block off the alignment, it is copied once more.
  if (ptr == nullptr) return aligned_malloc(size, alignment);
  if (size == 0) {
    std::free(ptr);
    return nullptr;
  }
  void* moved = std::realloc(ptr, size);
  // If realloc failed, the old block is still valid and still the caller's. The zero test guards
  // the remainder that follows it.
  if (moved == nullptr || alignment == 0 || reinterpret_cast<std::uintptr_t>(moved) % alignment == 0) return moved;
  void* aligned = aligned_malloc(size, alignment);
  // After realloc the moved block holds size bytes, so the copy stays in bounds when the block has
  // grown as well as when it has shrunk.
  if (aligned != nullptr) std::memcpy(aligned, moved, size);
  std::free(moved);
  return aligned;
}

// Memory from posix_memalign and from realloc is released with plain free, so either kind of block
// may come here.
void MaxHeapOperators::aligned_free(void* ptr) { std::free(ptr); }
#endif
