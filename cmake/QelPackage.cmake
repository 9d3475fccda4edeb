# Installs the scene API library as a CMake package: find_package(qelsceneapi) gives qelsceneapi::qelsceneapi.
# Only the library's own headers go into the consumer's include folder (include/qelsceneapi). The
# platform layer's stand-ins of the Windows headers, which the library's headers include on this
# machine, go into a folder of their own that only the qelplatform target adds to the include
# path, so that they never shadow a system header; internal headers of the layer (its UTF-8
# helpers, registry file reader, user interface) are not installed. A Windows build installs
# none of the layer: there the real Windows headers serve.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

install(TARGETS qelsceneapi qelplatform EXPORT qelsceneapiTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/qelsceneapi)
install(DIRECTORY "${PROJECT_SOURCE_DIR}/importers/sceneapi/dev/include/"
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/qelsceneapi)
if(NOT WIN32)
  set(qelplatform_public_headers windows.h platform_types.h platform_errors.h platform_files.h
    platform_modules.h platform_process.h platform_registry.h platform_time.h)
  list(TRANSFORM qelplatform_public_headers PREPEND "${PROJECT_SOURCE_DIR}/platform/include/")
  install(FILES ${qelplatform_public_headers} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/qelsceneapi/platform)
endif()
install(EXPORT qelsceneapiTargets NAMESPACE qelsceneapi::
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/qelsceneapi)
configure_package_config_file("${PROJECT_SOURCE_DIR}/cmake/qelsceneapiConfig.cmake.in"
  "${PROJECT_BINARY_DIR}/qelsceneapiConfig.cmake"
  INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/qelsceneapi)
write_basic_package_version_file("${PROJECT_BINARY_DIR}/qelsceneapiConfigVersion.cmake"
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES "${PROJECT_BINARY_DIR}/qelsceneapiConfig.cmake" "${PROJECT_BINARY_DIR}/qelsceneapiConfigVersion.cmake"
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/qelsceneapi)
