// Splits one line typed at the line assembler's prompt into what it asks for.
#include "core/v850/assembly_line_scan.h"

#include <cctype>
#include <cstring>

namespace {

// Sorts one console line into a kind, working in place on the caller's buffer. ScanAssemblyLine
// tests for an end line on the raw text, has CutAssemblyComment shorten the buffer, then tries
// label, assignment and keyword forms in a fixed order. The result points into that same buffer,
// so it stays valid only while the buffer is kept and unchanged.
bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= 0x20 && c != '\0'; }

const char* SkipBlanks(const char* p) {
  while (IsBlankOrControl(*p)) ++p;
  return p;
}

bool StartsComment(const char* p) {
  return (p[0] == '-' && p[1] == '-') || p[0] == '#' || p[0] == ';' || p[0] == '*' ||
         (p[0] == '/' && p[1] == '/');
}

// A keyword in either case followed by a blank, a control character or the end.
const char* MatchKeyword(const char* p, const char* keyword) {
  const size_t length = std::strlen(keyword);
  for (size_t i = 0; i < length; ++i) {
    if (std::toupper(static_cast<unsigned char>(p[i])) != keyword[i]) return nullptr;
  }
  if (p[length] != '\0' && !IsBlankOrControl(p[length])) return nullptr;
  return SkipBlanks(p + length);
}

void CutTrailingBlanks(char* line) {
  size_t length = std::strlen(line);
  while (length > 0 && IsBlankOrControl(line[length - 1])) line[--length] = '\0';
}

}  // namespace

void CutAssemblyComment(char* line) {
  for (char* p = line; *p != '\0'; ++p) {
    // The p == line test also keeps p[-1] from reading before the buffer. "a--b" stays whole,
    // while "a --b" becomes "a".
    if ((p == line || IsBlankOrControl(p[-1])) && StartsComment(p)) {
      *p = '\0';
      break;
    }
  }
  CutTrailingBlanks(line);
}

AssemblyLineKind ScanAssemblyLine(char* line, AssemblyLineScan* scan) {
  *scan = AssemblyLineScan{kAsmLineEnd, line, 0, line};
  const char* start = SkipBlanks(line);
  // Tested before the comment is cut, so that "; note" is a blank line and does not end the
  // command.
  if (*start == '\0' || (*start == '.' && *SkipBlanks(start + 1) == '\0')) {
    return scan->kind = kAsmLineEnd;
  }
  CutAssemblyComment(line);
  start = SkipBlanks(line);
  scan->name = start;
  scan->rest = start;
  if (*start == '\0') return scan->kind = kAsmLineBlank;
  const size_t length = std::strlen(start);
  if (start[length - 1] == ':') {
    scan->nameLength = length - 1;
    // For "lp :" the length is 4, so nameLength starts at 3 and drops to 2; a lone ":" gives 0.
    while (scan->nameLength > 0 && IsBlankOrControl(start[scan->nameLength - 1])) {
      --scan->nameLength;
    }
    scan->rest = start + length;
    return scan->kind = kAsmLineLabel;
  }
  // Comes before the keywords, so "ORG = 5" assigns a symbol named ORG. The first '=' splits the
  // line: "a=b=c" leaves "b=c" in rest.
  if (const char* equals = std::strchr(start, '=')) {
    size_t nameLength = static_cast<size_t>(equals - start);
    while (nameLength > 0 && IsBlankOrControl(start[nameLength - 1])) --nameLength;
    scan->nameLength = nameLength;
    scan->rest = SkipBlanks(equals + 1);
    return scan->kind = kAsmLineAssignment;
  }
  if (const char* rest = MatchKeyword(start, "ORG")) {
    scan->rest = rest;
    return scan->kind = kAsmLineOrigin;
  }
  // A leading "//" was already cut as a comment, so a slash here is a single one.
  if (*start == '/') {
    scan->rest = SkipBlanks(start + 1);
    return scan->kind = kAsmLineOrigin;
  }
  if (const char* rest = MatchKeyword(start, "DW")) {
    scan->rest = rest;
    return scan->kind = kAsmLineHalfwords;
  }
  if (const char* rest = MatchKeyword(start, "DD")) {
    scan->rest = rest;
    return scan->kind = kAsmLineWords;
  }
  return scan->kind = kAsmLineInstruction;
}
