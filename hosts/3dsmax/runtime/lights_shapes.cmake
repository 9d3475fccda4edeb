# Sources of the runtime's lights, shapes, custom attributes and the hair and fur modifier.
list(APPEND maxruntime_sources
  src/custattribs.cpp
  src/hair_modifier.cpp
  src/lights.cpp
  src/shapes.cpp
  src/spline3d.cpp
  src/spline_shape.cpp
)
