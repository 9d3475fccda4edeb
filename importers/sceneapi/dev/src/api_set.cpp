/*
 * Each helper forwards one named value to api->parameter with the PT_ tag for its type, passing
 * numbers and colours by address and strings as the pointer itself. api is dereferenced unchecked,
 * so it must not be null.
 */
#include "api_set.h"

void api_set_bool(qelScene_api* api, const char* name, std::int32_t value) { api->parameter(name, PT_BOOL, &value); }

void api_set_int(qelScene_api* api, const char* name, std::int32_t value) { api->parameter(name, PT_INT, &value); }

void api_set_uint(qelScene_api* api, const char* name, std::uint32_t value) { api->parameter(name, PT_UINT, &value); }

void api_set_float(qelScene_api* api, const char* name, float value) { api->parameter(name, PT_FLOAT, &value); }

void api_set_color(qelScene_api* api, const char* name, float r, float g, float b) {
  // parameter takes an address, so the three channels are gathered in a local that lives until
  // this function returns.
  const qelColor color(r, g, b);
  api->parameter(name, PT_COLOR, &color);
}

void api_set_color_ref(qelScene_api* api, const char* name, const qelColor& color) {
  api->parameter(name, PT_COLOR, &color);
}

void api_set_string(qelScene_api* api, const char* name, const char* value) { api->parameter(name, PT_STRING, value); }
