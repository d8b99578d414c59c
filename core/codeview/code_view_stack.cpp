// UPUSH, UPOP and UEND: a stack of code-area addresses in disassembly mode.
#include "core/codeview/code_view_stack.h"
#include "core/runtime/abort_with_error.h"
#include "core/codeview/code_area.h"
#include "core/runtime/code_view_state.h"
#include "core/runtime/line_state.h"
#include "core/runtime/parse.h"

namespace {
u32 Stack[CodeViewStackSize];
u32 Count = 0;

void ShowDisassemblyAt(u32 address) {
  CodeViewAddress = address;
  SetCodeViewMode(1);
  DrawCodeArea();
}

// UEND and UPOP: the last pushed address is shown again.
bool ShowTop() {
  if (CodeViewMode != 1 || Count == 0) {
    CommandError();
    return false;
  }
  ShowDisassemblyAt(Stack[Count - 1]);
  return true;
}
}  // namespace

// UPUSH [address]: pushes the address of the code area's first row (the
// oldest is dropped when 8 are stored), then shows the given address.
void CmdUPush() {
  if (CodeViewMode != 1) {
    CommandError();
    return;
  }
  bool hasAddress = *SkipBlanks() != 0;
  u32 address = 0;
  if (hasAddress) {
    address = ParseExpression();
    if (ErrorWord) AbortWithError(0);  // "アドレス指定が誤りです"
  }
  if (Count == CodeViewStackSize) {
    for (u32 i = 1; i < Count; ++i) Stack[i - 1] = Stack[i];
    --Count;
  }
  Stack[Count++] = CodeViewAddress;
  if (hasAddress) ShowDisassemblyAt(address);
}

void CmdUEnd() { ShowTop(); }

void CmdUPop() {
  if (ShowTop()) --Count;
}

u32 CodeViewStackCount() { return Count; }

u32 CodeViewStackAt(u32 index) { return index < Count ? Stack[index] : 0; }

void ResetCodeViewStack() { Count = 0; }
