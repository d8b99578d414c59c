// The boxes of the host services: "KESTRAM ERROR" for start-up, emulator and
// core errors, "System Error" for a target that failed.
#pragma once
#include "core/runtime/core_types.h"

extern const char* const KestramErrorTitle;
extern const char* const SystemErrorTitle;

// Shows the failure left in PendingMessageId (message id + 1, or
// PendingEmulatorText) in a "System Error" box. A failed program run
// (808, 809) has OK only; any other failure asks with string 802 whether to
// initialise again. True when the user chose Yes.
bool ShowSystemErrorBox(u16 pendingMessageId);
