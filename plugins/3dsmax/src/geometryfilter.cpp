/*
 * Decides by class id alone what is left out; the bones switch affects only one of the ids.
 */
#include "geometryfilter.h"

namespace {

constexpr Class_ID kBoneObjectClass(0x28BF6E8D, 0x2ECCA840);
constexpr Class_ID kAlwaysSkippedClass(0x608B1C8F, 0x2F0B0D2D);

}  // namespace

bool IsFilteredGeometryClass(Class_ID classId, bool exportBones) {
  return (!exportBones && classId == kBoneObjectClass) || classId == kAlwaysSkippedClass;
}
