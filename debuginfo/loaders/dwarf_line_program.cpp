// The DWARF 2 to 4 line-number state machine: header, file table, standard,
// extended and special opcodes, bounded by the unit and the section.
#include "debuginfo/loaders/dwarf_line_program.h"

#include "debuginfo/loaders/dwarf_cursor.h"

namespace {
enum : u8 {
  kOpExtended = 0,
  kOpCopy = 1,
  kOpAdvancePc = 2,
  kOpAdvanceLine = 3,
  kOpSetFile = 4,
  kOpSetColumn = 5,
  kOpNegateStmt = 6,
  kOpSetBasicBlock = 7,
  kOpConstAddPc = 8,
  kOpFixedAdvancePc = 9,
};
enum : u8 { kExtEndSequence = 1, kExtSetAddress = 2, kExtDefineFile = 3, kExtSetDiscriminator = 4 };
constexpr u8 kMinimumOpcodeBase = 10;  // DWARF 2 defines opcodes 1 to 9

struct FileEntry {
  const char* name;
  u32 directory;
};

struct ProgramState {
  const LineProgramOptions* options;
  const LineRowSink* sink;
  const char* directories[kMaxLineProgramDirectories];
  u32 directoryCount;
  FileEntry files[kMaxLineProgramFiles];
  u32 fileCount;
  u32 openFile;  // 1-based file of the open module, 0 none
  // Registers.
  u32 address;
  u32 file;
  int64_t line;
  bool statement;
  bool defaultStatement;  // the header's default_is_stmt
  bool skipping;  // a sequence that starts at address 0
  bool sequenceStarted;
  // The block discriminators: the row's, and whether the line had one
  // other than 0 since it last changed. A row of the line and file of the
  // row before it, where it had, adds nothing (GDB leaves such rows out),
  // unless it is the run's first statement row: without it a loop's line
  // whose first rows are no statements would have no statement row, and
  // its break point would go to another line's code (GDB 13 puts it in
  // the next function).
  u32 discriminator;
  bool lineHasDiscriminator;
  bool runHasStatement;
  int64_t lastLine;
  u32 lastFile;
};

// Reads one file entry (name, directory, time, length); false at the
// table's end (an empty name) or on a malformed entry.
bool ReadFileEntry(DwarfCursor& c, ProgramState& s, bool* malformed) {
  const char* name = ReadDwarfString(c);
  if (name == nullptr) {
    *malformed = true;
    return false;
  }
  if (*name == 0) return false;
  const u32 directory = ReadUleb128(c);
  ReadUleb128(c);
  ReadUleb128(c);
  if (c.bad || s.fileCount >= kMaxLineProgramFiles) {
    *malformed = true;
    return false;
  }
  s.files[s.fileCount++] = FileEntry{name, directory};
  return true;
}

const char* FileDirectory(const ProgramState& s, const FileEntry& f) {
  if (f.directory == 0 || f.directory > s.directoryCount) return s.options->compilationDirectory;
  return s.directories[f.directory - 1];
}

void ResetRegisters(ProgramState& s) {
  s.address = 0;
  s.file = 1;
  s.line = 1;
  s.statement = s.defaultStatement;
  s.skipping = false;
  s.sequenceStarted = false;
  s.discriminator = 0;
  s.lineHasDiscriminator = false;
  s.runHasStatement = false;
  s.lastLine = -1;
  s.lastFile = 0;
}

void AdvanceLine(ProgramState& s, int64_t delta) {
  s.line += delta;
  if (delta != 0) s.lineHasDiscriminator = s.discriminator != 0;
}

LineProgramResult EmitRow(ProgramState& s) {
  s.sequenceStarted = true;
  const bool sameRun = s.file == s.lastFile && s.line == s.lastLine;
  const bool repeated = sameRun && s.lineHasDiscriminator && !(s.statement && !s.runHasStatement);
  s.runHasStatement = (sameRun && s.runHasStatement) || s.statement;
  s.lastFile = s.file;
  s.lastLine = s.line;
  s.discriminator = 0;
  if (s.skipping || repeated) return LineProgramOk;
  if (s.file == 0 || s.file > s.fileCount) return LineProgramBadFormat;
  if (s.line < 0 || s.line > 0xFFFFFFFFll) return LineProgramBadFormat;
  const LineRowSink& sink = *s.sink;
  if (s.file != s.openFile) {
    if (s.openFile != 0) sink.endFile(sink.context);
    s.openFile = 0;
    const FileEntry& f = s.files[s.file - 1];
    if (sink.beginFile(sink.context, FileDirectory(s, f), f.name) != 0) return LineProgramFull;
    s.openFile = s.file;
  }
  if (s.line != 0 && sink.addLine(sink.context, static_cast<u32>(s.line), s.address, s.statement) != 0) return LineProgramFull;
  return LineProgramOk;
}

LineProgramResult RunExtended(DwarfCursor& c, ProgramState& s, u32 programEnd) {
  const u32 length = ReadUleb128(c);
  if (c.bad || length == 0 || length > programEnd - c.pos) return LineProgramBadFormat;
  const u32 end = c.pos + length;
  const u8 op = ReadDwarfU8(c);
  switch (op) {
    case kExtEndSequence:
      if (!s.skipping && s.openFile != 0 && s.file == s.openFile && s.sink->endSequence)
        s.sink->endSequence(s.sink->context, s.address);
      ResetRegisters(s);
      break;
    case kExtSetAddress:
      s.address = length >= 5 ? ReadDwarfU32(c) : 0;
      if (!s.sequenceStarted && s.options->skipZeroSequences && s.address == 0) s.skipping = true;
      break;
    case kExtSetDiscriminator:
      s.discriminator = ReadUleb128(c);
      if (s.discriminator != 0) s.lineHasDiscriminator = true;
      break;
    case kExtDefineFile: {
      bool malformed = false;
      DwarfCursor entry = MakeDwarfCursor(c.base, end, c.pos);
      if (!ReadFileEntry(entry, s, &malformed) && malformed) return LineProgramBadFormat;
      break;
    }
    default:
      break;
  }
  if (c.bad) return LineProgramBadFormat;
  c.pos = end;
  return LineProgramOk;
}

LineProgramResult RunOpcodes(DwarfCursor& c, ProgramState& s, u32 programEnd, u8 minLength, i8 lineBase,
                             u8 lineRange, u8 opcodeBase, const u8* standardLengths) {
  ResetRegisters(s);
  while (c.pos < programEnd) {
    const u8 op = ReadDwarfU8(c);
    LineProgramResult r = LineProgramOk;
    if (op >= opcodeBase) {
      const u32 adjusted = op - opcodeBase;
      s.address += adjusted / lineRange * minLength;
      AdvanceLine(s, lineBase + static_cast<i32>(adjusted % lineRange));
      r = EmitRow(s);
    } else {
      switch (op) {
        case kOpExtended: r = RunExtended(c, s, programEnd); break;
        case kOpCopy: r = EmitRow(s); break;
        case kOpAdvancePc: s.address += ReadUleb128(c) * minLength; break;
        case kOpAdvanceLine: AdvanceLine(s, ReadSleb128(c)); break;
        case kOpSetFile: {
          const u32 file = ReadUleb128(c);
          if (file == 0 || file > s.fileCount) return LineProgramBadFormat;
          s.file = file;
          break;
        }
        case kOpSetColumn: ReadUleb128(c); break;
        case kOpNegateStmt: s.statement = !s.statement; break;
        case kOpSetBasicBlock: break;
        case kOpConstAddPc: s.address += (255u - opcodeBase) / lineRange * minLength; break;
        case kOpFixedAdvancePc: s.address += ReadDwarfU16(c); break;
        default:
          // A standard opcode this reader does not know: its ULEB128
          // operands are stepped over.
          for (u8 n = standardLengths[op - 1]; n > 0; --n) ReadUleb128(c);
          break;
      }
    }
    if (r != LineProgramOk) return r;
    if (c.bad || c.pos > programEnd) return LineProgramBadFormat;
  }
  return LineProgramOk;
}

LineProgramResult RunProgramBody(DwarfCursor& c, ProgramState& s, u32 unitEnd) {
  const u16 version = ReadDwarfU16(c);
  if (!c.bad && version == 5) {
    // DWARF 5: address and segment selector sizes come before the header
    // length; a sound header is stepped over by the unit's length.
    const u8 addressSize = ReadDwarfU8(c);
    const u8 selectorSize = ReadDwarfU8(c);
    const u32 headerLength = ReadDwarfU32(c);
    if (c.bad || addressSize != 4 || selectorSize != 0 || headerLength > unitEnd - c.pos) return LineProgramBadFormat;
    return LineProgramUnread;
  }
  const u32 headerLength = ReadDwarfU32(c);
  if (c.bad || version < 2 || version > 4) return LineProgramBadFormat;
  if (headerLength > unitEnd - c.pos) return LineProgramBadFormat;
  const u32 programStart = c.pos + headerLength;
  DwarfCursor h = MakeDwarfCursor(c.base, programStart, c.pos);
  const u8 minLength = ReadDwarfU8(h);
  // DWARF 4: maximum_operations_per_instruction, 1 on a machine without
  // VLIW bundles such as the V850.
  if (version >= 4 && ReadDwarfU8(h) != 1) return LineProgramBadFormat;
  s.defaultStatement = ReadDwarfU8(h) != 0;
  const i8 lineBase = static_cast<i8>(ReadDwarfU8(h));
  const u8 lineRange = ReadDwarfU8(h);
  const u8 opcodeBase = ReadDwarfU8(h);
  if (h.bad || lineRange == 0 || opcodeBase < kMinimumOpcodeBase) return LineProgramBadFormat;
  const u8* standardLengths = TakeDwarfBytes(h, opcodeBase - 1u);
  if (standardLengths == nullptr) return LineProgramBadFormat;
  for (;;) {
    const char* directory = ReadDwarfString(h);
    if (directory == nullptr) return LineProgramBadFormat;
    if (*directory == 0) break;
    if (s.directoryCount >= kMaxLineProgramDirectories) return LineProgramBadFormat;
    s.directories[s.directoryCount++] = directory;
  }
  bool malformed = false;
  while (ReadFileEntry(h, s, &malformed)) {
  }
  if (malformed) return LineProgramBadFormat;
  c.pos = programStart;
  return RunOpcodes(c, s, unitEnd, minLength, lineBase, lineRange, opcodeBase, standardLengths);
}
}  // namespace

LineProgramResult RunLineProgram(const u8* section, u32 size, u32 offset, const LineProgramOptions& options,
                                 const LineRowSink& sink, u32* next) {
  *next = size;
  DwarfCursor c = MakeDwarfCursor(section, size, offset);
  const u32 unitLength = ReadDwarfU32(c);
  if (c.bad || unitLength == 0 || unitLength > DwarfBytesLeft(c)) return LineProgramBadFormat;
  const u32 unitEnd = c.pos + unitLength;
  *next = unitEnd;
  // The state is large (the file table); one per thread of reading.
  static ProgramState s;
  s.options = &options;
  s.sink = &sink;
  s.directoryCount = 0;
  s.fileCount = 0;
  s.openFile = 0;
  DwarfCursor unit = MakeDwarfCursor(section, unitEnd, c.pos);
  const LineProgramResult r = RunProgramBody(unit, s, unitEnd);
  if (s.openFile != 0) sink.endFile(sink.context);
  return r;
}
