// The key maps.
#include "core/keys/key_maps.h"

namespace {
// ^A 10, ^B 21, ^C 17, ^D 24, ^E 18, ^F 19, ^G 22, ^I 11, ^J 12, ^L 20,
// ^O 13, ^P 14, ^Q 15, ^R 16, ^S 23, ^U 65, ^V 26, ^W 27, ^X 25, ^Z 28.
constexpr u8 DefaultControlKeyMap[ControlMapSize] = {
    0,  10, 21, 17, 24, 18, 19, 22, 0,  11, 12, 0,  20, 0,
    0,  13, 14, 15, 16, 23, 0,  65, 26, 27, 25, 0,  28};
}  // namespace

u8 ControlKeyMap[ControlMapSize] = {
    0,  10, 21, 17, 24, 18, 19, 22, 0,  11, 12, 0,  20, 0,
    0,  13, 14, 15, 16, 23, 0,  65, 26, 27, 25, 0,  28};

// ^A 8, ^D 6, ^E 3, ^F 5, ^G 2, ^S 7, ^U 65, ^V 1, ^X 4.
const u8 ControlKeyMapMode2[ControlMapSize] = {
    0, 8, 0, 0, 6, 3, 5, 2, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 7, 0, 65, 1, 0, 4, 0, 0};

const u8 DigitKeyMap[DigitMapSize] = {50, 51, 52, 53, 39, 54, 55, 56, 57};

//                                            RU  RD INS DEL  up  lt  rt  dn HOM HLP  F1  F2  F3  F4  F5  F6  F7  F8  F9 F10
const u8 PlainFunctionKeyMap[FunctionKeyCount] = {0, 17, 16, 1, 2, 18, 23, 24, 25, 29, 34, 38, 13, 40, 41, 42, 11, 43, 44, 45, 46};
const u8 ShiftFunctionKeyMap[FunctionKeyCount] = {0, 68, 69, 70, 2, 3, 7, 6, 4, 30, 34, 63, 64, 9, 8, 5, 67, 65, 66, 48, 47};
const u8 CtrlFunctionKeyMap[FunctionKeyCount] = {0, 0, 0, 71, 2, 35, 36, 37, 58, 30, 34, 59, 21, 31, 32, 60, 11, 27, 26, 22, 33};
const u8 Mode2FunctionKeyMap[FunctionKeyCount] = {0, 3, 4, 1, 2, 3, 7, 6, 4, 0, 0, 63, 64, 9, 8, 5, 65, 66, 0, 0, 0};

int MapScanCode(u8 keyCode) {
  if (keyCode >= 0x36 && keyCode <= 0x3F) return keyCode - 0x36 + 1;
  if (keyCode >= 0x62 && keyCode <= 0x6B) return keyCode - 0x62 + 11;
  if (keyCode >= 0x82 && keyCode <= 0x8B) return keyCode - 0x82 + 11;
  if (keyCode >= 0x92 && keyCode <= 0x9B) return keyCode - 0x92 + 11;
  if (keyCode == 0xAE) return 9;
  return 0;
}

u8 DigitKeySlot(u8 character) {
  if (character < '0') return 0;
  unsigned index = static_cast<unsigned>(character - '0');
  return index < DigitMapSize ? DigitKeyMap[index] : 0;
}

void SetUpControlKeyMap(bool vezo) {
  for (int i = 0; i < ControlMapSize; ++i) ControlKeyMap[i] = DefaultControlKeyMap[i];
  if (vezo) {
    ControlKeyMap[5] = 62;   // ^E
    ControlKeyMap[24] = 61;  // ^X
  }
}
