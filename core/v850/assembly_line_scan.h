// Splits one line typed at the line assembler's prompt into what it asks
// for: end, label, assignment, ORG, DW/DD or an instruction. Comments are
// cut first, so a comment never makes a label or an assignment.
#pragma once
#include <cstddef>

enum AssemblyLineKind {
  kAsmLineEnd,          // empty line or "." ends the command
  kAsmLineBlank,        // only a comment: prompt again at the same address
  kAsmLineLabel,        // "name:"
  kAsmLineAssignment,   // "name = expression"
  kAsmLineOrigin,       // "ORG address" or "/address"
  kAsmLineHalfwords,    // "DW value-list"
  kAsmLineWords,        // "DD value-list"
  kAsmLineInstruction,  // anything else: text for AssembleLine
};

struct AssemblyLineScan {
  AssemblyLineKind kind;
  const char* name;   // label or assigned symbol (not NUL-terminated)
  size_t nameLength;
  const char* rest;   // expression, address, value list or instruction text
};

// Cuts a comment ("--", "#", ";", "*" or "//" at the start of the line or
// after a blank or control character) and the blanks before it, in place.
void CutAssemblyComment(char* line);

// Classifies the line (cutting its comment in place).
AssemblyLineKind ScanAssemblyLine(char* line, AssemblyLineScan* scan);
