// The instruction under the code area's cursor row.
#include "core/codeview/instruction_at_cursor.h"

#include "core/codeview/code_area.h"
#include "core/codeview/listing_commands.h"
#include "core/host/host_interface.h"
#include "core/runtime/code_view_state.h"

namespace {
// Gives the instruction on the cursor row as compact text, with or without operands.
// GetInstructionAtCursor checks mode, row and row kind, disassembles the row's address afresh and
// leaves the trimming to InstructionText.
constexpr u8 kMarkOn = 0xFF, kMarkOff = 0xFE;

bool Blank(char c) { return c == ' ' || c == '\t'; }
}  // namespace

bool InstructionText(const char* text, char* out, u32 size, bool withOperands) {
  if (!out || size == 0) return false;
  out[0] = 0;
  while (Blank(*text)) ++text;
  if (*text == '?') {
    HostBeep();
    return false;
  }
  if (*text == 0) return false;
  u32 n = 0;
  auto put = [&](char c) {
    // Keeps one byte for the terminator; longer text is cut and still counts as success.
    if (n + 1 < size) out[n++] = c;
  };
  while (*text && !Blank(*text)) put(*text++);
  if (withOperands) {
    while (Blank(*text)) ++text;
    if (*text && *text != ';') put(' ');
    bool marked = false;
    // Blanks, runs between kMarkOn and kMarkOff and all from ";" on are dropped: "mov  r1, r2 ; x"
    // becomes "mov r1,r2".
    for (; *text && *text != ';'; ++text) {
      const u8 c = static_cast<u8>(*text);
      if (c == kMarkOn) marked = true;
      else if (c == kMarkOff) marked = false;
      else if (!marked && !Blank(*text)) put(*text);
    }
  }
  out[n] = 0;
  return true;
}

bool GetInstructionAtCursor(char* out, u32 size, bool withOperands) {
  if (out && size) out[0] = 0;
  const int row = CodeViewCursorRow;
  if (CodeViewMode != 1 || row < CodeAreaFirstRow() || row > CodeAreaLastRow()) return false;
  if (CodeRowKind[row] != CodeRowInstruction) return false;
  char text[kDisassemblyLineSize];
  DisassembleAt(CodeRowValue[row], text, sizeof text);
  return InstructionText(text, out, size, withOperands);
}
