// The keyword dispatch of the macro language.
#include "core/commands/builtin_table.h"
#include "core/console/console_output.h"
#include "core/host/host_interface.h"
#include "core/macros/macro_keywords.h"
#include "core/console/output_log.h"
#include "core/macros/macro_runner.h"
#include "core/runtime/parse.h"

// Maps a keyword's one-byte code to the routine that carries it out, or sets the echo and output
// switches directly. Block, loop and log keywords hand over to their own handlers, which get no
// text argument from here. An unknown code only sets ErrorWord, leaving the report to the caller.
void RunKeyword(u8 code) {
  switch (code) {
    case KeywordWhile: RunWhileBlock(); break;
    case KeywordDo: RunDoBlock(); break;
    case KeywordRepeat: RunRepeatBlock(); break;
    case KeywordIf: RunIfBlock(); break;
    // The flag separates the two forms: false for a plain else, true for one that carries a
    // further condition.
    case KeywordElse: RunElseBranch(false); break;
    case KeywordElseIf: RunElseBranch(true); break;
    case KeywordFor: RunForBlock(); break;
    case KeywordKill: KillMacro(); break;
    case KeywordMacroList: ListMacros(); break;
    case KeywordBreak: BreakLoop(); break;
    case KeywordSymbol: DefineSymbolFromLine(); break;
    case KeywordWait: WaitTimeOrKey(); break;
    case KeywordEchoOff: MacroEcho = 0; break;
    case KeywordEchoOn: MacroEcho = 1; break;
    case KeywordPrintf: PrintFormatted(); break;
    // Nothing is done for a comment, but it needs its own case or it would fall to default and
    // count as an error.
    case KeywordComment: break;
    case KeywordOutputOn: ConsoleOutputOn = 1; break;
    case KeywordOutputOff: ConsoleOutputOn = 0; break;
    case KeywordBell: HostBeep(); break;
    case KeywordHome: HomeCursor(); break;
    case KeywordLocate: LocateCursor(); break;
    case KeywordClear: ClearCommandArea(); break;
    case KeywordLogAppend: SwitchOutputLog(true); break;
    case KeywordLogCreate: SwitchOutputLog(false); break;
    case KeywordCommandFile: StartCommandFile(); break;
    default: ErrorWord = 1; break;
  }
}
