# libFuzzer targets, built only when the compiler is clang with libFuzzer (CI configures such a
# build of its own). The sources under test are compiled into the fuzzer, so that it sees their
# coverage.
include_guard(GLOBAL)
include(CheckCXXSourceCompiles)

if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  set(CMAKE_REQUIRED_FLAGS "-fsanitize=fuzzer")
  set(CMAKE_REQUIRED_LINK_OPTIONS "-fsanitize=fuzzer")
  check_cxx_source_compiles([[
    #include <cstddef>
    #include <cstdint>
    extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t*, std::size_t) { return 0; }
  ]] QEL_HAVE_LIBFUZZER)
  unset(CMAKE_REQUIRED_FLAGS)
  unset(CMAKE_REQUIRED_LINK_OPTIONS)
endif()

# qel_add_fuzzer(<name> SOURCES <files...> [INCLUDES <dirs...>] [LIBS <libs...>]): a fuzzer
# with AddressSanitizer and UndefinedBehaviorSanitizer; does nothing without libFuzzer.
function(qel_add_fuzzer name)
  if(NOT QEL_HAVE_LIBFUZZER)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;INCLUDES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  qel_target_warnings(${name})
  target_include_directories(${name} PRIVATE ${ARG_INCLUDES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
endfunction()
