# Real models of Debian's assimp-testmodels (listed in model_export_list.txt) exported end to end by
# maxhost, and scene and model files written by a test, exported by maxhost (the model loader's
# in-process tests are part of maxscene_tests).
if(NOT BUILD_TESTING)
  return()
endif()
include(QelTesting)

# The export test needs the host program, the plug-in and the scene-text reader, which folders
# added after this one define; so it is set up at the end.
set(QEL_ASSIMP_MODELS "/usr/share/assimp/models" CACHE PATH "Folder of the assimp-testmodels package")
function(model_export_tests)
  find_package(GTest REQUIRED)
  find_package(assimp REQUIRED)
  include(GoogleTest)
  set(folder "${PROJECT_SOURCE_DIR}/hosts/3dsmax/scene/tests")
  add_executable(model_export_test "${folder}/model_export_test.cpp")
  qel_target_warnings(model_export_test)
  target_link_libraries(model_export_test PRIVATE maxsceneload2023 qeltesting qeltestfixtures assimp::assimp GTest::gtest
                                                  GTest::gtest_main)
  target_compile_definitions(model_export_test PRIVATE
    QEL_ASSIMP_MODELS="${QEL_ASSIMP_MODELS}"
    QEL_MODEL_EXPORT_LIST="${folder}/model_export_list.txt"
    QEL_MAXHOST_2023="$<TARGET_FILE:maxhost2023>"
    QEL_PLUGIN_2023="$<TARGET_FILE:NYVExportR2023>")
  add_dependencies(model_export_test maxhost2023 NYVExportR2023)
  gtest_discover_tests(model_export_test DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)

  # Scene and model files written by the test, exported by maxhost and read back.
  set(fixture "${PROJECT_SOURCE_DIR}/hosts/3dsmax/tests/jpeg_fixture.cpp")
  add_executable(scene_export_test "${folder}/scene_export_test.cpp" "${fixture}")
  # stb_image_write's colour conversion is reported by the undefined-behaviour sanitizer.
  set_source_files_properties("${fixture}" PROPERTIES COMPILE_OPTIONS "-fno-sanitize=undefined")
  target_include_directories(scene_export_test PRIVATE "${PROJECT_SOURCE_DIR}/hosts/3dsmax/tests")
  qel_target_warnings(scene_export_test)
  target_link_libraries(scene_export_test PRIVATE qeltesting qeltestfixtures maxruntime_stb_image GTest::gtest GTest::gtest_main)
  target_compile_definitions(scene_export_test PRIVATE
    QEL_ASSIMP_MODELS="${QEL_ASSIMP_MODELS}"
    QEL_MAXHOST_2023="$<TARGET_FILE:maxhost2023>"
    QEL_PLUGIN_2023="$<TARGET_FILE:NYVExportR2023>")
  add_dependencies(scene_export_test maxhost2023 NYVExportR2023)
  gtest_discover_tests(scene_export_test DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()
cmake_language(DEFER DIRECTORY "${PROJECT_SOURCE_DIR}" CALL model_export_tests)
