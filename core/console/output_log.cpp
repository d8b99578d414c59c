// The output log that ">" and ">>" open.
#include "core/console/output_log.h"
#include "core/runtime/line_state.h"

#include "core/runtime/abort_with_error.h"
#include "core/console/console_output.h"
#include "core/host/host_files.h"
#include "core/runtime/parse.h"

namespace {
constexpr u8 CtrlZ = 0x1A;
i32 LogFile = -1;

void ForgetLog() {
  LogFile = -1;
  OutputLogHandle = 0;
}

// The console's log writer: a BS takes the last byte back; a failing write
// closes the log and aborts with message 40.
void WriteLogBytes(u16, const u8* bytes, u32 count) {
  if (LogFile < 0) return;
  if (count == 1 && bytes[0] == 8) {
    if (SeekFile(LogFile, 0, SeekCurrent) > 0) SeekFile(LogFile, -1, SeekCurrent);
    return;
  }
  if (WriteFileBytes(LogFile, bytes, count) != static_cast<i32>(count)) {
    CloseFile(LogFile);
    ForgetLog();
    AbortWithError(40);  // "ディスクがいっぱいです"
  }
}

void CloseLogFile() {
  if (LogFile < 0) return;
  u8 end = CtrlZ;
  WriteFileBytes(LogFile, &end, 1);
  CloseFile(LogFile);
  ForgetLog();
}
}  // namespace

void OpenOutputLog(const char* name, bool append) {
  CloseOutputLog();
  if (!name || !*name) return;
  i32 file = append ? OpenExistingFile(name, FileReadWrite) : -1;
  if (file >= 0) {
    // Behind the last byte; an earlier log's closing Ctrl+Z is overwritten.
    i32 end = SeekFile(file, 0, SeekEnd);
    if (end > 0) {
      u8 last = 0;
      SeekFile(file, -1, SeekEnd);
      if (ReadFileBytes(file, &last, 1) == 1 && last == CtrlZ) SeekFile(file, -1, SeekEnd);
      else SeekFile(file, 0, SeekEnd);
    }
  } else {
    file = CreateNewFile(name);
  }
  if (file < 0) AbortWithError(39);  // "ファイルがクリエートできません"
  LogFile = file;
  OutputLogHandle = static_cast<u16>(file < 0xFFFF ? file + 1 : 0xFFFF);
  OutputLogWriter = WriteLogBytes;
}

void CloseOutputLog() { CloseLogFile(); }

void CloseOutputLogSilently() { CloseLogFile(); }

void SwitchOutputLog(bool append) { OpenOutputLog(SkipBlanksIn(Arguments[0]), append); }

namespace {
// An abandoned command closes the output log.
[[maybe_unused]] const bool kAbortCloseLogSet = (AbortCleanup.closeOutputLog = CloseOutputLog, true);
}  // namespace
