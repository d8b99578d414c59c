// ".debug_line" into source modules: every line program in turn, each
// file of a program a module, each row a line entry with its statement
// flag.
#include <cstring>

#include "core/runtime/code_view_state.h"
#include "core/runtime/startup_options.h"
#include "debuginfo/loaders/debug_readers.h"
#include "debuginfo/loaders/dwarf_line_program.h"
#include "debuginfo/loaders/dwarf_line_section.h"
#include "debuginfo/loaders/dwarf_sections.h"
#include "debuginfo/source/source_path.h"
#include "debuginfo/store/source_modules.h"

namespace {
// The rows at the address of the last row passed on, across a change of
// file: the module that took the last row, whether a statement row stood at
// that address.
struct RowsAtAddress {
  u32 address;
  u32 module;  // 0xFFFFFFFF none
  bool statement;
} LastRows;

void ForgetLastRows() { LastRows = {0, 0xFFFFFFFFu, false}; }

int BeginFile(void*, const char* directory, const char* name) {
  // With directory names, an absolute name keeps its own directory and a
  // relative one goes behind the unit's directory.
  char path[512];
  const char* file = name;
  const char* dir = directory;
  char dirPart[512];
  if (DirectoryNamesFlag) {
    const bool absolute = name[0] == '/' || name[0] == '\\' || (name[0] != 0 && name[1] == ':');
    if (!absolute && JoinSourcePath(directory, name, path, sizeof path)) name = path;
    file = PathFileName(name);
    const size_t n = static_cast<size_t>(file - name);
    if (n > 0 && n < sizeof dirPart) {
      std::memcpy(dirPart, name, n);
      dirPart[n] = 0;
      dir = dirPart;
    } else {
      dir = nullptr;
    }
  }
  if (BeginModule(file, dir) != 0) return 1;
  BreakLineRun();
  SourceStepMode = 2;
  return 0;
}

// A row of another file at the address of the rows before it (an inlined
// body's last line and the caller's next lines at one address) takes the
// address from them; one that is no statement, where a statement row
// stands, is left out.
int AddRow(void*, u32 line, u32 address, bool statement) {
  const bool sameAddress = LastRows.module != 0xFFFFFFFFu && address == LastRows.address;
  // The other file's last line holds the code up to this row.
  if (LastRows.module != 0xFFFFFFFFu && LastRows.module != CurrentModule && address > LastRows.address)
    ExtendClosedModule(LastRows.module, address);
  if (sameAddress && LastRows.module != CurrentModule) {
    if (!statement && LastRows.statement) return 0;
    SupersedeLinesAt(LastRows.module, address);
  }
  if (AddLine(line, address, statement ? kLineStatement : 0) != 0) return 1;
  LastRows = {address, CurrentModule, (sameAddress && LastRows.statement) || statement};
  return 0;
}

void EndFile(void*) { EndModule(); }

void EndSequence(void*, u32 address) {
  EndLineSequence(address);
  ForgetLastRows();
}
}  // namespace

void ReadDwarf2Lines() {
  DwarfError = 0;
  if (LoadDwarf2LineSection() != 0) {
    DwarfError = 2;
    ReleaseDwarf2LineSection();
    return;
  }
  ReadDwarf2LineSection();
  ReleaseDwarf2LineSection();
}

void ReadDwarf2LineSection() {
  const std::vector<u8>& line = Dwarf2Sections.line;
  const u32 size = static_cast<u32>(line.size());
  LineProgramOptions options{nullptr, ObjectKind == 4};
  const LineRowSink sink{nullptr, BeginFile, AddRow, EndFile, EndSequence};
  u32 offset = 0;
  while (offset < size) {
    u32 next = size;
    ForgetLastRows();
    options.compilationDirectory = Dwarf2CompilationDirectory(offset);
    options.skipZeroSequences = ObjectKind == 4 || Dwarf2DroppedCodeAtZero(offset);
    const LineProgramResult r = RunLineProgram(line.data(), size, offset, options, sink, &next);
    if (r == LineProgramFull) {
      DwarfError = 3;
      return;
    }
    if (r == LineProgramBadFormat) DwarfError = 2;  // a later version's program (LineProgramUnread) is no error
    if (next <= offset) break;
    offset = next;
  }
}
