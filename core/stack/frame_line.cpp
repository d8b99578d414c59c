// A frame's line: its function and the arguments of that call, listed from
// the function's variables with the frame selected, or as raw stack words.
#include "core/stack/frame_line.h"
#include "debuginfo/values/listing_mode.h"

#include <cstring>

#include "core/console/console_output.h"
#include "core/console/format_text.h"
#include "core/console/text_screen.h"
#include "core/target/memory_map.h"
#include "core/target/target_memory.h"
#include "debuginfo/store/local_search_seams.h"
#include "debuginfo/store/scope_records.h"

int (*ListFrameVariables)(u32 scopeIndex, const char* pattern) = nullptr;

namespace {
constexpr u32 kRawArgumentWords = 10;
constexpr u32 kRawWordWidth = 8;
constexpr u16 kArgumentListing = 0x8000;

// The scope search's remembered state, put back when a look-up for a
// frame's line is done.
class RememberedScopeState {
 public:
  RememberedScopeState()
      : first_(FirstBlockFound), address_(RememberedScopeAddress), rangeStart_(LastScopeRangeStart),
        rangeSize_(LastScopeRangeSize) {}
  ~RememberedScopeState() {
    FirstBlockFound = first_;
    RememberedScopeAddress = address_;
    LastScopeRangeStart = rangeStart_;
    LastScopeRangeSize = rangeSize_;
  }
  RememberedScopeState(const RememberedScopeState&) = delete;
  RememberedScopeState& operator=(const RememberedScopeState&) = delete;

 private:
  u16 first_;
  u32 address_, rangeStart_, rangeSize_;
};

// The function's own block record (1-based), 0 when it has none (a
// function in pieces starts at its first). The scope search's remembered
// state is left as it was.
u32 FunctionBlock(u32 functionStart) {
  const RememberedScopeState kept;
  u32 block = 0;
  if (FindInnermostScope(functionStart) != 0 && FirstBlockFound != 0) {
    const ScopeRecord* r = ScopeAt(FirstBlockFound - 1u);
    u32 entry = 0, low = 0, high = 0;
    if (r->kind == ScopeBlock && AddressRangeBounds(r->location, r->size, &entry, &low, &high) &&
        entry == functionStart)
      block = FirstBlockFound;
  }
  return block;
}

// While a caller's arguments are listed, the value access sees that frame;
// everything comes back however the listing ends.
class ArgumentFrameScope {
 public:
  explicit ArgumentFrameScope(const FrameContextRecord& frame)
      : frameBase_(FrameBase), frameFlags_(FrameFlags), frameSize_(FrameSize), mode_(LocalsListingMode),
        selected_(SelectedFrame) {
    FrameBase = frame.frameBase;
    FrameFlags = (frame.flags & 1u) | kArgumentListing;
    FrameSize = frame.size;
    LocalsListingMode = 2;
    SelectedFrame = frame;
    SelectedFrame.flags = static_cast<u16>(SelectedFrame.flags | kArgumentListing);
  }
  ~ArgumentFrameScope() {
    FrameBase = frameBase_;
    FrameFlags = frameFlags_;
    FrameSize = frameSize_;
    LocalsListingMode = mode_;
    SelectedFrame = selected_;
  }
  ArgumentFrameScope(const ArgumentFrameScope&) = delete;
  ArgumentFrameScope& operator=(const ArgumentFrameScope&) = delete;

 private:
  u32 frameBase_, frameFlags_, frameSize_;
  i16 mode_;
  FrameContextRecord selected_;
};

// At most ten words from the stack, "%08lx" separated by ',', while they
// fit on the line (column counts what the line holds so far).
void PrintRawArguments(u32 words, u32 sp, u32 column) {
  const u32 width = ScreenColumns > 1 ? static_cast<u32>(ScreenColumns) - 1 : 0;
  if (words > kRawArgumentWords) words = kRawArgumentWords;
  const i16 savedFault = MemoryFault;
  for (u32 i = 0; i < words; ++i) {
    const u32 needed = kRawWordWidth + (i > 0 ? 1 : 0) + 1;  // the word, its ',' and the closing ')'
    if (column + needed > width) break;
    if (i > 0) ConPutChar(',');
    MemoryFault = 0;
    ConsolePrintf("%08lx", ReadTargetWord(sp + 4 * i));
    column += needed - 1;
  }
  MemoryFault = savedFault;
}
}  // namespace

void PrintFrameLine(int mode, u32 pc, const char* symbolText, const FrameContextRecord& frame, u32 argumentSp) {
  // The line's length so far (a back-trace line starts with one blank).
  u32 column = mode == 4 ? 1 : 0;
  if (mode == 0) {
    ConsolePrintf("%08lx ", pc);
    column += 9;
  }
  if (mode == 3) ConPutChar('\n');
  ConPutString(symbolText);
  ConPutChar('(');
  column += static_cast<u32>(std::strlen(symbolText)) + 1;
  if (const u32 block = FunctionBlock(frame.functionStart)) {
    ArgumentFrameScope scope(frame);
    if (ListFrameVariables) ListFrameVariables(block, "");
  } else if (frame.size != 0) {
    PrintRawArguments(frame.size, argumentSp, column);
  }
  ConPutChar(')');
}

u32 InlinedCallLine(u32 functionStart, u32 address) {
  const RememberedScopeState kept;
  u32 line = 0;
  for (u32 block = FindInnermostScope(address); block != 0; block = EnclosingScope(block)) {
    const ScopeRecord* r = ScopeAt(block - 1);
    if (r->kind != ScopeBlock) break;
    if (IsPlaceBlock(*r)) continue;  // its baseRegister names its variable's block
    if (r->baseRegister != 0) line = r->baseRegister;  // inner bodies first, the outermost last
  }
  if (FirstBlockFound == 0 || ScopeAt(FirstBlockFound - 1u)->location != functionStart) return 0;
  return line;
}
