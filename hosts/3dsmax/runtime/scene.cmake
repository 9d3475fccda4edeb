# Sources of the runtime's scene: nodes, keyed transforms, objects, cameras, layers, time and units,
# the scene members of the core interface and the scene's control API.
list(APPEND maxruntime_sources
  src/core_interface_scene.cpp
  src/layer.cpp
  src/layer_manager.cpp
  src/modifier.cpp
  src/node.cpp
  src/node_store.cpp
  src/runtime_camera.cpp
  src/scene.cpp
  src/scene_control.cpp
  src/scene_control_objects.cpp
  src/temporaries.cpp
  src/units.cpp
)
