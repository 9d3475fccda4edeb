# One GoogleTest executable per test source, each registered with CTest.
find_package(GTest REQUIRED)
include(GoogleTest)

# qel_add_gtests(<folder> LIBS <libs...>): every *_test.cpp in <folder> becomes a test executable,
# except those QEL_LEFT_OUT names.
function(qel_add_gtests folder)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB test_sources CONFIGURE_DEPENDS "${folder}/*_test.cpp")
  foreach(source IN LISTS test_sources)
    get_filename_component(name "${source}" NAME_WE)
    if(name IN_LIST QEL_LEFT_OUT)
      continue()
    endif()
    add_executable(${name} "${source}")
    qel_target_warnings(${name})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
  endforeach()
endfunction()
