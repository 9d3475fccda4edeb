/*
 * Supplies defaults for connect, disconnect and link_request that ignore their arguments and
 * answer false.
 */
#include "qelscene_api.h"

qelScene_api::~qelScene_api() = default;

bool qelScene_api::connect(const char*, int, int) { return false; }

bool qelScene_api::disconnect() { return false; }

bool qelScene_api::link_request(std::uint64_t, std::uint64_t, std::uint64_t) { return false; }
