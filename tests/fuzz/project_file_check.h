// The project file's reader against its rewriter over any text: a section
// reads back as it was rewritten, and a section the reader does not see is
// never replaced by the rewrite (the two see the same text). Shared by the
// libFuzzer target and the test that replays its corpus.
#pragma once
#include <optional>
#include <string>

#include "frontend/app/project_file.h"

namespace projectcheck {
constexpr int kDataSections[] = {SectionBreak, SectionOption, SectionDirectory, SectionProject};

// What section n of the object holds after a read, as one text (an absent
// section reads as an empty one: the rewrite inserts it empty).
inline std::string Snapshot(const ProjectFile& p, int n) {
  switch (n) {
    case SectionBreak: return "[" + p.breakListRead.value_or("") + "]";
    case SectionOption: return "[" + p.optionTextRead.value_or("") + "]" + p.optionSectionText;
    case SectionDirectory:
      if (!p.workDirectoryCurrent && p.workDirectory.empty()) return "current:" + p.currentDirectory;
      return (p.workDirectoryCurrent ? "current:" : "dir:") + p.workDirectory;
    default: return p.projectSectionText;
  }
}

inline ProjectFile ReadOnly(const std::string& text, int n, ProjectFile::Status* status = nullptr) {
  ProjectFile p;
  p.currentDirectory = "/work";
  const ProjectFile::Status s = p.ReadSectionText(text, n);
  if (status) *status = s;
  return p;
}

// "" when the text passes, else what went wrong.
inline std::string CheckProjectText(const std::string& text) {
  std::string withoutEnd = text;
  while (!withoutEnd.empty() && withoutEnd.back() == 0x1A) withoutEnd.pop_back();
  for (int n : kDataSections) {
    ProjectFile::Status status;
    ProjectFile read = ReadOnly(text, n, &status);
    // The exit rewrites the section with what was read.
    ProjectFile writer = read;
    if (n == SectionBreak) writer.breakListToWrite = read.breakListRead.value_or("");
    const std::optional<std::string> rewritten = writer.RewriteSectionText(text, n);
    if (!rewritten) continue;  // no "%END": nothing is written
    const std::string name = std::to_string(n);
    if (Snapshot(ReadOnly(*rewritten, n), n) != Snapshot(read, n))
      return "section " + name + " does not read back as it was rewritten";
    if (status == ProjectFile::Status::NoSection) {
      // Unseen by the reader: only the new section may have come in.
      std::string marker = std::string(n == SectionBreak       ? "%BRK"
                                        : n == SectionOption    ? "%OPT"
                                        : n == SectionDirectory ? "%DIR"
                                                                : "%PRJ") +
                           "\r\n" + writer.SectionBody(n);
      // It goes just before "%END".
      const std::optional<ProjectFile::Bounds> end = ProjectFile::FindSection(withoutEnd, SectionEnd);
      std::string rest = *rewritten;
      if (end && end->marker <= rest.size() && rest.compare(end->marker, marker.size(), marker) == 0) rest.erase(end->marker, marker.size());
      if (rest != withoutEnd + '\x1A') return "rewriting unseen section " + name + " changed the file";
    }
    for (int m : kDataSections) {
      if (m == n) continue;
      if (Snapshot(ReadOnly(*rewritten, m), m) != Snapshot(ReadOnly(text, m), m))
        return "rewriting section " + name + " changed section " + std::to_string(m);
    }
  }
  // The layout sections read within bounds whatever the text.
  for (int n : {SectionSys, SectionUser1, SectionUser2, SectionUser3}) ReadOnly(text, n);
  return "";
}
}  // namespace projectcheck
