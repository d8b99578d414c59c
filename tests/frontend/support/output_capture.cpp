// The core's output history for the GUI tests.
#include "tests/frontend/support/output_capture.h"

#include "core/console/output_history.h"

u32 OutputMarkNow() { return OutputHistory.write; }

std::string OutputBytesSince(u32 mark) {
  std::string bytes;
  for (u32 i = mark; i != OutputHistory.write; i = (i + 1) % OutputHistorySize)
    bytes += static_cast<char>(OutputHistory.ring[i]);
  return bytes;
}
