// The run keys: Go (F5), Return (Ctrl+F5), Come (F7), Trace (F8) and Step (F10).
#pragma once
#include "core/runtime/core_types.h"

enum KeyRunCommand { KeyRunGo, KeyRunReturn, KeyRunCome, KeyRunTrace, KeyRunStep };
// The run keys (F5, Ctrl+F5, F7, F8, F10): the handler has refused while
// the target runs, set KeyCommandFlag and emptied the line. A stop at a
// break point with a command ends the wait for the line (an abort to the
// command loop), whose next line is that command.
void RunKeyCommand(KeyRunCommand kind);
// After such an abort the command loop gives the keys back to the code
// area when it had them.
void GiveKeysBackAfterBreakCommand();
