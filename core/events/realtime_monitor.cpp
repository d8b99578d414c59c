// RTM: the real-time RAM window's base and the windows' refresh interval.
#include "core/events/realtime_monitor.h"

#include "core/runtime/parse.h"
#include "core/console/format_text.h"
#include "core/runtime/core_messages.h"
#include "core/runtime/message_numbers.h"
#include "core/target/emulator_interface.h"
#include "core/target/run_state.h"
#include "core/target/target_memory.h"

// Shows or changes the real-time RAM base and the refresh interval. RealtimeMonitorCommand copies
// both settings, lets ParseRealtimeItems change the copies, and stores them only after the whole
// text was accepted, so a bad item leaves both as they were. The base then goes to the emulator,
// while the interval stays in RealtimeRefreshTicks.
i16 RealtimeRefreshTicks = 0;

namespace {
constexpr u32 kIntervalLimitMs = 100000;

// 0 parsed; otherwise the message to report.
int ParseRealtimeItems(u32* base, i16* ticks) {
  for (;;) {
    // Commas are simply skipped, so leading, doubled and trailing ones do no harm.
    if (*SkipBlanks() == ',') {
      ++ParsePointer;
      continue;
    }
    if (*ParsePointer == 0) return -1;
    if (MatchKeyword("BASE") == 0) {
      if (*SkipBlanks() != '=') return kMsgBadFormat;
      ++ParsePointer;
      ErrorWord = 0;
      u32 address = ParseExpression();
      // The mask tests for a multiple of the window size, which works only while RealtimeRamSize
      // is a power of two.
      if (ErrorWord || (address & (RealtimeRamSize - 1))) return kMsgBadAddress;
      *base = address;
    } else if (MatchKeyword("TIME") == 0) {
      if (*SkipBlanks() != '=') return kMsgBadFormat;
      ++ParsePointer;
      SkipBlanks();
      if (MatchKeyword("OFF") == 0) {
        *ticks = 0;
      } else {
        if (!IsDecDigit(*ParsePointer)) return kMsgBadData;
        u32 ms = 0;
        while (IsDecDigit(*ParsePointer)) {
          ms = ms * 10 + static_cast<u32>(*ParsePointer++ - '0');
          // Checked per digit so that ms cannot overflow; 100000 passes, 100001 does not.
          if (ms > kIntervalLimitMs) return kMsgBadData;
        }
        const char next = *SkipBlanks();
        if (next != 0 && next != ',') return kMsgBadData;
        // Rounds down to 100 ms steps, but at least one: 250 gives 2 units and 4 ticks, shown as
        // 200 msec, and 0 gives 100 msec. The limit gives 2000 ticks, which fits i16.
        u32 units = ms / 100;
        if (units == 0) units = 1;
        *ticks = static_cast<i16>(units * 2);
      }
    } else {
      return kMsgBadFormat;
    }
  }
}
}  // namespace

int RealtimeMonitorCommand() {
  if (*SkipBlanks() == 0) {
    ConsolePrintf("\nRealtime RAM Base addr = %08lx", RealtimeRamBase);
    ConsolePrintf("\nDisplay interval       = ");
    if (RealtimeRefreshTicks)
      ConsolePrintf("%d msec", RealtimeRefreshTicks * 100 / 2);
    else
      ConsolePrintf("OFF");
    return 0;
  }
  // Only changes are refused while the target runs; the display above still works.
  if (TargetRunning()) {
    ReportError(kMsgTargetRunning);
    return 1;
  }
  u32 base = RealtimeRamBase;
  i16 ticks = RealtimeRefreshTicks;
  const int result = ParseRealtimeItems(&base, &ticks);
  if (result >= 0) {
    ReportError(result);
    return 1;
  }
  RealtimeRamBase = base;
  RealtimeRefreshTicks = ticks;
  EmuSetRealtimeBase(base);
  return 0;
}

void CmdRealtimeMonitor() { RealtimeMonitorCommand(); }

void FormatRealtimeRamSettings(char* baseText, u32 baseSize, char* intervalText, u32 intervalSize) {
  FormatText(baseText, baseSize, "%08lx", RealtimeRamBase);
  // The parser stores even tick counts, so dividing first loses nothing.
  if (RealtimeRefreshTicks)
    FormatText(intervalText, intervalSize, "%d", RealtimeRefreshTicks / 2 * 100);
  else
    FormatText(intervalText, intervalSize, "OFF");
}
