// TRC and the trace-mode settings it keeps.
#include "core/events/trace_mode.h"

#include "core/runtime/parse.h"
#include "core/console/format_text.h"
#include "core/runtime/core_messages.h"
#include "core/runtime/message_numbers.h"
#include "core/target/emulator_interface.h"

// Keeps the trace delay, the time-stamp divider and the add or clear choice, and sends them to the
// emulator as one record. CmdTraceMode shows them, or parses new values into copies and stores
// these only when the text is valid. EmuSetTraceMode reads the stored settings, so it has to run
// after they are assigned.
u16 TraceDelayCount = 0x4000;
u16 TraceTagMode = 0;
u16 TraceAddClear = 0;

namespace {
const char* const kDividerNames[TraceDividerCount] = {"1",  "2",  "4",  "8",  "16", "32",  "64", "128",
                                                      "256", "512", "1K", "4K", "16K", "64K", "256K"};

// The divider name at ParsePointer, tried from "256K" down to "1" so that
// the longest name wins; -1 none.
int ParseDivider() {
  // "16K" at index 12 is thus tried before "16" at 4 and "1" at 0; the index itself becomes the
  // mode.
  for (int i = TraceDividerCount; i-- > 0;) {
    if (const char* behind = MatchKeywordAt(kDividerNames[i], ParsePointer)) {
      ParsePointer = behind;
      return i;
    }
  }
  return -1;
}

// Takes delay, divider and ADD or CLEAR in this order; an empty or absent field keeps its setting.
// ",4K" changes only the mode, to 11.
bool ParseTraceMode(u16* delay, u16* mode, u16* addClear) {
  if (*SkipBlanks() != ',') {
    u32 n = 0;
    if (!IsDecDigit(*ParsePointer)) return false;
    while (IsDecDigit(*ParsePointer)) {
      n = n * 10 + static_cast<u32>(*ParsePointer++ - '0');
      // Checked per digit, so n cannot overflow and the cast to u16 loses nothing.
      if (n > TraceDelayLimit) return false;
    }
    *delay = static_cast<u16>(n);
  }
  if (*SkipBlanks() == 0) return true;
  if (*ParsePointer != ',') return false;
  ++ParsePointer;
  if (*SkipBlanks() != ',' && *ParsePointer != 0) {
    const int divider = ParseDivider();
    if (divider < 0) return false;
    *mode = static_cast<u16>(divider);
  }
  if (*SkipBlanks() == 0) return true;
  if (*ParsePointer != ',') return false;
  ++ParsePointer;
  SkipBlanks();
  if (MatchKeyword("ADD") == 0)
    *addClear = TraceAddFlag;
  else if (MatchKeyword("CLEAR") == 0)
    *addClear = 0;
  return true;  // another word there is ignored
}
}  // namespace

const char* TraceDividerName(u16 mode) { return mode < TraceDividerCount ? kDividerNames[mode] : ""; }

void EmuSetTraceMode() {
  // The divider index is at most 14 and the add flag is 0x80, so they share no bits: "1K" with ADD
  // gives 0x8A.
  EmuSetTraceModeRecord(TraceDelayCount, static_cast<u16>(TraceTagMode | TraceAddClear));
}

void GetTraceMode(u16* delay, u16* mode, u16* addClear) {
  *delay = TraceDelayCount;
  *mode = TraceTagMode;
  *addClear = TraceAddClear;
}

// Changes only the stored settings; the emulator gets them with the next EmuSetTraceMode.
void ResetTraceMode() {
  TraceDelayCount = 0x4000;
  TraceTagMode = 0;
  TraceAddClear = 0;
}

void CmdTraceMode() {
  if (*SkipBlanks() == 0) {
    ConsolePrintf("\n  Delay Count               = %d", TraceDelayCount);
    ConsolePrintf("\n  Trace Tag Counter(mode)   = %s (%s)", TraceDividerName(TraceTagMode),
                  TraceAddClear ? "Add" : "Clear");
    return;
  }
  u16 delay = TraceDelayCount, mode = TraceTagMode, addClear = TraceAddClear;
  if (!ParseTraceMode(&delay, &mode, &addClear)) {
    ReportError(kMsgBadFormat);
    return;
  }
  TraceDelayCount = delay;
  TraceTagMode = mode;
  TraceAddClear = addClear;
  EmuSetTraceMode();
}
