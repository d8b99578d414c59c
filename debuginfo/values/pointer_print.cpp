// The pointer printer: '*' or '@', the address, and a char pointer's
// string.
#include "core/target/register_file.h"
#include "debuginfo/types/value_class.h"
#include "debuginfo/values/inspect_source.h"
#include "debuginfo/values/value_printers.h"
#include "debuginfo/values/value_text.h"

namespace {
// A string's length + 1 as the Inspect window counts it: target bytes up
// to a NUL, at most 200, and no further than readable memory.
constexpr u32 StringCountLimit = 200;

u32 StringCount(u32 address) {
  ValueFaultWatch watch;
  u32 n = 0;
  while (n + 1 < StringCountLimit && ReadValueByte(address + n) != 0 && !watch.Faulted()) ++n;
  return n + 1;
}
}  // namespace

void PrintPointer(const ValueRecord& v, i32 typeClass, const ValuePlace& place, i16) {
  const bool aggregate = (typeClass & 0x80) != 0;
  bool claimed = false;
  if (aggregate) {
    ValuePutChar('@');
  } else {
    ValuePutChar('*');
    if (InspectSource.kind == InspectNothing) {
      InspectSource.kind = InspectPointer;
      InspectSource.count = 1;
      InspectSource.value = v;
      claimed = true;
    }
  }
  // A structure GCC keeps in registers has no address: its first register.
  if (aggregate && place.isRegister && !HasValueOrAddress(v)) {
    ValuePutString(RegisterName(v.location));
    return;
  }
  u32 shown = 0;
  if (HasValueOrAddress(v)) {
    shown = v.value;
  } else if (aggregate) {
    shown = place.address;
  } else {
    shown = place.isRegister ? place.registerValue : ReadValueWord(place.address);
  }
  ValuePrintf("%08X", static_cast<unsigned>(shown));
  if (aggregate || !(typeClass & ClassCodeString) || shown == 0) return;
  if (claimed) InspectSource.count = static_cast<u16>(StringCount(shown));
  ValuePutChar(' ');
  PrintTargetString(shown, 0);
}
