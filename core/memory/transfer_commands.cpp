// "RD file[,offset]" (binary: "RD file,address") and
// "WR file,start,end[,offset]". The format follows the extension: "S" and
// "MX" S-records, "HEX" Intel HEX; RD decides other files by their content,
// WR writes them as raw bytes.
#include "core/memory/transfer_commands.h"

#include "core/console/console_output.h"
#include "core/console/format_text.h"
#include "core/console/progress_display.h"
#include "core/console/screen_services.h"
#include "core/memory/transfer_file.h"
#include "core/memory/transfer_readers.h"
#include "core/memory/transfer_writers.h"
#include "core/runtime/core_messages.h"
#include "core/runtime/coroutine.h"
#include "core/runtime/front_end_protocol.h"
#include "core/runtime/message_numbers.h"
#include "core/runtime/parse.h"
#include "core/target/memory_map.h"
#include "core/target/run_state.h"
#include "debuginfo/source/source_reader.h"

namespace {
// Loads files into target memory and saves memory ranges to files. Both commands refuse while the
// target runs, take the file name, choose a format, and pass the open file to the matching reader
// or writer, whose outcome ReportOutcome turns into a message. CmdRead opens the file before it
// parses the number, because the content can change the format and with it what the number means.
// CmdWrite checks its operands before it opens the output, which it finally commits or discards.
// Input and Output are shared objects, so only one transfer can use each at a time.
constexpr int kMsgChecksum = 3;
constexpr int kMsgWriteOperands = 16;
constexpr int kMsgNoFile = 35;
constexpr int kMsgNoEndRecord = 38;
constexpr int kMsgCannotCreate = 39;
constexpr int kMsgDiskFull = 40;
constexpr char kCancelText[] = "\rCancel                         ";
// A file without a data byte (an empty one, or records without data):
// "Complete" with a range would claim a byte written at its first address.
constexpr char kNothingReadText[] = "\rNo data read                   ";

enum TransferFormat { FormatSRecords, FormatIntelHex, FormatBinary };

// An extension that matches nothing means raw bytes; CmdRead may still change that after looking
// at the content.
TransferFormat FormatOfExtension(const char* extension) {
  if (ExtensionIs(extension, "S") || ExtensionIs(extension, "MX")) return FormatSRecords;
  if (ExtensionIs(extension, "HEX")) return FormatIntelHex;
  return FormatBinary;
}

// An optional ", expression" and nothing behind it; false on bad text.
bool ParseOptionalValue(u32* value, bool* given) {
  *given = false;
  // With nothing left to parse the result is true, but given stays false and value is untouched,
  // so callers preset it.
  if (*SkipBlanks() == 0) return true;
  if (*ParsePointer != ',') return false;
  ++ParsePointer;
  *value = ParseExpression();
  // A false result can leave ErrorWord set and value already changed; both callers then clear
  // ErrorWord and give up.
  if (ErrorWord || *SkipBlanks() != 0) return false;
  *given = true;
  return true;
}

// The end of a transfer: its message, or the addresses it covered.
void ReportOutcome(TransferOutcome outcome, u32 first, u32 last) {
  switch (outcome) {
    case TransferDone: {
      char text[48];
      FormatText(text, sizeof text, "\rComplete: %08lx-%08lx", first, last);
      ConPutString(text);
      break;
    }
    case TransferCancelled: ConPutString(kCancelText); break;
    case TransferBadRecord: ReportError(kMsgChecksum); break;
    case TransferNoEnd: ReportError(kMsgNoEndRecord); break;
    case TransferFileError: ReportError(kMsgDiskFull); break;
    case TransferMemoryFault:
      // MemoryFault must still hold the reader's or writer's fault here, so it is cleared only
      // after the message is chosen.
      if (MemoryFault == MemoryFaultUnmapped) {
        ConPutChar('\n');
        ReportError(kMsgMapError);
      } else {
        ReportError(-1);  // the emulator's own text
      }
      MemoryFault = 0;
      break;
  }
  // Marks the command as failed after its message. A cancelled transfer does not count as a
  // failure.
  if (outcome != TransferDone && outcome != TransferCancelled) ErrorWord = 1;
}

void RefreshWindows() {
  if (InsideInterpreter) RequestRefresh();
}

TransferInput Input;
TransferOutput Output;
}  // namespace

