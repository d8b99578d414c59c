// Reading source lines: the open file's buffer, the line-offset index that
// lets the reader jump close to a line, UTF-8 files converted, tab
// expansion and the echo modes.
#include "debuginfo/source/source_reader.h"

#include <map>
#include <string>
#include <vector>

#include "core/console/console_output.h"
#include "core/console/text_screen.h"
#include "core/runtime/coroutine.h"
#include "core/host/host_files.h"
#include "core/runtime/startup_options.h"
#include "core/runtime/code_view_state.h"
#include "core/runtime/string_helpers.h"
#include "debuginfo/source/source_encoding.h"
#include "debuginfo/source/source_file_search.h"
#include "debuginfo/source/source_line_cache.h"
#include "debuginfo/source/source_reader_seams.h"

i16 SourceEchoMode = SourceEchoCodeView;
i32 SourceFileHandle = -1;
u32 SourceReaderLine = 1;
u32 SourceLastLine = 0xFFFFFFFF;
u32 SourceLineCount = 0;
i16 SourceFileMissing = 0;
char SourceLineText[kSourceTextSize];
u32 SourceLineTextLength = 0;

namespace {
constexpr u32 kReadBufferSize = 4096;
constexpr u32 kIndexStep = 20;  // one offset per 20 lines
constexpr u8 kCtrlZ = 0x1A;

u8 ReadBuffer[kReadBufferSize];
u32 ReadPos = 0;
u32 ReadCount = 0;
u32 ReadBase = 0;  // file offset of ReadBuffer[0]
bool AtEnd = false;
char LastName[256];
// What the reader learnt of each file: the offset of every 20th line (slot
// k: line 20 (k + 1)), 0 where not yet known, so that a file reached again
// jumps close to its line at once; and its encoding once looked at.
struct FileFacts {
  std::vector<u32> lineOffsets;
  i8 utf8 = -1;  // -1 not yet known
};
std::map<std::string, FileFacts> KnownFiles;
std::vector<u32>* CurrentIndex = nullptr;
bool CurrentFileUtf8 = false;
u32 IndexLength = 0;  // lines the module's table covers (20 x its count)

void RestartReader(u32 offset, u32 line) {
  ReadPos = ReadCount = 0;
  ReadBase = offset;
  AtEnd = false;
  SourceReaderLine = line;
  if (SourceFileHandle >= 0) SeekFile(SourceFileHandle, static_cast<i32>(offset), SeekBegin);
}

u32 ReaderOffset() { return ReadBase + ReadPos; }

// One line's bytes as the file holds them (the rest of a line longer than
// this is read and dropped), and a UTF-8 line converted: room for the bytes
// of more than 1023 shown characters.
constexpr u32 kRawLineSize = 4 * kSourceTextSize;
char RawLine[kRawLineSize];
char ConvertedLine[kRawLineSize];

// Whether the byte just read ends a line: LF, CR LF and a lone CR each
// end one (GCC counts a lone CR as a line end too), the LF behind a CR
// taken along with it.
bool EndsLine(u8 c) {
  if (c == '\n') return true;
  if (c != '\r') return false;
  if (ReadSourceByte() != '\n' && !AtEnd) --ReadPos;  // the next line's first byte, read again
  return true;
}

// Reads one line's text (converted when the file is UTF-8, tabs expanded,
// at most 1023 characters kept) into out; false at the file's end before
// any character.
bool ReadLine(char* out, u32* length) {
  u32 raw = 0;
  bool any = false;
  for (;;) {
    const u8 c = ReadSourceByte();
    if (c == kCtrlZ) break;
    any = true;
    if (EndsLine(c)) break;
    if (raw < kRawLineSize) RawLine[raw++] = static_cast<char>(c);
  }
  const char* text = RawLine;
  if (CurrentFileUtf8) {
    raw = ConvertUtf8SourceLine(RawLine, raw, ConvertedLine, sizeof ConvertedLine);
    text = ConvertedLine;
  }
  const u32 tab = TabWidth > 0 ? static_cast<u32>(TabWidth) : 8;
  u32 n = 0;
  u32 column = 0;
  for (u32 i = 0; i < raw && n < kSourceTextSize - 1; ++i) {
    if (text[i] == '\t') {
      do {
        if (n < kSourceTextSize - 1) out[n++] = ' ';
        ++column;
      } while (column % tab != 0);
      continue;
    }
    if (IsLeadByte(static_cast<u8>(text[i])) && i + 1 < raw && static_cast<u8>(text[i + 1]) >= 0x40) {
      if (n + 2 > kSourceTextSize - 1) break;  // never half a character
      out[n++] = text[i++];
      ++column;
    }
    out[n++] = text[i];
    ++column;
  }
  out[n] = 0;
  *length = n;
  return any || n > 0;
}

// Skips one line; false when the file ends before the line has a byte.
bool SkipLine() {
  bool any = false;
  for (;;) {
    const u8 c = ReadSourceByte();
    if (c == kCtrlZ) return any;
    any = true;
    if (EndsLine(c)) return true;
  }
}

void NoteIndex() {
  if (CurrentIndex == nullptr || SourceReaderLine % kIndexStep != 0) return;
  const u32 slot = SourceReaderLine / kIndexStep - 1;
  if (slot >= CurrentIndex->size()) CurrentIndex->resize(slot + 1, 0);
  (*CurrentIndex)[slot] = ReaderOffset();
}

// Moves the reader to the start of line (1-based); false when the file
// ends first.
bool SeekLine(u32 line) {
  if (SourceReaderLine != line && CurrentIndex != nullptr) {
    u32 slot = line / kIndexStep;
    // Slot k - 1 holds line 20k; use the nearest one at or below the line.
    while (slot > 0 && (slot > CurrentIndex->size() || (*CurrentIndex)[slot - 1] == 0)) --slot;
    const u32 indexLine = slot == 0 ? 1 : slot * kIndexStep;
    if (SourceReaderLine > line || indexLine > SourceReaderLine)
      RestartReader(slot == 0 ? 0 : (*CurrentIndex)[slot - 1], indexLine);
  }
  while (SourceReaderLine < line) {
    if (!SkipLine()) {
      SourceLastLine = SourceLineCount = SourceReaderLine - 1;
      return false;
    }
    ++SourceReaderLine;
    NoteIndex();
  }
  return true;
}

void PrintPrefix(const char* file, u32 line) {
  if (SourceEchoMode == SourceEchoPrefixed) {
    if (InsideInterpreter) ConPutChar(0xFF);
    ConPutString(file);
    ConPutChar(':');
    PrintLineNumber(line, 3);
    ConPutChar(':');
  } else if (CodeViewShowsSource) {
    PrintLineNumber(line, 3);
    const i16 saved = TextAttribute;
    TextAttribute = 3;
    ConPutChar('|');
    TextAttribute = saved;
  }
}

// The code view marks the row after the last line also when the front end
// has it redrawn (a new size or font), outside the interpreter.
bool MarksEnd() { return InsideInterpreter || SourceEchoMode == SourceEchoCodeView; }

void PrintText(const char* text, u32 length, bool atEnd) {
  const u32 from = SourceEchoMode == SourceEchoCodeView ? SourceViewColumnOffset : 0;
  if (length > from) ConPutStringFrom(text, from);
  if (MarksEnd() && atEnd) {
    ConPutChar(0xFF);
    ConPutString("[EOF]");
  }
  if (MarksEnd()) ConPutChar(0xFE);
}

// Lines of the file the code view shows are kept for its one-line scrolls.
void CacheLine(const char* file, u32 line, const char* text, u32 length) {
  if (SourceEchoMode != SourceEchoCodeView || !CodeViewShowsSource) return;
  if (StrCompareNoCase(file, CodeViewSourceFile()) != 0) return;
  AddCachedSourceLine(line, text, length);
}

// Whether the open file, read from its start up to its end or a Ctrl-Z,
// is UTF-8 beyond ASCII; the reader is then rewound by the caller.
bool ReadsAsUtf8() {
  RestartReader(0, 1);
  Utf8Scan scan;
  for (;;) {
    const i32 got = ReadFileBytes(SourceFileHandle, ReadBuffer, kReadBufferSize);
    if (got <= 0) break;
    u32 count = static_cast<u32>(got);
    for (u32 i = 0; i < count; ++i)
      if (ReadBuffer[i] == kCtrlZ) {
        count = i;
        break;
      }
    ScanUtf8Bytes(&scan, ReadBuffer, count);
    if (scan.broken || count < static_cast<u32>(got)) break;
  }
  return ScannedUtf8Text(scan);
}

// Opens the named file when it is not the one open; false for a file
// that is missing (it then reads as empty lines).
void OpenNamed(const char* file) {
  StrCopyBounded(LastName, sizeof LastName, file);
  IndexLength = SourceModuleIndexLength(file);
  SourceLastLine = 0xFFFFFFFF;
  CloseSourceFiles();
  std::string key = file;
  for (char& c : key) c = UpperAscii(c);
  FileFacts& facts = KnownFiles[key];
  CurrentIndex = &facts.lineOffsets;
  CurrentFileUtf8 = false;
  SourceFileHandle = OpenSourceFile(file);
  SourceFileMissing = SourceFileHandle < 0 ? 1 : 0;
  if (SourceFileMissing) {
    IndexLength += 9;
    return;
  }
  if (facts.utf8 < 0) facts.utf8 = ReadsAsUtf8() ? 1 : 0;
  CurrentFileUtf8 = facts.utf8 == 1;
  RestartReader(0, 1);
  if (SourceEchoMode == SourceEchoCodeView || SourceEchoMode == SourceEchoCopyAny) ForgetSourceCache();
}
}  // namespace

