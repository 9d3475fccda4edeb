# Installs the scene API library as a CMake package: find_package(qelsceneapi) gives qelsceneapi::qelsceneapi.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

install(TARGETS qelsceneapi qelplatform EXPORT qelsceneapiTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/qelsceneapi)
install(DIRECTORY "${PROJECT_SOURCE_DIR}/importers/sceneapi/dev/include/"
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/qelsceneapi)
install(DIRECTORY "${PROJECT_SOURCE_DIR}/platform/include/"
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/qelsceneapi)
install(EXPORT qelsceneapiTargets NAMESPACE qelsceneapi::
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/qelsceneapi)
configure_package_config_file("${PROJECT_SOURCE_DIR}/cmake/qelsceneapiConfig.cmake.in"
  "${PROJECT_BINARY_DIR}/qelsceneapiConfig.cmake"
  INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/qelsceneapi)
write_basic_package_version_file("${PROJECT_BINARY_DIR}/qelsceneapiConfigVersion.cmake"
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES "${PROJECT_BINARY_DIR}/qelsceneapiConfig.cmake" "${PROJECT_BINARY_DIR}/qelsceneapiConfigVersion.cmake"
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/qelsceneapi)
