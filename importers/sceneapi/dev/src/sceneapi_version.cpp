#include "sceneapi_version.h"

#ifndef QEL_BUILD_STAMP
#define QEL_BUILD_STAMP __DATE__ " " __TIME__
#endif

int sceneapi_version_major() { return 11; }
int sceneapi_version_minor() { return 2; }
int sceneapi_version_patch() { return 0; }
int sceneapi_version_build() { return 53; }

std::string sceneapi_version_string() {
  return std::to_string(sceneapi_version_major()) + "." + std::to_string(sceneapi_version_minor()) + "." +
         std::to_string(sceneapi_version_patch());
}

std::string sceneapi_version_string_full() {
  return sceneapi_version_string() + "." + std::to_string(sceneapi_version_build());
}

std::string sceneapi_banner() {
  // The stamp is joined by literal concatenation, so a QEL_BUILD_STAMP defined by the build must
  // be a string literal.
  return "Orbenza SceneApi oo " + sceneapi_version_string() + "  (built " QEL_BUILD_STAMP ")";
}
