// One ".debug_line" line-number program: its header and the state machine
// that turns its opcodes into rows (file, line, address) for a sink.
#pragma once
#include "core/runtime/core_types.h"

// Capacities of one program's tables; a program beyond them is a format
// error (it loses its own lines only).
constexpr u32 kMaxLineProgramFiles = 1024;
constexpr u32 kMaxLineProgramDirectories = 256;

// Outcome of one program: 0 read, 1 a sound program of a later version
// (DWARF 5) that this reader does not read, stepped over without rows, 2 bad
// format (its own rows stop there), 3 the sink is full (line reading stops).
enum LineProgramResult : int {
  LineProgramOk = 0, LineProgramUnread = 1, LineProgramBadFormat = 2, LineProgramFull = 3
};

// Where the rows go. A row whose file differs from the previous row's
// closes the previous file (endFile) and opens its own (beginFile); the end
// of the program closes the last one. A row is a statement row or none (the
// is_stmt register); the end of a sequence ends the rows of one run of code.
struct LineRowSink {
  void* context;
  // directory: the file's include directory, or the compilation directory
  // for index 0 (null when unknown). 0, or 1 when full.
  int (*beginFile)(void* context, const char* directory, const char* name);
  // 0, or 1 when full. Rows of line 0 are not passed on.
  int (*addLine)(void* context, u32 line, u32 address, bool statement);
  void (*endFile)(void* context);
  // The end of a sequence, the address behind its last instruction, while
  // the file of its last row is open (null: not wanted).
  void (*endSequence)(void* context, u32 address);
};

struct LineProgramOptions {
  // The compilation directory that file entries of directory 0 belong to.
  const char* compilationDirectory;
  // A sequence whose first set_address is 0 gives no rows up to its end
  // (code the linker dropped).
  bool skipZeroSequences;
};

// Runs the program at offset of the section. *next receives the offset of
// the following program whenever the unit's length lies inside the section
// (so one bad program does not lose the later ones), else size.
LineProgramResult RunLineProgram(const u8* section, u32 size, u32 offset, const LineProgramOptions& options,
                                 const LineRowSink& sink, u32* next);
