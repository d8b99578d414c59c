// The emulator interface number, read from the start-up option text before the core starts (the emulator connection opens first).
#include "core/target/interface_option.h"

#include "core/runtime/front_end_protocol.h"
#include "core/runtime/startup_options.h"
#include "core/runtime/string_helpers.h"

namespace {
// Scans the option text from one '-' to the next, skipping options that do not begin with Z and
// bounding each read by the buffer's end. If "-ZYN" appears more than once, the last number
// stands.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }
}  // namespace

int ParseInterfaceOption() {
  const char* p = SharedTextBuffer;
  const char* end = SharedTextBuffer + SharedTextBufferSize;
  for (;;) {
    while (p < end && IsBlank(*p)) ++p;
    if (p >= end || *p == 0) return 0;
    if (*p != '-') return -1;
    ++p;
    if (p < end && UpperAscii(*p) == 'Z') {
      if (end - p < 3 || UpperAscii(p[1]) != 'Y' || UpperAscii(p[2]) != 'N') return 1;
      p += 3;
      while (p < end && IsBlank(*p)) ++p;
      if (p >= end || *p < '0' || *p > '9') return 1;
      u32 n = 0;
      while (p < end && *p >= '0' && *p <= '9') {
        // Stops accumulating at 1000 so that a long number cannot overflow: "12345" stays at 1234,
        // which still counts as above 3.
        if (n < 1000) n = n * 10 + static_cast<u32>(*p - '0');
        ++p;
      }
      EmulatorInterfaceNumber = n > 3 ? 0 : static_cast<i32>(n);
    }
    while (p < end && *p && *p != '-') ++p;
  }
}
