// The library's version and the banner that starts every scene.
#pragma once

#include <string>

int sceneapi_version_major();                // 11
int sceneapi_version_minor();                // 2
int sceneapi_version_patch();                // 0
int sceneapi_version_build();                // 53
std::string sceneapi_version_string();       // "11.2.0"
std::string sceneapi_version_string_full();  // "11.2.0.53"
// "Orbenza SceneApi oo 11.2.0  (built <build time stamp>)"
std::string sceneapi_banner();
