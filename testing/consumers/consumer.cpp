// An exporter outside this project that writes a scene through the installed library.
#include "sceneapi.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  qel::LightFileFactory sink(argv[1]);
  qel::qelSceneapi_oo scene(&sink);
  scene.begin_group("object");
  scene.end_group();
  return 0;
}
