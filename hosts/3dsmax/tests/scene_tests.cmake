# Tests of the runtime's scene, built once per host version (the unit functions are named per version).
# Included from this folder's CMakeLists.txt; they reach runtime internals only for the object base.

set(scene_test_sources
  scene_camera_test.cpp
  scene_events_test.cpp
  scene_hierarchy_test.cpp
  scene_layers_test.cpp
  scene_objects_test.cpp
  scene_time_units_test.cpp
  scene_transform_test.cpp
)
list(TRANSFORM scene_test_sources PREPEND "${CMAKE_CURRENT_LIST_DIR}/")

function(scene_tests_add_version year release)
  set(target scene_tests_${year})
  add_executable(${target} ${scene_test_sources})
  qel_target_warnings(${target})
  target_include_directories(${target} PRIVATE "${CMAKE_CURRENT_FUNCTION_LIST_DIR}"
                                               "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../runtime/src")
  target_link_libraries(${target} PRIVATE maxhostcontrol${year} GTest::gtest GTest::gtest_main)
  gtest_discover_tests(${target} TEST_SUFFIX .${year} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()

qel_for_each_host_version(scene_tests_add_version)
