// Frame rate and system unit of the scene, as the host's free functions give them.

// Host SDK
#include "units.h"

// Project
#include "scene.h"

namespace {

// Inches in one unit of each type; 0 for a type the host does not know.
double InchesPerUnit(int type) {
  switch (type) {
    case UNITS_INCHES:
      return 1.0;
    case UNITS_FEET:
      return 12.0;
    case UNITS_MILES:
      return 63360.0;
    case UNITS_MILLIMETERS:
      return 1.0 / 25.4;
    case UNITS_CENTIMETERS:
      return 1.0 / 2.54;
    case UNITS_METERS:
      return 1000.0 / 25.4;
    case UNITS_KILOMETERS:
      return 1000000.0 / 25.4;
    default:
      return 0.0;
  }
}

void UnitInfo(int* type, float* scale) {
  const hostrt::Scene& scene = hostrt::Scene::Instance();
  if (type != nullptr) *type = scene.UnitType();
  if (scale != nullptr) *scale = scene.UnitScale();
}

double UnitScale(int type) {
  const hostrt::Scene& scene = hostrt::Scene::Instance();
  const double from = InchesPerUnit(scene.UnitType());
  const double to = InchesPerUnit(type);
  if (from == 0.0 || to == 0.0) return 1.0;
  return scene.UnitScale() * from / to;
}

}  // namespace

int GetTicksPerFrame() { return hostrt::Scene::Instance().TicksPerFrame(); }

void SetTicksPerFrame(int ticks) { hostrt::Scene::Instance().SetTicksPerFrame(ticks); }

#if MAX_RELEASE >= 24000
void GetSystemUnitInfo(int* type, float* scale) { UnitInfo(type, scale); }

void SetSystemUnitInfo(int type, float scale) { hostrt::Scene::Instance().SetUnits(type, scale); }

double GetSystemUnitScale(int type) { return UnitScale(type); }
#else
void GetMasterUnitInfo(int* type, float* scale) { UnitInfo(type, scale); }

void SetMasterUnitInfo(int type, float scale) { hostrt::Scene::Instance().SetUnits(type, scale); }

double GetMasterScale(int type) { return UnitScale(type); }
#endif
