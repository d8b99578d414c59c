// What the key handlers need from parts of the core that come later: run
// control (the run keys), the code area's cursor commands, the side panel,
// the background-access report and the symbol index for name completion.
// The versions
// in key_command_seam_stub.cpp stand in until those parts exist; each is
// replaced where its part is built.
#pragma once
#include "core/runtime/core_types.h"

enum KeyRunCommand { KeyRunGo, KeyRunReturn, KeyRunCome, KeyRunTrace, KeyRunStep };
// The run keys (F5, Ctrl+F5, F7, F8, F10): the handler has refused while
// the target runs, set KeyCommandFlag and emptied the line.
void RunKeyCommand(KeyRunCommand kind);

// The code area's share of a key handler slot (scrolling, cursor moves,
// inspect, watch, find, break point at the cursor, module dialog, source
// switch, jump history, clipboard copy). afterCtrlQ tells whether the key
// follows the ^Q prefix; withCharacter whether it carries a character.
// Returns a character for the line editor, or 0.
u8 RunCursorCommandKey(int slot, bool afterCtrlQ, bool withCharacter);

// The expression under the code view's cursor (source view) inspected in
// an Inspect window or added to the watch list; when there is none the
// refusal's status is left ("ｲﾝｽﾍﾟｸﾄできません", "ｳｫｯﾁ登録できません").
void InspectUnderCursor();
void WatchUnderCursor();

// Draws the screen's side panel when a redraw of it is pending.
void RedrawSidePanelIfPending();

// Reports a target memory access that failed during a background run.
void ReportBackgroundAccessFailure();

// The global symbol names in index order (null past the end); null while
// there is no debug-information store.
extern const char* (*GlobalSymbolNameAt)(u32 index);
