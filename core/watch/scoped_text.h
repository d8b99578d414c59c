// Expression texts that keep to one frame: "expression,address", the form
// "?" and "INS" take, in watches and the front end's inspect and watch
// requests.
#pragma once
#include "core/runtime/core_types.h"

// Cuts the text in place at the ',' outside quotes and brackets and reads
// the address behind it into *scope (the PC when there is none); the
// command line's parse state is left as it was. false when the address
// does not parse.
bool SplitScopedText(char* text, u32* scope);
// The same on a copy: the expression into out (size bytes).
bool SplitScopedCopy(const char* text, char* out, u32 size, u32* scope);
// Appends ",0x<address>" to the text (size bytes); false when it does not fit.
bool AppendScopeAddress(char* text, u32 size, u32 scope);
// A watch's text for an expression read in the scope and frame base (as
// ScopeFrameBase takes it): the expression as it is where they name the
// innermost frame, with ",0x<scope>" where they name another that the
// address alone names, so that the watch stays with that frame. false
// where the address alone names another frame (a call further in that
// returns to the same address) or the text does not fit: no watch can keep
// to that frame.
bool ScopedWatchText(char* text, u32 size, u32 scope, u32 frameBase);
