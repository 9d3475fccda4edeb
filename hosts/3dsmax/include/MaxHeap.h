// Heap operators of host classes, so that objects made on one side are freed on the other with the
// same heap.
#pragma once

#include "coreexp.h"

#include <cstddef>
#include <new>

// Supplies allocation operators that derived classes inherit, so a new or delete expression on
// such a class picks these functions over the global ones. The class has no data and no virtual
// functions; its members are all static and work on raw memory. Declaring any operator new here
// hides every global form, so each form that callers use has to be listed.
class MaxHeapOperators {
 public:
  UtilExport static void* operator new(std::size_t size);
  UtilExport static void* operator new(std::size_t size, const std::nothrow_t& e);
  UtilExport static void* operator new(std::size_t size, const char* filename, int line);
  UtilExport static void* operator new(std::size_t size, int block_type, const char* filename, int line);
  UtilExport static void* operator new(std::size_t size, const std::nothrow_t& e, const char* filename, int line);
  // A literal 0 as the extra argument converts equally well to flags and to placement_ptr, which
  // is ambiguous; 0UL selects this form.
  UtilExport static void* operator new(std::size_t size, unsigned long flags);
  UtilExport static void* operator new(std::size_t size, const std::nothrow_t& e, unsigned long flags);

  // Array expressions look up these names separately: new T[4] never falls back to the
  // single-object forms.
  UtilExport static void* operator new[](std::size_t size);
  UtilExport static void* operator new[](std::size_t size, const std::nothrow_t& e);
  UtilExport static void* operator new[](std::size_t size, const char* filename, int line);
  UtilExport static void* operator new[](std::size_t size, int block_type, const char* filename, int line);
  UtilExport static void* operator new[](std::size_t size, const std::nothrow_t& e, const char* filename, int line);
  UtilExport static void* operator new[](std::size_t size, unsigned long flags);
  UtilExport static void* operator new[](std::size_t size, const std::nothrow_t& e, unsigned long flags);

  UtilExport static void operator delete(void* ptr);
  // Forms with extra parameters run when a constructor throws after the matching new; without a
  // delete of the same extra parameters, that memory would not be released.
  UtilExport static void operator delete(void* ptr, const std::nothrow_t& e);
  UtilExport static void operator delete(void* ptr, const char* filename, int line);
  UtilExport static void operator delete(void* ptr, int block_type, const char* filename, int line);
  UtilExport static void operator delete(void* ptr, const std::nothrow_t& e, const char* filename, int line);
  UtilExport static void operator delete(void* ptr, unsigned long flags);
  UtilExport static void operator delete(void* ptr, const std::nothrow_t& e, unsigned long flags);

  UtilExport static void operator delete[](void* ptr);
  UtilExport static void operator delete[](void* ptr, const std::nothrow_t& e);
  UtilExport static void operator delete[](void* ptr, const char* filename, int line);
  UtilExport static void operator delete[](void* ptr, int block_type, const char* filename, int line);
  UtilExport static void operator delete[](void* ptr, const std::nothrow_t& e, const char* filename, int line);
  UtilExport static void operator delete[](void* ptr, unsigned long flags);
  UtilExport static void operator delete[](void* ptr, const std::nothrow_t& e, unsigned long flags);

  // Constructs in storage the caller already owns; without this declaration, new (p) T would not
  // compile for derived classes.
  UtilExport static void* operator new(std::size_t size, void* placement_ptr);
  UtilExport static void operator delete(void* ptr, void* placement_ptr);

  // Called directly rather than through new, so no constructor runs; release the block with
  // aligned_free, not with delete.
  UtilExport static void* aligned_malloc(std::size_t size, std::size_t alignment);
  UtilExport static void* aligned_realloc(void* ptr, std::size_t size, std::size_t alignment);
  UtilExport static void aligned_free(void* ptr);
};
