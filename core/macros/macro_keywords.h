// The macro language's keywords (bodies 0x82..0x9F of the macro store) and
// the block end "}".
#pragma once
#include "core/runtime/core_types.h"

// Runs keyword code on the current arguments (Arguments[0] stands behind
// the keyword's name). A keyword that fails leaves ErrorWord set.
void RunKeyword(u8 code);
// A line that is "}" alone: closes the innermost open IF.
void CloseMacroBlock();

// Blocks and IF (control_keywords.cpp).
void RunWhileBlock();
void RunDoBlock();
void RunRepeatBlock();
void RunForBlock();
void RunIfBlock();
void RunElseBranch(bool elseIf);
void BreakLoop();
// KILL and MLIST (macro_kill.cpp, macro_list.cpp).
void KillMacro();
void ListMacros();
// "." symbol definitions (symbol_keyword.cpp).
void DefineSymbolFromLine();
// WAIT, LOCATE, HOME, CLS (console_keywords.cpp).
void WaitTimeOrKey();
void LocateCursor();
void HomeCursor();
void ClearCommandArea();
// PRINTF / PF (cmd_printf.cpp).
void PrintFormatted();
void StartCommandFile();

// A condition of WHILE, FOR, DO, IF and ELSEIF evaluated as a command
// operand; false with ErrorWord set when it does not evaluate or text
// follows it.
bool EvaluateCondition(const char* text, u32* value);
