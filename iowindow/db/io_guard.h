// The guard through which the I/O window calls the database: an abort of
// the core raised inside (a target access, the number parser) comes back
// here, and the core's error word is kept.
#pragma once
#include "core/runtime/abort_point.h"
#include "core/runtime/core_types.h"

// The core's error word, set by the layer that owns it (null: not kept).
extern i16* IoErrorWordSlot;

// Calls operation inside an abort bracket with the error word cleared; its
// result, or failure when it was abandoned by an abort.
template <class R, class F> R IoGuardedCall(F&& operation, R failure) {
  const i16 saved = IoErrorWordSlot ? *IoErrorWordSlot : 0;
  if (IoErrorWordSlot) *IoErrorWordSlot = 0;
  R result = failure;
  if (!RunAbortBracket([&] { result = operation(); })) result = failure;
  if (IoErrorWordSlot) *IoErrorWordSlot = saved;
  return result;
}
