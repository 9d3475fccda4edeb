# Sources of the runtime's core: value types, registration, managers, user interface services,
# the core interface and the control API.
list(APPEND maxruntime_sources
  src/heap.cpp
  src/strclass.cpp
  src/text_conversion.cpp
  src/point3.cpp
  src/matrix3.cpp
  src/box3.cpp
  src/interval.cpp
  src/baseinterface.cpp
  src/animatable.cpp
  src/object.cpp
  src/plugin_registry.cpp
  src/gup.cpp
  src/action_table.cpp
  src/action_manager.cpp
  src/menu_manager.cpp
  src/notifications.cpp
  src/scene_event_manager.cpp
  src/ini_file.cpp
  src/iniutil.cpp
  src/progress_bar.cpp
  src/save_dialog.cpp
  src/host_folders.cpp
  src/main_window.cpp
  src/core_interface.cpp
  src/host_reset.cpp
)
