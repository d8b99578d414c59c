// The output log that ">" and ">>" open.
#include "core/console/output_log.h"
#include "core/runtime/line_state.h"

#include "core/runtime/abort_with_error.h"
#include "core/console/console_output.h"
#include "core/host/host_files.h"
#include "core/host/replacement_file.h"
#include "core/runtime/core_messages.h"
#include "core/runtime/file_name_operand.h"
#include "core/runtime/message_numbers.h"
#include "core/runtime/parse.h"

namespace {
constexpr u8 CtrlZ = 0x1A;
constexpr int kMsgCannotCreate = 39;  // "ファイルがクリエートできません"
constexpr int kMsgDiskFull = 40;      // "ディスクがいっぱいです"
// The log is written as a new file beside the named one, which it replaces
// when it is closed whole; a log that fails leaves the old file as it was.
ReplacementFile LogFile;

void ForgetLog() {
  LogFile.handle = -1;
  OutputLogHandle = 0;
}

// The console's log writer: a BS takes the last byte back; a failing write
// drops the log and aborts with the full disk's message.
void WriteLogBytes(u16, const u8* bytes, u32 count) {
  if (LogFile.handle < 0) return;
  if (count == 1 && bytes[0] == 8) {
    if (SeekFile(LogFile.handle, 0, SeekCurrent) > 0) SeekFile(LogFile.handle, -1, SeekCurrent);
    return;
  }
  if (WriteFileBytes(LogFile.handle, bytes, count) != static_cast<i32>(count)) {
    DiscardReplacementFile(&LogFile);
    ForgetLog();
    AbortWithError(kMsgDiskFull);
  }
}

// Ends the log with Ctrl+Z and puts it in place of the old file; false when
// that failed (the old file then stays).
bool CloseLogFile() {
  if (LogFile.handle < 0) return true;
  u8 end = CtrlZ;
  bool ok = WriteFileBytes(LogFile.handle, &end, 1) == 1;
  if (ok) ok = CommitReplacementFile(&LogFile);
  else DiscardReplacementFile(&LogFile);
  ForgetLog();
  return ok;
}
}  // namespace

void OpenOutputLog(const char* name, bool append) {
  if (!CloseLogFile()) AbortWithError(kMsgDiskFull);
  if (!name || !*name) return;
  // ">>" goes on behind the old file's bytes
  if (!CreateReplacementFile(&LogFile, name, append)) AbortWithError(kMsgCannotCreate);
  const i32 file = LogFile.handle;
  i32 end = SeekFile(file, 0, SeekEnd);
  if (append && end > 0) {
    // an earlier log's closing Ctrl+Z is overwritten
    u8 last = 0;
    SeekFile(file, -1, SeekEnd);
    if (ReadFileBytes(file, &last, 1) == 1 && last == CtrlZ) SeekFile(file, -1, SeekEnd);
    else SeekFile(file, 0, SeekEnd);
  }
  OutputLogHandle = static_cast<u16>(file < 0xFFFF ? file + 1 : 0xFFFF);
  OutputLogWriter = WriteLogBytes;
}

void CloseOutputLog() {
  // an abandoned command closes the log after its own message: a log that
  // cannot be put in place is told as well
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
