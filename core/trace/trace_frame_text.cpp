// One trace frame as text: raw bus data, or the instruction with its symbol
// and the access as a continuation line.
#include <cstring>

#include "core/console/console_output.h"
#include "core/console/format_text.h"
#include "core/console/text_screen.h"
#include "core/runtime/core_messages.h"
#include "core/trace/trace_frames.h"
#include "core/trace/trace_view.h"
#include "core/v850/disassembler.h"
#include "core/runtime/string_helpers.h"
#include "debuginfo/source/source_reader.h"
#include "debuginfo/store/global_symbols.h"
#include "debuginfo/store/source_modules.h"

TraceViewState TraceView;
u16 TraceMoreFlag = 0;
u32 TraceOffset = 0;

namespace {
// A status belongs to a class when its bits under mask equal value; bit is then added to the
// result.
struct StatusClass {
  u16 mask, value, bit;
};
// Checked in order; a status of 0xFFFF sets the unreadable bits.
constexpr StatusClass kStatusClasses[] = {
    {0xFFFF, 0xFFFF, TraceClassUnreadable}, {0x0800, 0x0800, TraceClassFetch},
    {0xC000, 0xC000, TraceClassRead},       {0xC000, 0x8000, TraceClassWrite},
    {0xFFFF, 0xFFFF, 0x10}, {0xFFFF, 0xFFFF, 0x20}, {0xFFFF, 0xFFFF, 0x40}, {0xFFFF, 0xFFFF, 0x80},
};
// The width of the fetch columns: 6 for the number, two fields of 8 and three blanks make 25. The
// access line therefore starts in the column where the access would stand on a one-line frame.
constexpr int kContinuationIndent = 25;

void PrintFetchColumns(const TraceFrameRecord& f) {
  if (f.status & ZYN_TF_FETCH)
    ConsolePrintf("%6d %08lx %08lx ", f.number, f.fetch_address, f.fetch_data);
  else
    ConsolePrintf("%6d -------- -------- ", f.number);
}

// Each form with a known size fills 20 columns: 2 for the kind, a blank, 8 for the address, a
// blank and 8 for the data. What follows stays aligned whether or not the frame has an access.
void PrintAccessColumns(const TraceFrameRecord& f) {
  if (!(f.status & ZYN_TF_ACCESS)) {
    ConPutString("-- -------- --------");
    return;
  }
  ConPutString((f.status & ZYN_TF_READ) ? "MR" : "MW");
  ConsolePrintf(" %08lx ", f.access_address);
  // Halfword and byte data are masked to their width and padded to the 8 columns of a word.
  switch ((f.status >> ZYN_TF_SIZE_SHIFT) & 3) {
    case ZYN_TF_SIZE_HALF: ConsolePrintf("  %04x  ", f.access_data & 0xFFFF); break;
    case ZYN_TF_SIZE_BYTE: ConsolePrintf("   %02x   ", f.access_data & 0xFF); break;
    case ZYN_TF_SIZE_WORD: ConsolePrintf("%08lx", f.access_data); break;
    default: break;
  }
}

void PrintDataView(const TraceFrameRecord& f) {
  PrintFetchColumns(f);
  PrintAccessColumns(f);
  ConPutString(" @");
  // The highest of the four probe bits comes first: 5 prints as 0101.
  for (int bit = 3; bit >= 0; --bit) ConPutChar(((f.probe >> bit) & 1) ? '1' : '0');
  ConPutChar(' ');
  // 0xFFFF stands for no time and prints dashes. Other values are shown one higher, so a stored 0
  // reads 1; the cast widens the value before the addition.
  if (f.time_stamp == 0xFFFF)
    ConPutString(" ----");
  else
    ConsolePrintf("%5ld", static_cast<u32>(f.time_stamp) + 1);
}

// The source line that begins at the address, with its file and line.
void PrintSourceLine(u32 address) {
  u32 line = 0;
  const char* file = AddressToLine(address, &line);
  if (!file || !*file) return;
  char name[260];
  StrCopyBounded(name, sizeof name, file);  // the store's text is shared
  // The echo mode is shared with other callers of the source reader, so it is put back before the
  // result is looked at.
  const i16 savedMode = SourceEchoMode;
  SourceEchoMode = SourceEchoPrefixed;
  const int shown = ShowSourceLine(name, line);
  SourceEchoMode = savedMode;
  if (!shown) return;
  ConPutChar('\n');
  // A page of TD counts these extra lines, or it would run longer than the command area.
  ++TraceView.addedLines;
}

// The instruction of a fetch, its symbol and source lines when they start
// there.
void PrintInstruction(const TraceFrameRecord& f) {
  char text[kDisassemblyTextSize];
  text[0] = 0;
  // Instructions start at even addresses, so an odd fetch address is not decoded. The text then
  // stays empty and only the fetch columns and the tab are printed.
  const bool fetched = (f.status & ZYN_TF_FETCH) && !(f.fetch_address & 1);
  if (fetched) {
    DecodeState.address = f.fetch_address;
    // The halfword at the lower address is in the low half: data 0x12345678 gives first 0x5678 and
    // second 0x1234. A frame carries no more than these two, so the extra halfwords are zeroed
    // rather than left from an earlier decode.
    DecodeState.first = static_cast<u16>(f.fetch_data);
    DecodeState.second = static_cast<u16>(f.fetch_data >> 16);
    DecodeState.extra[0] = DecodeState.extra[1] = 0;
    DisassembleInstruction(f.fetch_address, text, sizeof text);
    if (const char* symbol = AddressToSymbolText(f.fetch_address, 0)) {
      ConPutString(symbol);
      ConPutString(":\n");
      ++TraceView.addedLines;
    }
    PrintSourceLine(f.fetch_address);
  }
  PrintFetchColumns(f);
  ConPutChar('\t');
  for (const char* p = text; *p; ++p)
    if (static_cast<u8>(*p) != 0xFE) ConPutChar(static_cast<u8>(*p));  // annotation end marks
}
}  // namespace