u8 ReadSourceByte() {
  if (AtEnd || SourceFileHandle < 0) {
    AtEnd = true;
    return kCtrlZ;
  }
  if (ReadPos >= ReadCount) {
    ReadBase += ReadCount;
    ReadPos = 0;
    const i32 got = ReadFileBytes(SourceFileHandle, ReadBuffer, kReadBufferSize);
    ReadCount = got > 0 ? static_cast<u32>(got) : 0;
    if (ReadCount == 0) {
      AtEnd = true;
      return kCtrlZ;
    }
  }
  const u8 c = ReadBuffer[ReadPos++];
  if (c == kCtrlZ) AtEnd = true;
  return c;
}

void CloseSourceFiles() {
  if (SourceFileHandle >= 0) CloseFile(SourceFileHandle);
  SourceFileHandle = -1;
  ReadPos = ReadCount = 0;
}

void ForgetSourceFileFacts() {
  CloseSourceFiles();
  LastName[0] = 0;
  KnownFiles.clear();
  CurrentIndex = nullptr;
  CurrentFileUtf8 = false;
  SourceFileMissing = 0;
  ClearSourceLineCache();
}

void ResetSourceReader() {
  ForgetSourceFileFacts();
  ForgetSourceFileCache();
}

void PrintLineNumber(u32 line, u8 attribute) {
  const i16 saved = TextAttribute;
  TextAttribute = attribute;
  ConPutChar(static_cast<u8>('0' + line / 1000 % 10));
  ConPutChar(static_cast<u8>('0' + line / 100 % 10));
  ConPutChar(static_cast<u8>('0' + line / 10 % 10));
  ConPutChar(static_cast<u8>('0' + line % 10));
  TextAttribute = saved;
}

