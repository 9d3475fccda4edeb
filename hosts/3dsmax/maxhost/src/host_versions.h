// The host versions a plug-in library can be built for, and the one this host program is.
#pragma once

#include <cstdint>
#include <string>

namespace maxhost {

// The LibVersion constant of a host year (release * 65536 + API * 256 + revision); 0 for an
// unknown year.
std::uint32_t LibVersionOfYear(int year);
// "3ds Max 2022 (0x5DC03C00)", or "an unknown host version (0x...)" for another constant.
std::string DescribeLibVersion(std::uint32_t version);
// This program's host year and constant (from MAX_RELEASE).
int HostYear();
std::uint32_t HostLibVersion();

}  // namespace maxhost