// Classes add up: 0xC800 is a fetch and a read and gives 0x06, 0x8800 a fetch and a write and
// gives 0x0A. 0xFFFF also passes the fetch and read tests, so it gives 0xF7.
u16 DecodeTraceStatus(u16 status) {
  u16 classes = 0;
  for (const StatusClass& c : kStatusClasses)
    if ((status & c.mask) == c.value) classes |= c.bit;
  return classes;
}

bool TraceTextCaptured() { return CaptureHook != nullptr; }

void ShowTraceHeader(bool history) {
  if (!history) ConPutChar('\n');
  ConPutString(" flam  F-Addr.    DATA   ST  ");
  if (TraceView.view)
    ConPutString("\tINSTRUCTION");
  else
    ConPutString("A-Addr.     DATA  EXT  TIME\t\t");
  if (history) return;
  ConPutChar('\n');
  for (int i = 0; i < 60; ++i) ConPutChar('-');
}

// One call prints one step of the display. In the instruction view a frame with an access takes
// two calls, and continuation carries the state between them; a caller that jumps to another frame
// has to set currentIndex, nextInstruction and continuation together.
int ShowTraceFrame(int view) {
  TraceView.addedLines = 0;
  const i32 index = TraceView.currentIndex;
  const bool captured = TraceTextCaptured();
  if (index < TraceView.firstIndex) return 1;
  if (index >= TraceView.endIndex) {
    // A capture past the end still gets a line of dashes and the index moves on; in the command
    // area the 1 ends the page.
    if (!captured) return 1;
    ConPutString(" -----\n");
    ++TraceView.currentIndex;
    return 0;
  }
  TraceFrameRecord f;
  const u32 frame = static_cast<u32>(index - TraceView.firstIndex) % TraceFrameModulo;
  if (ReadTraceFrame(frame, &f)) {
    if (!captured) ConPutChar('\n');
    ConPutString(" -----");
    if (captured) ConPutChar('\n');
    // The index moves past an unreadable frame too, so that a page does not stop at it.
    ++TraceView.currentIndex;
    return 0;
  }
  TraceView.lastNumber = f.number;
  if (TraceView.viewBits != 0x80 && !captured) ConPutChar('\n');
  if (view == 0) {
    PrintDataView(f);
  } else if (TraceView.continuation == 2) {
    // The access line a frame owes after its instruction line.
    for (int i = 0; i < kContinuationIndent; ++i) ConPutChar(' ');
    PrintAccessColumns(f);
    TraceView.continuation = 0;
  } else if (index == TraceView.nextInstruction) {
    // Advanced before printing, so the frame that follows is again the one whose instruction is
    // due.
    ++TraceView.nextInstruction;
    PrintInstruction(f);
    if (f.status & ZYN_TF_ACCESS) {
      // Shown once more for its access line.
      TraceView.continuation = 2;
      // Cancels the increment below. At index 7 the instruction line leaves currentIndex at 7 and
      // nextInstruction at 8; the next call prints the access line and moves on to 8, where the
      // two meet again.
      --TraceView.currentIndex;
    }
  } else {
    // A frame that is not the due instruction shows both column groups on one line, without
    // disassembly.
    PrintFetchColumns(f);
    PrintAccessColumns(f);
  }
  ++TraceView.currentIndex;
  if (captured) ConPutChar('\n');
  return 0;
}

i32 ConvertTraceFrameNumber(i32 number) {
  // Counts back from the last frame read, whose index is currentIndex - 1 once the display has
  // moved past it. With 120 shown last and currentIndex 21, number 100 gives 100 - 99 - 1 = 0.
  // Before a frame is read, lastNumber -1 and index 0 leave the number unchanged.
  return number - (TraceView.lastNumber - TraceView.currentIndex) - 1;
}

void ShowNextTraceFrame() {
  ShowTraceFrame(TraceView.view);
  TraceMoreFlag = TraceView.currentIndex < TraceView.endIndex ? 1 : 0;
}

void ResetTraceView() {
  std::memset(&TraceView, 0, sizeof TraceView);
  // Not 0 as the memset leaves it: ConvertTraceFrameNumber needs -1 here to take numbers as
  // indexes until a frame is read.
  TraceView.lastNumber = -1;
  TraceMoreFlag = 0;
  TraceOffset = 0;
  InvalidateTraceCache();
}
