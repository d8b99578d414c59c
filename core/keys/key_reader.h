// The key reader: every key of the core comes through here, from the front
// end's key slots, from pending input text, from a key-playback file or
// from a command file, and is mapped onto the key-handler table.
#pragma once
#include "core/runtime/core_types.h"
#include "core/runtime/pending_input.h"
#include "core/runtime/key_state.h"

// A letter a handler leaves for the line editor together with ESC; 0 none.
extern u8 PendingCommandLetter;
// Set to 2 by ^Q; advances with every following key (non-zero for exactly
// the next one).
extern u16 CtrlQPrefix;
// The legend code last posted for the modifier state: 0, 10 Ctrl, 20 Shift,
// 0x8000 Ctrl+Shift (nothing posted).
extern u16 KeyModeStatus;
// Set by the front end once its console windows exist: the first key read
// after that looks for "init.mcr".
extern u16 ConsoleWindowsReady;

// Where the character that FetchKey returned last came from.
enum KeySourceKind : u16 { KeyFromLive, KeyFromPendingText, KeyFromPlayback, KeyFromCommandFile };
extern u16 LastKeySource;

// A character for the line editor, or 0 when a handler took the key.
// Outside the coroutine no key can arrive: Esc is returned.
u8 GetKey();
u8 FetchKey();
// The character of a waiting key, or 0; never waits.
u8 PollKey();
// Waits for a key: a function-key number (the cursor control characters
// give theirs), or 0 with the character in *out.
int ReadMappedKey(u8* out);
// Posts the legend of the current key-mode status (request 13).
void PostKeyModeStatus();
// The exit command (0xFFFF in the key-code slot) is never dropped: wherever
// the reader takes input it ends the core here.
void TakeExitCommand();
// Restores the reader's state at load.
void ResetKeyReader();

// Carries out an internal command of the front end left in the key-code
// slot; the top of the core sets it.
extern void (*ConsoleRequestHandler)();
// Called each time the core was resumed while it waits for a key and no
// key came (null: nothing).
extern void (*KeyIdleHook)();
