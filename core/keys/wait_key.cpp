// The core's wait for one key.
#include "core/keys/wait_key.h"

#include "core/keys/key_reader.h"
#include "core/keys/line_editor.h"

namespace {
constexpr u8 kCtrlC = 3;
}  // namespace

u8 WaitKey() {
  for (;;) {
    PlaceEditCaret();
    const u8 c = GetKey();
    // (outside the coroutine no key can come: GetKey gives Esc)
    if (c == 0 || c == kCtrlC) continue;
    return c;
  }
}
