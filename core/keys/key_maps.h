// The key maps: control characters, Ctrl digits and function keys to the
// slots of the key-handler table, for the line editor's key mode (1) and
// for single-key prompts (key mode 2).
#pragma once
#include "core/runtime/core_types.h"

constexpr int ControlMapSize = 27;   // characters 0 to 26
constexpr int DigitMapSize = 9;      // Ctrl with '0' to '8'
constexpr int FunctionKeyCount = 21; // function-key numbers 0 to 20

extern u8 ControlKeyMap[ControlMapSize];  // key mode 1 (-TVEZO rebinds two)
extern const u8 ControlKeyMapMode2[ControlMapSize];
extern const u8 DigitKeyMap[DigitMapSize];
extern const u8 PlainFunctionKeyMap[FunctionKeyCount];
extern const u8 ShiftFunctionKeyMap[FunctionKeyCount];
extern const u8 CtrlFunctionKeyMap[FunctionKeyCount];
extern const u8 Mode2FunctionKeyMap[FunctionKeyCount];

// Key code to function-key number: 0x36..0x3F give 1..10 (ROLL UP, ROLL
// DOWN, INS, DEL, up, left, right, down, HOME/CLR, HELP); 0x62..0x6B,
// 0x82..0x8B and 0x92..0x9B give 11..20 (F1..F10); 0xAE gives 9; else 0.
int MapScanCode(u8 keyCode);
// The slot of Ctrl with a digit: '0' to '8' from the digit map; '9' (which
// has no entry) and anything else give slot 0, which does nothing.
u8 DigitKeySlot(u8 character);
// Restores the control map of key mode 1, with the "-TVEZO" binding
// (Ctrl+E slot 62, Ctrl+X slot 61) when vezo is set.
void SetUpControlKeyMap(bool vezo);
