// The first-value records of the value displays.
#include "debuginfo/values/inspect_source.h"

InspectSourceBlock InspectSource = {};
ValueLocationBlock ValueLocation = {0, 0xFFFF, 0};
i16 BaseClassDepth = 0;

void ResetInspectSource() {
  InspectSource.kind = InspectNothing;
  ValueLocation.registerNumber = 0xFFFF;
}
