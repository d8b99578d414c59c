// The project file: finding sections, reading and writing layout lines, and
// rewriting one section of the file in place of the whole file.
#include "frontend/app/project_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/host/host_files.h"
#include "core/host/replacement_file.h"

namespace {
// End-of-text mark. The functions below drop a run of these at the end before they search, and a
// rewrite adds exactly one back.
constexpr char CtrlZ = 0x1A;

// Section numbers index this table directly, so its order must stay that of enum ProjectSection.
const char* const SectionMarkers[ProjectSectionCount] = {
    "%SYS", "%USR1", "%USR2", "%USR3", "%BRK", "%OPT", "%DIR", "%PRJ", "%TRC", "%END",
};

// Ties a key's text to its index. Indexes 0 to 15 are also positions in settings.layouts; the
// Key... constants stand for lines with formats of their own.
struct KeyEntry {
  int index;
  const char* key;
};
// The layout-line keys in the order lines are matched against them.
const KeyEntry LayoutKeys[] = {
    {0, "Watch Window"},      {1, "Memory Window"},   {2, "Register Window"},  {3, "Stack Window"},
    {4, "Local Window"},      {5, "Back Trace Window"}, {6, "Break Window"},   {7, "Memo Window"},
    {8, "History Window"},    {9, "Inspect Window"},  {10, "I/O Window"},      {11, "Command Window"},
    {12, "Code Window"},      {13, "Code1 Window"},   {14, "Frame Window"},    {15, "Client Window"},
    {KeyToolBar, "Tool Bar"}, {KeyStatusBar, "Status Bar"}, {KeyResizeStatus, "ReSize Status"},
    {KeyOptWinStatus, "OptWin Status"},
};
// Indexes below this are layout records. It bounds settings.layouts here and the bits used in
// layoutKeysRead.
constexpr int RecordKeyCount = 16;

// pos must not exceed text.size(): the subtraction is unsigned and would wrap to a huge length.
bool StartsWith(const std::string& text, size_t pos, const char* prefix) {
  size_t n = std::strlen(prefix);
  return text.size() - pos >= n && text.compare(pos, n, prefix) == 0;
}

bool IsWordByte(unsigned char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }

// A marker line: the marker at the start of a line and no word character
// right behind it.
bool IsMarkerAt(const std::string& text, size_t pos, int n) {
  if (pos > 0 && text[pos - 1] != '\n' && text[pos - 1] != '\r') return false;
  if (!StartsWith(text, pos, SectionMarkers[n])) return false;
  size_t end = pos + std::strlen(SectionMarkers[n]);
  // "%USR1" before a line end, a blank or the end of the text is a marker; "%USR10" is not,
  // because '0' is a word byte.
  return end >= text.size() || !IsWordByte(static_cast<unsigned char>(text[end]));
}

bool IsAnyMarkerAt(const std::string& text, size_t pos) {
  if (pos >= text.size() || text[pos] != '%') return false;
  for (int n = 0; n < ProjectSectionCount; ++n)
    if (IsMarkerAt(text, pos, n)) return true;
  return false;
}

// Only '\n' starts a new line here. The result is beyond pos while pos is inside the text, and is
// text.size() after the last line, which is what ends the scanning loops.
size_t NextLineStart(const std::string& text, size_t pos) {
  size_t nl = text.find('\n', pos);
  return nl == std::string::npos ? text.size() : nl + 1;
}

// The line at pos without its line end.
std::string LineAt(const std::string& text, size_t pos) {
  size_t end = pos;
  while (end < text.size() && text[end] != '\n' && text[end] != '\r') ++end;
  return text.substr(pos, end - pos);
}

// The text as a rewrite sees it: trailing Ctrl-Z dropped. A Ctrl-Z inside
// the text hides nothing: what the reader skipped there, the rewrite would
// find and replace.
std::string DropTrailingCtrlZ(const std::string& text) {
  size_t end = text.size();
  while (end > 0 && text[end - 1] == CtrlZ) --end;
  return text.substr(0, end);
}

// Takes off one line end at most, so "a\r\n\r\n" becomes "a\r\n" and blank lines inside the
// section survive.
std::string DropLineEnd(std::string s) {
  if (!s.empty() && s.back() == '\n') s.pop_back();
  if (!s.empty() && s.back() == '\r') s.pop_back();
  return s;
}
}  // namespace

ProjectFile::ProjectFile() { ResetProjectSettings(settings); }

