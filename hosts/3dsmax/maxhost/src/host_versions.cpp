// The host-version table of the host program.
#include "host_versions.h"

#include "hex.h"
#include "plugapi.h"

namespace maxhost {

namespace {

// Maps host years to LibVersion constants and back through one table; a year missing there gives
// 0, a missing constant a fallback text.
struct HostVersion {
  int year;
  std::uint32_t release;
  std::uint32_t api;
};

constexpr HostVersion kVersions[] = {{2020, 22000, 55}, {2021, 23000, 57}, {2022, 24000, 60}, {2023, 25000, 62}};

}  // namespace

std::uint32_t LibVersionOfYear(int year) {
  for (const HostVersion& version : kVersions) {
    // For 2022, 24000 * 65536 + 60 * 256 is 0x5DC03C00. The low byte stays 0, so a constant with
    // another low byte matches no row.
    if (version.year == year) return version.release * 65536u + version.api * 256u;
  }
  return 0;
}

std::string DescribeLibVersion(std::uint32_t version) {
  for (const HostVersion& known : kVersions) {
    if (LibVersionOfYear(known.year) == version) {
      return "3ds Max " + std::to_string(known.year) + " (" + Hex(version, 8) + ")";
    }
  }
  return "an unknown host version (" + Hex(version, 8) + ")";
}

int HostYear() {
  for (const HostVersion& version : kVersions) {
    if (version.release == MAX_RELEASE) return version.year;
  }
  return 0;
}

std::uint32_t HostLibVersion() { return static_cast<std::uint32_t>(VERSION_3DSMAX); }

}  // namespace maxhost
