// The output log that ">" and ">>" open.
#include "core/console/output_log.h"
#include "core/runtime/line_state.h"

#include "core/runtime/abort_with_error.h"
#include "core/console/console_output.h"
#include "core/host/host_files.h"
#include "core/runtime/core_messages.h"
#include "core/runtime/file_name_operand.h"
#include "core/runtime/message_numbers.h"
#include "core/runtime/parse.h"

namespace {
constexpr u8 CtrlZ = 0x1A;
constexpr u8 Backspace = 8;
constexpr int kMsgCannotCreate = 39;  // "ファイルがクリエートできません"
constexpr int kMsgDiskFull = 40;      // "ディスクがいっぱいです"
// The log's file, written as it goes: every character is in the file as
// soon as it reaches the command area, so that the file can be read while
// the log is open and keeps its text however the session ends.
i32 LogFile = -1;

void ForgetLog() {
  LogFile = -1;
  OutputLogHandle = 0;
}

// The console's log writer: a BS takes the last byte back; a failing write
// closes the log, keeping what was written, and aborts with the full disk's
// message.
void WriteLogBytes(u16, const u8* bytes, u32 count) {
  if (LogFile < 0) return;
  if (count == 1 && bytes[0] == Backspace) {
    if (SeekFile(LogFile, 0, SeekCurrent) > 0) SeekFile(LogFile, -1, SeekCurrent);
    return;
  }
  if (WriteFileBytes(LogFile, bytes, count) != static_cast<i32>(count)) {
    CloseFile(LogFile);
    ForgetLog();
    AbortWithError(kMsgDiskFull);
  }
}

// Ends the log with Ctrl+Z and closes it; false when the end could not be
// written (the text before it stays in the file).
bool CloseLogFile() {
  if (LogFile < 0) return true;
  u8 end = CtrlZ;
  bool ok = WriteFileBytes(LogFile, &end, 1) == 1;
  if (CloseFile(LogFile) != 0) ok = false;
  ForgetLog();
  return ok;
}
}  // namespace

void OpenOutputLog(const char* name, bool append) {
  if (!CloseLogFile()) AbortWithError(kMsgDiskFull);
  if (!name || !*name) return;
  // ">" creates the file, ">>" goes on behind the old file's bytes
  const i32 file = OpenFileForWriting(name, append);
  if (file < 0) AbortWithError(kMsgCannotCreate);
  const i32 end = append ? SeekFile(file, 0, SeekEnd) : 0;
  if (end > 0) {
    // an earlier log's closing Ctrl+Z is overwritten
    u8 last = 0;
    SeekFile(file, -1, SeekEnd);
    if (ReadFileBytes(file, &last, 1) == 1 && last == CtrlZ) SeekFile(file, -1, SeekEnd);
    else SeekFile(file, 0, SeekEnd);
  }
  LogFile = file;
  OutputLogHandle = static_cast<u16>(file < 0xFFFF ? file + 1 : 0xFFFF);
  OutputLogWriter = WriteLogBytes;
}

void CloseOutputLog() {
  // an abandoned command closes the log after its own message: a log whose
  // end cannot be written is told as well
  if (!CloseLogFile()) ReportError(kMsgDiskFull);
}

void CloseOutputLogSilently() { CloseLogFile(); }

void SwitchOutputLog(bool append) {
  char name[LineBufferSize];
  if (!ParseFileNameArguments(Arguments[0], name, sizeof name)) AbortWithError(kMsgBadFormat);
  OpenOutputLog(name, append);
}

namespace {
// An abandoned command closes the output log.
[[maybe_unused]] const bool kAbortCloseLogSet = (AbortCleanup.closeOutputLog = CloseOutputLog, true);
}  // namespace
