// The source-file reader: a source line by file name and line number,
// printed with a prefix, printed into the code view, or copied.
#pragma once
#include "core/runtime/core_types.h"

// How ShowSourceLine delivers the line: 0 printed with "file:line:", 1
// printed into the code view with its number (and cached), 2 copied into
// SourceLineText (nothing for a missing file), 3 as 2 also for a missing
// file (an empty line).
enum SourceEchoModeValue : i16 { SourceEchoPrefixed = 0, SourceEchoCodeView = 1, SourceEchoCopy = 2, SourceEchoCopyAny = 3 };
extern i16 SourceEchoMode;

// The reader's view of the open file.
extern i32 SourceFileHandle;  // -1 none
extern u32 SourceReaderLine;  // the line at the reader's position, 1-based
extern u32 SourceLastLine;    // where the file ended, 0xFFFFFFFF while unknown
extern u32 SourceLineCount;   // the file's length in lines once its end was read
extern i16 SourceFileMissing;

// The text of the last copied line (modes 2 and 3), tabs expanded.
constexpr u32 kSourceTextSize = 1024;
extern char SourceLineText[kSourceTextSize];
extern u32 SourceLineTextLength;

// 1 when the line was shown or copied, 0 at or beyond the file's end or
// when nothing could be shown.
int ShowSourceLine(const char* file, u32 line);
// The next byte of the open file, 0x1A at its end (Ctrl-Z ends a text).
u8 ReadSourceByte();
// Closes the reader's file (before a load, a state save, a file transfer).
void CloseSourceFiles();
// Forgets what the reader learnt of the files' contents (their line
// offsets and encodings, the code view's cached lines): a program loaded
// again may come with its sources edited.
void ForgetSourceFileFacts();
// Forgets everything the reader learnt about files, their paths too.
void ResetSourceReader();
// The line number as four digits (its thousands, hundreds, tens and units)
// in the attribute, which is restored afterwards.
void PrintLineNumber(u32 line, u8 attribute);
