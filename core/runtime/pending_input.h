// Text the front end hands to the core as typed input (pasting, a line
// chosen in a window): the line editor takes it before any key.
#pragma once
#include "core/runtime/core_types.h"

// The text still to be taken as typed input, or null.
extern const char* PendingInputText;

// Copies at most 1023 characters of text into CommandText; with makeInput
// set the line editor then takes CommandText as typed input. Returns the
// length copied.
u32 SetCommandText(const char* text, int makeInput);

// Drops pasted input that was waiting for the line editor (pending_input.cpp).
void DropPendingInput();