// Searched by index rather than subscripted, because the indexes jump from 15 to 25.
const char* ProjectFile::LayoutKey(int index) {
  for (const KeyEntry& k : LayoutKeys)
    if (k.index == index) return k.key;
  return "";
}

// ---- sections ----------------------------------------------------------------

std::optional<ProjectFile::Bounds> ProjectFile::FindSection(const std::string& text, int n) {
  if (n < 0 || n >= ProjectSectionCount) return std::nullopt;
  // The first matching marker wins; a later duplicate of the section is not looked at.
  for (size_t pos = 0; pos < text.size(); pos = NextLineStart(text, pos)) {
    if (!IsMarkerAt(text, pos, n)) continue;
    Bounds b;
    b.marker = pos;
    b.bodyStart = NextLineStart(text, pos);
    // Holds when no further marker follows. If one follows at once, bodyEnd equals bodyStart and
    // the body is empty.
    b.bodyEnd = text.size();
    for (size_t p = b.bodyStart; p < text.size(); p = NextLineStart(text, p)) {
      if (IsAnyMarkerAt(text, p)) {
        b.bodyEnd = p;
        break;
      }
    }
    return b;
  }
  return std::nullopt;
}

ProjectFile::Status ProjectFile::ReadSection(const std::string& path, int n) {
  std::string text;
  if (!ReadWholeFile(path, &text)) return Status::CantOpen;
  return ReadSectionText(text, n);
}

ProjectFile::Status ProjectFile::ReadSectionText(const std::string& fileText, int n) {
  // Only the low byte counts, so 0x104 reads section 4. FindSection still turns away 10 to 255.
  int index = n & 0xFF;
  std::string text = DropTrailingCtrlZ(fileText);
  std::optional<Bounds> b = FindSection(text, index);
  if (!b) return Status::NoSection;
  std::string body = text.substr(b->bodyStart, b->bodyEnd - b->bodyStart);
  switch (index) {
    case SectionBreak:
      // Set even for an empty body, so a section that was read but empty differs from one never
      // read.
      breakListRead = body;
      return Status::Done;
    case SectionOption: {
      std::string options = DropLineEnd(body);
      // An empty section leaves the options from an earlier read in place.
      if (options.empty()) return Status::Done;
      optionTextRead = options;
      // Exactly one line end goes back on, so the marker that follows in a rewrite starts its own
      // line. A body "A\r\n" gives optionTextRead "A" and optionSectionText "A\r\n".
      optionSectionText = options + "\r\n";
      return Status::Done;
    }
    case SectionDirectory: {
      // Only the first line counts; an empty body gives an empty line and so means the current
      // directory.
      std::string line = LineAt(body, 0);
      if (line.empty() || line == CurrentDirectoryMark) {
        workDirectoryCurrent = true;
        // Copied at this moment, so currentDirectory has to be set before the section is read.
        workDirectory = currentDirectory;
      } else {
        workDirectoryCurrent = false;
        workDirectory = line;
      }
      return Status::Done;
    }
    case SectionProject:
      if (!body.empty()) projectSectionText = body;
      return Status::Done;
    case SectionEnd:
      return Status::Done;
    default:
      return ReadLayoutLines(text, b->bodyStart, index);
  }
}

// Gets the whole text and finds the section's end itself, which lets it tell a following '%' line
// from a text that just stops. Lines are applied as they are met, so those before an EndedInside
// result stay in settings.
ProjectFile::Status ProjectFile::ReadLayoutLines(const std::string& text, size_t bodyStart, int index) {
  layoutKeysRead = 0;
  for (size_t pos = bodyStart; pos < text.size(); pos = NextLineStart(text, pos)) {
    // Any line starting with '%' ends the section, even one that is no known marker.
    if (text[pos] == '%') return Status::Done;
    std::string line = LineAt(text, pos);
    if (line.find(CtrlZ) != std::string::npos) return Status::EndedInside;  // the old end of the file
    for (const KeyEntry& k : LayoutKeys) {
      // Outside "%SYS" only the record keys are accepted. Leaving the loop here relies on
      // LayoutKeys listing all record keys before the others.
      if (k.index >= RecordKeyCount && index != SectionSys) break;
      if (line.compare(0, std::strlen(k.key), k.key) != 0) continue;
      ParseLayoutLine(k.index, line.c_str() + std::strlen(k.key));
      // The bit says that the section names this key, however many of its values could be parsed.
      // "Register Window" has index 2 and sets bit value 4.
      if (k.index < RecordKeyCount) layoutKeysRead |= 1u << k.index;
      break;
    }
  }
  return Status::EndedInside;
}

