// The simulated chip's free-running timer: TM0, the 16-bit counter at
// 0xFFF200 in the peripheral area, counts the CPU clock divided by 2 from
// the connection's opening (or the last reset) on. It follows executed
// cycles only, so a program run twice gives the same counts. The counter is
// brought up to date after every step, after every slice of a run and when
// a run ends, so the debugger always reads the current count; a program's
// own load inside a slice sees the count of the slice's start.
#include "emulator/target_state.h"

namespace zyn {

void UpdateTimer(Target& t, uint64_t cycles_of_run) {
  const uint64_t clocks = t.timer_clock + cycles_of_run;
  const uint16_t count = static_cast<uint16_t>(clocks / kTimerDivider);
  const uint8_t bytes[2] = {static_cast<uint8_t>(count), static_cast<uint8_t>(count >> 8)};
  // the register keeps whatever the I/O page holds when it is not mapped
  if (t.mem.KindAt(kTimerAddress) == v850sim::MemKind::Io) t.mem.DebugWrite(kTimerAddress, bytes, 2);
}

void EndTimerRun(Target& t, uint64_t cycles_of_run) {
  UpdateTimer(t, cycles_of_run);
  t.timer_clock += cycles_of_run;
}

void ResetTimer(Target& t) {
  t.timer_clock = 0;
  UpdateTimer(t, 0);
}

}  // namespace zyn
