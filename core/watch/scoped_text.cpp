// Expression texts with the scope address that names their frame.
#include "core/watch/scoped_text.h"

#include <cstdio>

#include "core/runtime/parse.h"
#include "core/stack/frame_walker.h"
#include "debuginfo/store/local_search_seams.h"
#include "core/runtime/string_helpers.h"
#include "debuginfo/evaluator/scope_operand.h"

// Splits a scope address off an expression text, or adds one so that a watch keeps to its frame.
// SplitScopeOperand works on the command line's ParsePointer and ErrorWord, so both are put back
// even when it fails. ScopedWatchText asks NamedFrameDepth which frame is meant, and that probe
// restores the frame globals it changes.
bool SplitScopedText(char* text, u32* scope) {
  const char* savedPointer = ParsePointer;
  const i16 savedError = ErrorWord;
  const bool ok = SplitScopeOperand(text, scope);
  ParsePointer = savedPointer;
  ErrorWord = savedError;
  return ok;
}

bool SplitScopedCopy(const char* text, char* out, u32 size, u32* scope) {
  if (size == 0 || StrLength(text) >= size) return false;
  StrCopyBounded(out, size, text);
  return SplitScopedText(out, scope);
}

bool AppendScopeAddress(char* text, u32 size, u32 scope) {
  char suffix[16];
  std::snprintf(suffix, sizeof suffix, ",0x%X", scope);
  const u32 length = StrLength(text);
  // The 1 is for the terminator: scope 0x401000 gives a suffix of 9 characters, so the text "abc"
  // needs 13 bytes.
  if (length + StrLength(suffix) + 1 > size) return false;
  StrCopyBounded(text + length, size - length, suffix);
  return true;
}

namespace {
// The depth of the frame the scope names (with ScopeFrameBase as given),
// -1 none; the frame selected before stays selected.
int NamedFrameDepth(u32 scope, u32 frameBase) {
  const FrameContextRecord selected = SelectedFrame;
  const u32 flags = FrameFlags, size = FrameSize, base = FrameBase, hint = ScopeFrameBase;
  ScopeFrameBase = frameBase;
  const int depth = UnwindToFunction(scope) ? SelectedFrame.depth : -1;
  ScopeFrameBase = hint;
  SelectedFrame = selected;
  FrameFlags = flags;
  FrameSize = size;
  FrameBase = base;
  return depth;
}
}  // namespace

bool ScopedWatchText(char* text, u32 size, u32 scope, u32 frameBase) {
  const int depth = NamedFrameDepth(scope, frameBase);
  // Depth 0 is the innermost frame and -1 none; both leave the text as it is.
  if (depth <= 0) return true;
  if (frameBase != 0 && NamedFrameDepth(scope, 0) != depth) return false;
  return AppendScopeAddress(text, size, scope);
}
