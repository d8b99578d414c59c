// The project file "kstdruvo.kpj": its sections, the layout lines and the
// settings they hold, read from and rewritten into the file's text. Text is
// code page 932 with CR LF line ends and a final Ctrl-Z. No window code: the
// frame applies what is read and hands in what is to be written.
#pragma once
#include <optional>
#include <string>

#include "frontend/app/window_layout.h"

enum ProjectSection : int {
  SectionSys = 0,
  SectionUser1 = 1,
  SectionUser2 = 2,
  SectionUser3 = 3,
  SectionBreak = 4,
  SectionOption = 5,
  SectionDirectory = 6,
  SectionProject = 7,
  SectionTrace = 8,
  SectionEnd = 9,
  ProjectSectionCount = 10,
};

// Keys of the layout lines: 0-15 the layout records, then these.
enum : int { KeyToolBar = 25, KeyStatusBar = 26, KeyResizeStatus = 27, KeyOptWinStatus = 28 };

constexpr const char* ProjectFileName = "kstdruvo.kpj";
constexpr const char* CurrentDirectoryMark = "@Current";

class ProjectFile {
 public:
  enum class Status {
    Done,           // the section was read or written
    CantOpen,       // the file could not be opened or read
    NoSection,      // the section's marker is absent (nothing read)
    EndedInside,    // the text ended inside a layout section's lines
    CantWrite,      // no "%END" to insert before, or the write failed
  };
  // Where a section's marker and body lie in the text.
  struct Bounds {
    size_t marker;     // start of the marker line
    size_t bodyStart;  // after the marker line's end
    size_t bodyEnd;    // start of the next marker line, or the text's end
  };

  ProjectFile();

  // ---- the file ----------------------------------------------------------
  // Reads section n of the file at path (n's low byte is the index).
  Status ReadSection(const std::string& path, int n);
  // Rewrites section n of the file at path: the rest of the file stays as
  // it was; the new text replaces the old one in one rename.
  Status WriteSection(const std::string& path, int n);

  // ---- the text (for tests and for the two above) --------------------------
  // Section n's marker at the start of a line, and where its body ends: at
  // the next marker line, whatever its index.
  static std::optional<Bounds> FindSection(const std::string& text, int n);
  // Reads section n out of text.
  Status ReadSectionText(const std::string& text, int n);
  // The text with section n rewritten (trailing Ctrl-Z dropped, one added),
  // or nothing when the section is absent and there is no "%END".
  std::optional<std::string> RewriteSectionText(const std::string& text, int n) const;
  // Section n's body as this object would write it.
  std::string SectionBody(int n) const;

  // ---- layout lines --------------------------------------------------------
  // One layout line's value for key index (0-15, 25-28), after the key.
  void ParseLayoutLine(int index, const char* text);
  // One layout line as written, CR LF included.
  std::string FormatLayoutLine(int index) const;
  // "[a,b,...]" (at most 9 numbers) or one number, after one optional ','.
  // Returns the count, -1 when a number has no digits, -2 for ten numbers;
  // on success *cursor moves past what was read.
  static int ParseLayoutValues(i32* values, const char** cursor);
  // Digits below radix (letters above 10); *error set when there is none.
  static i32 ParseLayoutNumber(const char** cursor, int radix, bool* error);
  // The key text of index (0-15, 25-28), "" for others.
  static const char* LayoutKey(int index);

  // ---- what the file holds -------------------------------------------------
  ProjectSettings settings;
  // "%OPT": the body as read (with a CR LF), written back unchanged; the
  // body without its last line end for the core's start-up options.
  std::string optionSectionText;
  std::optional<std::string> optionTextRead;
  // "%DIR": the work directory; workDirectoryCurrent when the file said
  // "@Current" (or nothing), which resolves to currentDirectory.
  std::string workDirectory;
  bool workDirectoryCurrent = false;
  std::string currentDirectory;
  // "%PRJ": kept as it was read.
  std::string projectSectionText;
  // "%BRK": the text read (for the core's break list) and the text to write.
  std::optional<std::string> breakListRead;
  std::string breakListToWrite;
  // The file's key indexes that the last layout read stored (1 << index for
  // 0-15), so a re-layout can tell which windows the section names.
  u32 layoutKeysRead = 0;

 private:
  Status ReadLayoutLines(const std::string& text, size_t bodyStart, int n);
};

// The whole file as bytes; false when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::string* text);
// Writes text to a temporary file beside path, flushes it to the disk and
// renames it over path; on failure the old file stays.
bool ReplaceFileAtomically(const std::string& path, const std::string& text);