std::string ProjectFile::SectionBody(int n) const {
  std::string body;
  switch (n) {
    case SectionSys:
    case SectionUser1:
    case SectionUser2:
    case SectionUser3:
      // Records go out in index order, and the four extra lines only in "%SYS", the one section
      // where ReadLayoutLines accepts them.
      for (int i = 0; i < RecordKeyCount; ++i) body += FormatLayoutLine(i);
      if (n == SectionSys)
        for (int i : {KeyToolBar, KeyStatusBar, KeyResizeStatus, KeyOptWinStatus}) body += FormatLayoutLine(i);
      break;
    case SectionBreak:
      body = breakListToWrite;
      break;
    case SectionOption:
      body = optionSectionText;
      break;
    case SectionDirectory:
      // The flag takes precedence over a stored path. With neither, the body is empty, which reads
      // back as the current directory.
      if (workDirectoryCurrent)
        body = std::string(CurrentDirectoryMark) + "\r\n";
      else if (!workDirectory.empty())
        body = workDirectory + "\r\n";
      break;
    case SectionProject:
      body = projectSectionText;
      break;
    default:
      break;
  }
  return body;
}

std::optional<std::string> ProjectFile::RewriteSectionText(const std::string& fileText, int n) const {
  if (n < 0 || n >= ProjectSectionCount) return std::nullopt;
  std::string text = fileText;
  while (!text.empty() && text.back() == CtrlZ) text.pop_back();
  size_t cutStart, cutEnd;
  if (std::optional<Bounds> b = FindSection(text, n)) {
    // The old marker line is replaced together with the body, since a fresh marker is written
    // below.
    cutStart = b->marker;
    cutEnd = b->bodyEnd;
  } else if (std::optional<Bounds> end = FindSection(text, SectionEnd)) {
    // An absent section is inserted at "%END" with nothing cut. In "%SYS\r\nA\r\n%END\r\n" both
    // offsets are 9.
    cutStart = cutEnd = end->marker;
  } else {
    return std::nullopt;
  }
  std::string out = text.substr(0, cutStart);
  out += SectionMarkers[n];
  out += "\r\n";
  out += SectionBody(n);
  out += text.substr(cutEnd);
  out += CtrlZ;
  return out;
}

ProjectFile::Status ProjectFile::WriteSection(const std::string& path, int n) {
  std::string text;
  // The file must already exist and be readable; its other sections are carried over from this
  // text.
  if (!ReadWholeFile(path, &text)) return Status::CantWrite;
  std::optional<std::string> rewritten = RewriteSectionText(text, n);
  if (!rewritten || !ReplaceFileAtomically(path, *rewritten)) return Status::CantWrite;
  return Status::Done;
}

// ---- layout lines --------------------------------------------------------------

i32 ProjectFile::ParseLayoutNumber(const char** cursor, int radix, bool* error) {
  const char* p = *cursor;
  // Unsigned, so that overflow wraps in a defined way: "4294967295" comes back as -1.
  u32 value = 0;
  bool any = false;
  for (;; ++p) {
    int digit;
    char c = *p;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (c >= 'a' && c <= 'z')
      digit = c - 'a' + 10;
    else if (c >= 'A' && c <= 'Z')
      digit = c - 'A' + 10;
    else
      break;
    // A digit too large for the radix ends the number, as any other character does: "12a" in radix
    // 10 gives 12 and leaves the cursor on 'a'.
    if (digit >= radix) break;
    value = value * static_cast<u32>(radix) + static_cast<u32>(digit);  // wraps like the 32-bit original
    any = true;
  }
  // The flag is only ever raised, so the caller must set it to false first.
  if (!any) *error = true;
  *cursor = p;
  return static_cast<i32>(value);
}

namespace {
// An optionally negative decimal number; false (cursor kept) without digits.
bool ParseSignedNumber(const char** cursor, i32* value) {
  const char* p = *cursor;
  bool negative = *p == '-';
  if (negative) ++p;
  bool error = false;
  // The negation below is done unsigned, so "-2147483648" keeps its value without signed overflow.
  // A lone '-' counts as having no digits.
  i32 v = ProjectFile::ParseLayoutNumber(&p, 10, &error);
  if (error) return false;
  *value = negative ? static_cast<i32>(0u - static_cast<u32>(v)) : v;
  *cursor = p;
  return true;
}
}  // namespace

