// The output log that ">" and ">>" open: every character that reaches the
// command area is written to its file at once (console_output.cpp encodes
// them). A log is ended with Ctrl+Z when it is closed, also by the end of
// the session.
#pragma once
#include "core/runtime/core_types.h"

// ">" creates the file, ">>" writes from its last byte on (a trailing
// Ctrl+Z of an earlier log is overwritten), creating it when missing.
// Aborts with message 39 when the file cannot be created.
void OpenOutputLog(const char* name, bool append);
// Ends the log with Ctrl+Z and closes it (nothing when none is open).
void CloseOutputLog();
// The same without a word (the session's end, a restart of the core, when
// OutputLogHandle may already have been cleared).
void CloseOutputLogSilently();

// ">" / ">>" (output_log.cpp) and "<" (command_file.cpp).
void SwitchOutputLog(bool append);
