// What a file named for a load is, told from its headers and tables alone
// before anything of the program already loaded is touched: an ELF or COFF
// program that lies whole in the file, a file that cannot be opened, a
// file that is no ELF or COFF program at all, or one cut short.
#pragma once
#include "core/runtime/core_types.h"

enum ProgramFileKind : int {
  ProgramFileElf,       // an ELF file (one of another machine or class is the reader's to refuse)
  ProgramFileCoff,      // a COFF file whose header a COFF reader takes
  ProgramFileMissing,   // there is no file of that name
  ProgramFileFolder,    // the name is a folder's
  ProgramFileNotPlain,  // the name is a device, a FIFO or another file that is no plain file
  ProgramFileUnreadable,  // it is there but the host will not let us read it
  ProgramFileForeign,   // neither an ELF nor a COFF program
  ProgramFileCutShort,  // an ELF or COFF program whose tables or contents run past its end
};

ProgramFileKind ExamineProgramFile(const char* path);
