# Tests of the runtime's geometry, materials, texture maps and bitmaps, once per host version
# (the material headers differ between versions).
find_package(PNG REQUIRED)

set(geometry_test_sources
  geometry_mesh_test.cpp
  geometry_objects_test.cpp
  geometry_materials_test.cpp
  geometry_image_files_test.cpp
)
list(TRANSFORM geometry_test_sources PREPEND "${CMAKE_CURRENT_LIST_DIR}/")
# Test JPEG files come from stb_image_write, whose colour conversion the undefined-behaviour
# sanitizer reports; that file is built without it.
set(host_jpeg_fixture "${CMAKE_CURRENT_LIST_DIR}/jpeg_fixture.cpp")
set_source_files_properties("${host_jpeg_fixture}" PROPERTIES COMPILE_OPTIONS "-fno-sanitize=undefined")

function(geometry_tests_add_version year release)
  set(target geometry_tests${year})
  add_executable(${target} ${geometry_test_sources} "${host_jpeg_fixture}")
  qel_target_warnings(${target})
  target_link_libraries(${target} PRIVATE maxhostcontrol${year} qeltestfixtures qeltestpng maxruntime_stb_image GTest::gtest GTest::gtest_main)
  gtest_discover_tests(${target} TEST_PREFIX "${year}." DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()

qel_for_each_host_version(geometry_tests_add_version)
