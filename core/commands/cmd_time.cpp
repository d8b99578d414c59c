// TIME: the time of day and the lap since the last TIME.
#include "core/console/format_text.h"
#include "core/host/host_interface.h"
#include "core/runtime/parse.h"
#include "core/commands/small_commands.h"

namespace {
constexpr u32 kDayMs = 24u * 60 * 60 * 1000;
u32 LapReference = 0;
bool LapReferenceSet = false;
}  // namespace

void ResetLapReference() {
  LapReference = 0;
  LapReferenceSet = false;
}

// TIME [CLR]: the time of day and the lap since the reference; CLR (or the
// first use) sets the reference to now. A lap across midnight counts on
// into the next day.
void CmdTime() {
  u32 now = TimeOfDayMs() % kDayMs;
  SkipBlanks();
  if (MatchKeyword("CLR") == 0 || !LapReferenceSet) {
    LapReference = now;
    LapReferenceSet = true;
  }
  u32 lap = now >= LapReference ? now - LapReference : now + kDayMs - LapReference;
  ConsolePrintf("\n%02d:%02d:%02d.%03d", now / 3600000, now / 60000 % 60, now / 1000 % 60, now % 1000);
  ConsolePrintf("  (LapTime= %d.%03d sec)", lap / 1000, lap % 1000);
}