int ProjectFile::ParseLayoutValues(i32* values, const char** cursor) {
  const char* p = *cursor;
  // Skipping one comma lets the caller read group after group with the same cursor: from
  // ",[1,2,3],0" the first call returns 3 and the next returns 1.
  if (*p == ',') ++p;
  if (*p != '[') {
    if (!ParseSignedNumber(&p, &values[0])) return -1;
    *cursor = p;
    return 1;
  }
  ++p;
  int count = 0;
  for (;;) {
    // Tested before each number, so "[]" gives 0 and a comma just before ']' is accepted.
    if (*p == ']') {
      *cursor = p + 1;
      return count;
    }
    i32 v;
    // The terminating zero is no digit, so an unclosed bracket ends here. On failure the cursor
    // stays put, but values may already be partly filled.
    if (!ParseSignedNumber(&p, &v)) return -1;
    // Checked before storing, so the tenth number is never written to the nine-element array.
    if (count == 9) return -2;
    values[count++] = v;
    if (*p == ',') ++p;
  }
}

// Values are stored group by group. A group with the wrong count stops the line there: earlier
// fields are already changed, later ones keep what they had.
void ProjectFile::ParseLayoutLine(int index, const char* text) {
  const char* c = text;
  if (*c == '=') ++c;
  i32 v[9];
  if (index >= 0 && index < RecordKeyCount) {
    WindowLayoutRecord& r = settings.layouts[index];
    if (ParseLayoutValues(v, &c) != 4) return;
    r.left = v[0];
    r.top = v[1];
    r.right = v[2];
    r.bottom = v[3];
    if (ParseLayoutValues(v, &c) != 1) return;
    // Single-byte fields keep the low byte of the number, so 257 is stored as 1.
    r.state = static_cast<u8>(v[0]);
    if (ParseLayoutValues(v, &c) != 1) return;
    r.zRank = static_cast<u8>(v[0]);
    if (ParseLayoutValues(v, &c) != 3) return;
    r.background = static_cast<u32>(v[0]);
    r.text = static_cast<u32>(v[1]);
    r.lineNumber = static_cast<u32>(v[2]);
    if (ParseLayoutValues(v, &c) != 1) return;
    r.flag = static_cast<u8>(v[0]);
    if (ParseLayoutValues(v, &c) != 9) return;
    r.fontHeight = v[0];
    r.fontWidth = v[1];
    r.fontWeight = v[2];
    r.italic = static_cast<u8>(v[3]);
    r.outPrecision = static_cast<u8>(v[4]);
    r.clipPrecision = static_cast<u8>(v[5]);
    r.quality = static_cast<u8>(v[6]);
    r.pitchAndFamily = static_cast<u8>(v[7]);
    r.charSet = static_cast<u8>(v[8]);
    // The face name is the unbracketed rest of the line and may itself contain commas.
    if (*c != ',') return;
    ++c;
    int n = 0;
    while (n < FaceNameSize - 1 && c[n] && c[n] != '\r' && c[n] != '\n') ++n;
    // n is at most FaceNameSize - 1, which leaves room for the terminating zero.
    std::memcpy(r.faceName, c, n);
    r.faceName[n] = 0;
    return;
  }
  switch (index) {
    case KeyToolBar: {
      if (ParseLayoutValues(v, &c) != 1) return;
      settings.toolBarBits = static_cast<u8>(v[0]);
      // "=3,10,11" gives bits 3 and buttons 10 and 11. The loop stops one short of the array's
      // size so that the end mark fits.
      int n = 0;
      while (n < ToolBarButtonListSize - 1 && ParseLayoutValues(v, &c) == 1) settings.toolBarButtons[n++] = v[0];
      settings.toolBarButtons[n] = ToolBarListEnd;
      return;
    }
    case KeyStatusBar:
      if (ParseLayoutValues(v, &c) == 1) settings.statusBarShown = static_cast<u8>(v[0]);
      return;
    case KeyResizeStatus:
      if (ParseLayoutValues(v, &c) != 2) return;
      settings.resizeWindows = static_cast<u16>(v[0]);
      settings.savedPressHints = static_cast<u16>(v[1]);
      return;
    case KeyOptWinStatus: {
      int n = ParseLayoutValues(v, &c);
      // Two forms are accepted: seven numbers, or five without the two I/O window values.
      if (n != 7 && n != 5) return;
      settings.registerViewFlags = static_cast<u16>(v[0]);
      settings.backtraceViewFlags = static_cast<u16>(v[1]);
      settings.stackViewFlags = static_cast<u16>(v[2]);
      settings.localViewFlags = static_cast<u16>(v[3]);
      settings.savedDecimalRadix = static_cast<u16>(v[4]);
      if (n == 7) {
        settings.ioWindowState = static_cast<u16>(v[5]);
        settings.ioSplitterPos = static_cast<u16>(v[6]);
      } else {
        // The five-number form resets the I/O window as a whole, replacing even a record that an
        // earlier line of the section has set.
        settings.layouts[KindIo] = DefaultIoLayoutRecord();
        settings.ioWindowState = 1;
        settings.ioSplitterPos = 100;
      }
      return;
    }
    default:
      return;
  }
}

