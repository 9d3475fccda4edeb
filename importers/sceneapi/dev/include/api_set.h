// Helpers that write one parameter straight through qelScene_api::parameter (slot 45).
#pragma once

#include <cstdint>

#include "qelscene_api.h"

void api_set_bool(qelScene_api* api, const char* name, std::int32_t value);          // type 7
void api_set_int(qelScene_api* api, const char* name, std::int32_t value);           // type 6
void api_set_uint(qelScene_api* api, const char* name, std::uint32_t value);         // type 23
void api_set_float(qelScene_api* api, const char* name, float value);                // type 3
void api_set_color(qelScene_api* api, const char* name, float r, float g, float b);  // type 1
void api_set_color_ref(qelScene_api* api, const char* name, const qelColor& color);  // type 1
// Hands over the text pointer itself (type 10), not its address.
void api_set_string(qelScene_api* api, const char* name, const char* value);
