// Reading of spline shapes: splines of knots with handles, closed or open, renderable with a
// thickness.
#include "scene_parse_parts.h"

namespace maxscene {

// Builds a ShapeDesc from a JSON shape by walking its splines and, inside each, its knots, keeping
// both in file order. The shape's own members are optional and leave the defaults of ShapeDesc
// when absent; without "splines" the shape simply has none. Each finished spline is moved into the
// shape, so nothing may use it afterwards.
ShapeDesc ReadShape(const JsonCursor& at) {
  at.ExpectObject({"type", "splines", "renderable", "thickness", "bezier"}, "a shape");
  ShapeDesc shape;
  if (at.Has("renderable")) shape.renderable = at.At("renderable").Bool();
  if (at.Has("thickness")) shape.thickness = at.At("thickness").FloatAtLeast(0.0f, true, "a thickness");
  if (at.Has("bezier")) shape.canMakeBezier = at.At("bezier").Bool();
  if (at.Has("splines")) {
    const JsonCursor splines = at.At("splines");
    const std::size_t count = splines.ExpectArray("an array of splines");
    for (std::size_t i = 0; i < count; ++i) {
      const JsonCursor entry = splines.At(i);
      entry.ExpectObject({"closed", "knots"}, "a spline");
      SplineDesc spline;
      if (entry.Has("closed")) spline.closed = entry.At("closed").Bool();
      const JsonCursor knots = entry.At("knots");
      const std::size_t knotCount = knots.ExpectArray("an array of knots");
      for (std::size_t k = 0; k < knotCount; ++k) {
        const JsonCursor knotAt = knots.At(k);
        knotAt.ExpectObject({"point", "in", "out"}, "a knot");
        KnotDesc knot;
        knot.point = knotAt.At("point").Vector("a point [x, y, z]");
        // Handles are positions, not offsets from the knot, so a missing one falls back to the
        // point, which has to be read before. A knot at [1, 2, 3] without "in" gets the in handle
        // [1, 2, 3], a handle of no length.
        knot.inVec = knotAt.Has("in") ? knotAt.At("in").Vector("an in handle [x, y, z]") : knot.point;
        knot.outVec = knotAt.Has("out") ? knotAt.At("out").Vector("an out handle [x, y, z]") : knot.point;
        spline.knots.push_back(knot);
      }
      shape.splines.push_back(std::move(spline));
    }
  }
  return shape;
}

}  // namespace maxscene
