# GoogleTest programs, one per folder (and host version where the folder's subject differs between
# versions), each test registered with CTest under its own name.
find_package(GTest REQUIRED)
include(GoogleTest)

# qel_add_test_program(<target> SOURCES <sources...> [LIBS <libs...>] [TEST_PREFIX <prefix>]
#                      [TEST_SUFFIX <suffix>] [TIMEOUT <seconds>] [SHARED_REGISTRY]): one test
# program of the given sources; each of its tests becomes a CTest test <prefix><Suite>.<Test><suffix>
# that runs in a process of its own (default timeout 300 seconds). SHARED_REGISTRY: its tests seed
# the registry that the programs they start read; on Windows that is the one registry of the test
# run's Wine prefix, so these tests run one at a time there.
function(qel_add_test_program target)
  cmake_parse_arguments(ARG "SHARED_REGISTRY" "TEST_PREFIX;TEST_SUFFIX;TIMEOUT" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  set(properties TIMEOUT ${ARG_TIMEOUT})
  if(ARG_SHARED_REGISTRY AND WIN32)
    list(APPEND properties RESOURCE_LOCK qel_windows_registry)
  endif()
  set(naming "")
  if(DEFINED ARG_TEST_PREFIX)
    list(APPEND naming TEST_PREFIX "${ARG_TEST_PREFIX}")
  endif()
  if(DEFINED ARG_TEST_SUFFIX)
    list(APPEND naming TEST_SUFFIX "${ARG_TEST_SUFFIX}")
  endif()
  # Test sources that QEL_LEFT_OUT names (without .cpp) stay out of this build.
  set(sources "")
  foreach(source IN LISTS ARG_SOURCES)
    get_filename_component(name "${source}" NAME_WE)
    if(NOT name IN_LIST QEL_LEFT_OUT)
      list(APPEND sources "${source}")
    endif()
  endforeach()
  add_executable(${target} ${sources})
  qel_target_warnings(${target})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
  gtest_discover_tests(${target} ${naming} DISCOVERY_TIMEOUT 60 PROPERTIES ${properties})
endfunction()

# qel_check_test_sources(<folder> <sources...>): fails the configure step when a *_test.cpp of
# <folder> is not among <sources> (every test program's list of that folder), so that a test file
# added without its line in a list is not silently left unbuilt.
function(qel_check_test_sources folder)
  set(listed "")
  foreach(source IN LISTS ARGN)
    get_filename_component(name "${source}" NAME)
    list(APPEND listed "${name}")
  endforeach()
  file(GLOB present RELATIVE "${folder}" CONFIGURE_DEPENDS "${folder}/*_test.cpp")
  foreach(name IN LISTS present)
    if(NOT name IN_LIST listed)
      message(FATAL_ERROR "${folder}/${name} is in no test program's list of sources")
    endif()
  endforeach()
endfunction()
