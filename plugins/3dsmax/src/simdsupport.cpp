// Own header
#include "simdsupport.h"

namespace {

#ifdef NYV_SIMD_AVX
// Asked once, when the plug-in is loaded.
const bool kHasAvx = [] {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx") != 0;
}();
#else
const bool kHasAvx = false;
#endif

}  // namespace

bool ProcessorHasAvx() { return kHasAvx; }