int ShowSourceLine(const char* file, u32 line) {
  if (file == nullptr || *file == 0 || line == 0) return 0;
  if (StrCompareNoCase(file, LastName) != 0 || (SourceFileHandle < 0 && !SourceFileMissing)) OpenNamed(file);
  const bool copy = SourceEchoMode == SourceEchoCopy || SourceEchoMode == SourceEchoCopyAny;
  if (SourceFileMissing) {
    if (SourceEchoMode == SourceEchoCopy) return 0;
    if (line > IndexLength) {
      SourceLastLine = IndexLength;
      return 0;
    }
    SourceLineText[0] = 0;
    SourceLineTextLength = 0;
    if (copy) return 1;
    PrintPrefix(file, line);
    PrintText("", 0, false);
    CacheLine(file, line, "", 0);
    return 1;
  }
  char text[kSourceTextSize];
  u32 length = 0;
  bool found = SourceLastLine == 0xFFFFFFFF || line <= SourceLastLine;
  if (found) found = SeekLine(line);  // sets the last line when the file ends first
  if (found && !ReadLine(text, &length)) {
    SourceLastLine = SourceLineCount = line - 1;
    found = false;
  }
  if (!found) {
    // The row after the last line says so in the code view.
    if (!copy && line == SourceLastLine + 1 && MarksEnd()) {
      PrintPrefix(file, line);
      PrintText("", 0, true);
    }
    return 0;
  }
  ++SourceReaderLine;
  NoteIndex();
  if (copy) {
    StrCopyBounded(SourceLineText, kSourceTextSize, text);
    SourceLineTextLength = length;
    return 1;
  }
  PrintPrefix(file, line);
  PrintText(text, length, false);
  CacheLine(file, line, text, length);
  return 1;
}
