# Tests of the runtime's scene, built once per host version (the unit functions are named per version).
# They reach runtime internals only for the object base.
set(scene_test_sources
  scene_camera_test.cpp
  scene_events_test.cpp
  scene_hierarchy_test.cpp
  scene_layers_test.cpp
  scene_objects_test.cpp
  scene_time_units_test.cpp
  scene_transform_test.cpp
)
