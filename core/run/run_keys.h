// The run keys: Go (F5), Return (Ctrl+F5), Trace (F8) and Step (F10).
#pragma once
#include "core/runtime/core_types.h"

enum KeyRunCommand { KeyRunGo, KeyRunReturn, KeyRunCome, KeyRunTrace, KeyRunStep };
// The run keys (F5, Ctrl+F5, F7, F8, F10): the handler has refused while
// the target runs, set KeyCommandFlag and emptied the line.
void RunKeyCommand(KeyRunCommand kind);
