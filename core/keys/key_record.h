// Key recording ("-LOG"): every live key event is written to the record
// file as its three bytes modifier, key code, character.
#pragma once
#include "core/runtime/core_types.h"

// Opens the record or the playback file that the options asked for; a
// failure leaves the handle 0 and start-up goes on.
void OpenKeyFiles();
bool KeyRecordOpen();
void RecordKeyEvent();
// Called when a live wait brought no key: every 100th call the file is
// closed and opened again at its end, so what was written is on disk.
void NoteIdleKeyWait();
void CloseKeyRecordFile();