std::string ProjectFile::FormatLayoutLine(int index) const {
  char line[512];
  const char* key = LayoutKey(index);
  if (index >= 0 && index < RecordKeyCount) {
    const WindowLayoutRecord& r = settings.layouts[index];
    char face[FaceNameSize];
    // Copied and terminated here, so a record whose name fills the array cannot make the
    // formatting run past it.
    std::memcpy(face, r.faceName, FaceNameSize);
    face[FaceNameSize - 1] = 0;
    // Groups and their counts must match ParseLayoutLine. Where long has 64 bits, a colour
    // 0xFF000000 is written as 4278190080, and the wrapping parser restores the same bits.
    std::snprintf(line, sizeof line, "%s=[%d,%d,%d,%d],%d,%d,[%ld,%ld,%ld],%d,[%d,%d,%d,%d,%d,%d,%d,%d,%d],%s\r\n", key,
                  r.left, r.top, r.right, r.bottom, r.state, r.zRank, static_cast<long>(r.background),
                  static_cast<long>(r.text), static_cast<long>(r.lineNumber), r.flag, r.fontHeight, r.fontWidth,
                  r.fontWeight, r.italic, r.outPrecision, r.clipPrecision, r.quality, r.pitchAndFamily, r.charSet,
                  face);
    return line;
  }
  const ProjectSettings& s = settings;
  switch (index) {
    case KeyToolBar: {
      std::snprintf(line, sizeof line, "%s=%d", key, s.toolBarBits);
      std::string out = line;
      // Ends at the end mark or at the array's size, whichever comes first. Each button is added
      // to the string separately, so the list is not bound by the line buffer.
      for (int i = 0; i < ToolBarButtonListSize && s.toolBarButtons[i] != ToolBarListEnd; ++i) {
        std::snprintf(line, sizeof line, ",%d", s.toolBarButtons[i]);
        out += line;
      }
      return out + "\r\n";
    }
    case KeyStatusBar:
      std::snprintf(line, sizeof line, "%s=%d\r\n", key, s.statusBarShown);
      return line;
    case KeyResizeStatus:
      std::snprintf(line, sizeof line, "%s=[%d,%d]\r\n", key, s.resizeWindows, s.savedPressHints);
      return line;
    case KeyOptWinStatus:
      // The seven-number form is the only one written; the shorter one is just read.
      std::snprintf(line, sizeof line, "%s=[%d,%d,%d,%d,%d,%d,%d]\r\n", key, s.registerViewFlags, s.backtraceViewFlags,
                    s.stackViewFlags, s.localViewFlags, s.savedDecimalRadix, s.ioWindowState, s.ioSplitterPos);
      return line;
    default:
      return "";
  }
}

// ---- files ---------------------------------------------------------------------

bool ReadWholeFile(const std::string& path, std::string* text) {
  // only a regular file, and an open that never waits (a FIFO)
  const int fd = OpenExistingFile(path.c_str(), FileRead);
  if (fd < 0) return false;
  // Cleared once the file is open: a failed open leaves the caller's text alone, while a failed
  // read leaves a part of the file in it.
  text->clear();
  char buffer[65536];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    // A signal interrupted the read before any data came, so it is tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    text->append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return true;
}

bool ReplaceFileAtomically(const std::string& path, const std::string& text) {
  // a name of the program's temporary files, so that a later start removes
  // what a killed session left
  ReplacementFile file;
  // the file of any letter case that a read found is the one replaced
  if (!CreateReplacementFile(&file, path.c_str())) return false;
  size_t done = 0;
  while (done < text.size()) {
    // At most 1 MiB a call, which fits the 32-bit count and result: 2500000 bytes go out as
    // 1048576, 1048576 and 402848.
    const u32 part = static_cast<u32>(std::min<size_t>(text.size() - done, 1u << 20));
    // A short write counts as a failure; the replacement is then discarded and never committed
    // over the file.
    if (WriteFileBytes(file.handle, text.data() + done, part) != static_cast<i32>(part)) {
      DiscardReplacementFile(&file);
      return false;
    }
    done += part;
  }
  return CommitReplacementFile(&file);
}