void CmdRead() {
  CloseSourceFiles();
  ErrorWord = 0;
  if (TargetRunning()) {
    ReportError(kMsgTargetRunning);
    return;
  }
  char name[TransferNameSize];
  const char* extension = ParseFileOperand(name, sizeof name);
  if (!extension) {
    ReportError(kMsgBadFormat);
    return;
  }
  TransferFormat format = FormatOfExtension(extension);
  if (!OpenTransferInput(&Input, name)) {
    ReportError(kMsgNoFile);
    return;
  }
  // Must come before the operand test, because S-records can do without a number and raw bytes
  // cannot.
  if (format == FormatBinary && LooksLikeSRecords(&Input)) format = FormatSRecords;
  u32 value = 0;
  bool given = false;
  // Raw bytes carry no addresses, so their number is the load address and is required. For records
  // it is an offset, 0 when left out.
  if (!ParseOptionalValue(&value, &given) || (format == FormatBinary && !given)) {
    CloseTransferInput(&Input);
    ErrorWord = 0;
    ReportError(kMsgBadFormat);
    return;
  }
  ConPutString("\nRead ");
  ConPutString(name);
  ConPutChar('\n');
  YieldToGui();
  TransferSpan span;
  TransferOutcome outcome = format == FormatSRecords   ? ReadSRecords(&Input, value, &span)
                            : format == FormatIntelHex ? ReadIntelHex(&Input, value, &span)
                                                       : ReadBinary(&Input, value, &span);
  CloseTransferInput(&Input);
  // Only a completed read takes this way; one that failed before its first byte still reports its
  // error.
  if (outcome == TransferDone && !span.any)
    ConPutString(kNothingReadText);
  else
    ReportOutcome(outcome, span.first, span.last);
  // Runs after a failed read too, since part of the file may already be in memory.
  RefreshWindows();
}

void CmdWrite() {
  ErrorWord = 0;
  if (TargetRunning()) {
    ReportError(kMsgTargetRunning);
    return;
  }
  char name[TransferNameSize];
  const char* extension = ParseFileOperand(name, sizeof name);
  // The comma is required, because start and end have no defaults.
  bool bad = !extension || *ParsePointer != ',';
  u32 start = 0, end = 0, offset = 0;
  if (!bad) {
    ++ParsePointer;
    start = ParseExpression();
    if (ErrorWord || *SkipBlanks() != ',') bad = true;
  }
  if (!bad) {
    ++ParsePointer;
    end = ParseExpression();
    bool given = false;
    if (ErrorWord || !ParseOptionalValue(&offset, &given)) bad = true;
  }
  // end must lie above start; equal addresses are refused too.
  if (bad || start >= end) {
    ErrorWord = 0;
    ReportError(kMsgWriteOperands);
    return;
  }
  const TransferFormat format = FormatOfExtension(extension);
  if (!OpenTransferOutput(&Output, name)) {
    ReportError(kMsgCannotCreate);  // as ">file" says it
    return;
  }
  ConPutString("\nWrite ");
  ConPutString(name);
  ConPutChar('\n');
  YieldToGui();
  // The offset reaches only the record formats. With raw bytes it is parsed but has no effect, as
  // they store no addresses.
  TransferOutcome outcome = format == FormatSRecords   ? WriteSRecords(&Output, start, end, offset)
                            : format == FormatIntelHex ? WriteIntelHex(&Output, start, end, offset)
                                                       : WriteBinary(&Output, start, end);
  // The transfer counts as done only once the commit succeeds; a failed commit becomes a file
  // error and gets the disk message. An outcome other than done, including a cancel, discards the
  // output instead.
  if (outcome == TransferDone && !CommitTransferOutput(&Output))
    outcome = TransferFileError;
  else if (outcome != TransferDone)
    DiscardTransferOutput(&Output);
  ReportOutcome(outcome, start, end);
}
