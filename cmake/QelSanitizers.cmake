# QEL_SANITIZE builds everything with AddressSanitizer and UndefinedBehaviorSanitizer.
option(QEL_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)

if(QEL_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=address,undefined)
endif()

# QEL_FUZZ (clang only) builds everything with the coverage that libFuzzer follows and with both
# sanitizers, so that a fuzz target sees into the libraries it links; the fuzz targets themselves
# come from cmake/QelFuzzing.cmake.
option(QEL_FUZZ "Build every target with libFuzzer coverage and the sanitizers (clang)" OFF)
if(QEL_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
