// Stand-in for the code view's cursor selection: nothing under the cursor.
#include "debuginfo/watch/code_view_selection.h"

bool SelectExpressionInCodeView(char* out, u32 size, int) {
  if (out && size) out[0] = 0;
  return false;
}
