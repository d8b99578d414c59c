// The core's wait for one key.
#include "core/keys/wait_key.h"

#include "core/codeview/scroll_thumbs.h"
#include "core/keys/key_reader.h"
#include "core/keys/line_editor.h"
#include "debuginfo/source/source_reader.h"

namespace {
constexpr u8 kCtrlC = 3;
// While no key comes the cached source files are closed now and then, so
// that a long wait holds no file open.
constexpr u32 kIdleWaitsPerClose = 50;
u32 IdleWaits = 0;

void CloseSourcesWhileIdle() {
  if (++IdleWaits % kIdleWaitsPerClose == 0) CloseSourceFiles();
}

struct IdleGuard {
  IdleGuard() : saved(KeyIdleHook) { KeyIdleHook = CloseSourcesWhileIdle; }
  ~IdleGuard() { KeyIdleHook = saved; }
  void (*saved)();
};
}  // namespace

u8 WaitKey() {
  IdleGuard idle;
  // the command window's scroll bar shows where the output left the view
  UpdateCommandScrollThumb();
  for (;;) {
    PlaceEditCaret();
    const u8 c = GetKey();
    // (outside the coroutine no key can come: GetKey gives Esc)
    if (c == 0 || c == kCtrlC) continue;
    return c;
  }
}
