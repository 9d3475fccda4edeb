/*
 * Checks two small parts of the scene interface: an implementation that does nothing, and helper
 * functions that turn a typed value into one parameter call. The null object is called through a
 * base reference, so its virtual overrides give the answers. The helpers write into a CallLogApi,
 * whose `parameters` list keeps the calls in order with name, type, value pointer and numbers.
 */
#include "nullapi.h"

#include <gtest/gtest.h>

#include "api_set.h"
#include "call_log_api.h"

namespace {

TEST(NullApi, EveryResultIsFalseZeroOrNull) {
  NullApi api;
  qelScene_api& s = api;
  const qelMatrix m;
  const double d = 0.5;
  EXPECT_FALSE(s.connect("localhost", 1, 4));
  EXPECT_FALSE(s.disconnect());
  EXPECT_FALSE(s.link_request(1, 2, 3));
  EXPECT_FALSE(s.begin_group(nullptr, true));
  EXPECT_FALSE(s.begin_object("o", false));
  EXPECT_FALSE(s.begin_geometry(nullptr));
  EXPECT_FALSE(s.begin_animation(nullptr, nullptr));
  EXPECT_EQ(s.end_animation(), 0);
  EXPECT_FALSE(s.begin_load("m"));
  EXPECT_FALSE(s.begin_options());
  EXPECT_FALSE(s.begin_camera(nullptr));
  EXPECT_FALSE(s.begin_image());
  EXPECT_FALSE(s.begin_output(nullptr, nullptr, nullptr));
  EXPECT_FALSE(s.begin_light("l"));
  EXPECT_FALSE(s.begin_accel("a"));
  EXPECT_FALSE(s.begin_matrix("m"));
  EXPECT_FALSE(s.begin_material("m", true));
  EXPECT_FALSE(s.use_material("m"));
  EXPECT_FALSE(s.begin_shader(nullptr, "t"));
  EXPECT_FALSE(s.define_shader("t", 1));
  EXPECT_EQ(s.current_shader(), nullptr);
  EXPECT_FALSE(s.parameter("p", PT_FLOAT, nullptr));
  EXPECT_FALSE(s.link_parameter("p", 1));
  EXPECT_FALSE(s.inline_parameter("p", nullptr));
  EXPECT_FALSE(s.begin_array("a"));
  EXPECT_EQ(s.reserved_51(), 0);
  EXPECT_EQ(s.reserved_52(7), 0);
  EXPECT_EQ(s.reserved_53(), 0);
  EXPECT_FALSE(s.reserved_64());
  EXPECT_FALSE(s.render());
  // Operations without a result accept anything, null pointers included.
  s.transform(m);
  s.scale(d, d, d);
  s.array_element(PT_INT, nullptr);
  s.print(nullptr);
  s.icon(nullptr, -1);
}

// Deleting through the base pointer relies on a virtual destructor in qelScene_api; without one
// this would be undefined behaviour.
TEST(NullApi, DeletableThroughTheInterface) {
  qelScene_api* api = new NullApi;
  delete api;
}

TEST(ApiSet, EachHelperPassesItsTypeAndValue) {
  CallLogApi api;
  // The 2 has to arrive as 2, not reduced to 1.
  api_set_bool(&api, "b", 2);
  api_set_int(&api, "i", -3);
  // Above 2147483647, the largest 32-bit signed value, so a detour through int would change the
  // logged number.
  api_set_uint(&api, "u", 4000000000u);
  api_set_float(&api, "f", 0.25f);
  api_set_color(&api, "c", 0.5f, 0.25f, 1.25f);
  api_set_color_ref(&api, "r", qelColor(1.0f, 0.5f, 0.25f));
  api_set_string(&api, "s", "text");
  ASSERT_EQ(api.parameters.size(), 7u);
  struct Expected {
    const char* name;
    std::uint32_t type;
    std::vector<double> numbers;
  };
  // The types are literal numbers, so renumbering a ParameterType value fails here. The string row
  // expects an empty number list.
  const Expected expected[] = {
      {"b", 7, {2}},
      {"i", 6, {-3}},
      {"u", 23, {4000000000.0}},
      {"f", 3, {0.25}},
      {"c", 1, {0.5, 0.25, 1.25}},
      {"r", 1, {1.0, 0.5, 0.25}},
      {"s", 10, {}},
  };
  for (std::size_t i = 0; i < 7; ++i) {
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(api.parameters[i].name, expected[i].name);
    EXPECT_EQ(api.parameters[i].type, expected[i].type);
    EXPECT_EQ(api.parameters[i].numbers, expected[i].numbers);
  }
}

// Compares addresses, not contents: the helpers pass on the caller's own pointer, so the text or
// colour must outlive any use the receiver makes of it.
TEST(ApiSet, StringHandsOverThePointerItselfAndColorRefItsAddress) {
  CallLogApi api;
  const char* text = "texture.png";
  api_set_string(&api, "s", text);
  EXPECT_EQ(api.parameters[0].value, static_cast<const void*>(text));
  const qelColor colour(0.5f, 0.5f, 0.5f);
  api_set_color_ref(&api, "c", colour);
  EXPECT_EQ(api.parameters[1].value, static_cast<const void*>(&colour));
}

}  // namespace
