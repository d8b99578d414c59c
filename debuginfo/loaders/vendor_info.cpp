// Walking ".vdebug": source files, functions, blocks, variables and the
// type records (structures in two passes over their members).
#include <vector>

#include "core/runtime/startup_options.h"
#include "debuginfo/loaders/debug_readers.h"
#include "debuginfo/loaders/elf_reader.h"
#include "debuginfo/loaders/little_endian.h"
#include "debuginfo/loaders/loader_scopes.h"
#include "debuginfo/loaders/loader_types.h"
#include "debuginfo/loaders/mapped_types.h"
#include "debuginfo/loaders/section_fetch.h"
#include "debuginfo/loaders/vendor_reader.h"
#include "debuginfo/loaders/vendor_record.h"
#include "debuginfo/loaders/vendor_type_records.h"
#include "debuginfo/store/global_symbols.h"
#include "debuginfo/store/name_handle.h"
#include "debuginfo/store/scope_records.h"
#include "debuginfo/store/source_modules.h"
#include "debuginfo/store/string_pool.h"
#include "debuginfo/store/type_table.h"

namespace {
// Walks the vendor debug records in file order and turns them into scopes, symbols and types.
// ReadVdebugInfo loads the sections, ReadVdebugSections steps from record to record, and
// ApplyRecord acts on each by its tag. Walk carries what a record needs from earlier ones: the
// current file, open functions and blocks, and an unfinished structure or enumeration. A result
// other than 0 stops the walk and ends up in DwarfError.
enum : u16 {
  TagStructure = 1, TagArray = 2, TagEnumerator = 4, TagBlockEnd = 5, TagFunctionEnd = 7, TagEnd = 8,
  TagEnumeration = 9, TagLocal = 10, TagFunctionType = 11, TagGlobalFunction = 12, TagGlobalVariable = 13,
  TagStaticFunction = 17, TagBlockBegin = 19, TagStatic = 20, TagMember = 21, TagSourceFile = 22, TagAlias = 23,
  TagFileRange = 26,
};
constexpr u32 kMaxBlockDepth = 256;

struct Walk {
  u32 file;          // 1-based record of the current source file, 0 none
  // Functions begun and not yet ended in this file; at 0 a TagStatic record is a file static
  // rather than one inside a function.
  u32 depth;
  std::vector<u32> blocks;  // 1-based records of the open blocks
  bool blockPending;        // a begin whose record waits for what follows
  VdebugDefinition definition;  // the open structure or enumeration
  // Tells AddVariable that a file static follows a function, so the function chain has to be ended
  // first.
  bool functionSeen;
};

// Ids below FirstTableTypeId are basic types without a table record. The least length of 7 also
// leaves room for the four bytes ArrayElement reads.
bool IsArray(u32 type) {
  if (type < FirstTableTypeId) return false;
  u8* prefix = TypeRecordPtr(type);
  if (prefix == nullptr) return false;
  u32 length = 0;
  const u8* data = PoolEntry(prefix, &length);
  return length >= 7 && data[0] == 0x78;
}

// Call only after IsArray has answered true: neither the record pointer nor the length is checked
// here. The element's type id is the last four bytes of the record.
u32 ArrayElement(u32 type) {
  u32 length = 0;
  const u8* data = PoolEntry(TypeRecordPtr(type), &length);
  return Le32(data + length - 4);
}

int AddFunction(Walk& w, const VdebugRecord& r) {
  const u32 low = r.location == kVdebugAbsent ? 0 : r.location;
  const u32 size = r.size == kVdebugAbsent ? 0 : r.size;
  if (MergeIntoUnit(w.file, low, size) != 0) return 3;
  std::vector<u8> f;
  // The head keeps the parameter count in one byte, so it is capped here; 300 would otherwise be
  // written as 44.
  PutFunctionHead(f, VdebugTypeOf(r), r.link > 255 ? 255 : r.link);
  if (const int e = StoreMappedType(r.offset, f)) return e;
  int error = 0;
  // StoreMappedType returns only an error code; asking again for the same offset gives the id it
  // stored under.
  const u32 type = MappedTypeId(r.offset, &error);
  if (type == 0) return error;
  const char* name = VdebugName(r);
  if (r.tag == TagStaticFunction) {
    if (AddChainEndingScope(ScopeStatic, low, type, name) != 0) return 3;
  } else {
    SetSymbolType(type, low, name);
  }
  if (AddLoaderScope(ScopeBlock, low, type, size, nullptr) != 0) return 3;
  if (low + size > CodeRangeSize) CodeRangeSize = low + size;
  w.functionSeen = true;
  ++w.depth;
  return 0;
}

int AddVariable(Walk& w, const VdebugRecord& r) {
  // No attribute gave the variable a place, so it is left out without an error.
  if (r.kind == 0) return 0;
  u32 type = VdebugTypeOf(r);
  i16 kind = r.kind;
  u32 base = 0;
  if (r.tag == TagStatic && w.depth == 0) {
    if (w.functionSeen && EndFunctionChain(r.place, type, VdebugName(r)) != 0) return 3;
    // A file static placed from a base register: an address from that
    // register's value.
    if (kind == 4) {
      kind = 3;
      base = r.baseRegister;
    }
  }
  // A local of array type is recorded as a pointer to the array's element type, under a new id.
  if (r.tag == TagLocal && IsArray(type)) type = MakePointerTypes(1, ArrayElement(type));
  return AddLoaderScope(kind, r.place, type, 0, VdebugName(r), base);
}

int ApplyRecord(Walk& w, const VdebugRecord& r, u32* next) {
  // An open definition takes every record before the switch sees it, and may change next to send
  // the walk back for its second pass.
  if (w.definition.open) return VdebugDefinitionRecord(w.definition, r, next);
  if (w.blockPending) {
    // Cleared first, so that a begin directly after a begin opens the outer block here and leaves
    // the inner one pending in the switch below.
    w.blockPending = false;
    if (r.tag == TagBlockEnd) return 0;  // an empty block adds nothing
    if (w.blocks.size() >= kMaxBlockDepth) return 2;
    if (AddLoaderScope(ScopeBlock, 0, 0, 0, nullptr) != 0) return 3;
    // ScopeCount now equals the 1-based number of the scope just added. Its range stays 0 until
    // the matching end record fills it in.
    w.blocks.push_back(ScopeCount);
  }
  switch (r.tag) {
    case TagSourceFile:
      if (AddLoaderScope(ScopeUnit, 0, 0, 0, FileNamePart(VdebugName(r))) != 0) return 3;
      w.file = ScopeCount;
      w.depth = 0;
      w.functionSeen = false;
      return 0;
    case TagFileRange: {
      const u32 low = r.location == kVdebugAbsent ? 0 : r.location;
      // The first range with a nonzero start sets the base; 0 counts as not set.
      if (CodeRangeBase == 0) CodeRangeBase = low;
      return MergeIntoUnit(w.file, low, r.size == kVdebugAbsent ? 0 : r.size);
    }
    case TagGlobalFunction:
    case TagStaticFunction: return AddFunction(w, r);
    case TagBlockBegin:
      w.blockPending = true;
      return 0;
    case TagBlockEnd:
      // The block's range comes from its end record, and the last block opened is closed first. An
      // end with no open block is ignored.
      if (!w.blocks.empty()) {
        ScopeRecord* b = ScopeAt(w.blocks.back() - 1);
        w.blocks.pop_back();
        b->location = r.location == kVdebugAbsent ? 0 : r.location;
        b->size = r.size == kVdebugAbsent ? 0 : r.size;
      }
      return 0;
    case TagFunctionEnd:
      if (w.depth > 0) --w.depth;
      return 0;
    case TagGlobalVariable: SetSymbolType(VdebugTypeOf(r), r.location, VdebugName(r)); return 0;
    case TagLocal:
    case TagStatic: return AddVariable(w, r);
    case TagStructure:
    case TagEnumeration:
      BeginVdebugDefinition(w.definition, r);
      return 0;
    case TagArray: return StoreVdebugArray(r);
    case TagFunctionType: return StoreVdebugFunctionType(r);
    case TagAlias: {
      std::vector<u8> a;
      PutTypeOperand(a, 0x83, VdebugTypeOf(r));
      return StoreMappedType(r.offset, a);
    }
    default: return 0;
  }
}
}  // namespace

int ReadVdebugInfo() {
  DwarfError = 0;
  // Without names or records there is nothing to read, which is no error. An empty line section
  // does not stop the reading.
  if (VdbstrtabSection.size == 0 || DebugInfoSection.size == 0) return 0;
  if (!FetchLoaderSection(DebugInfoSection, VdebugSections.debug) ||
      !FetchLoaderSection(VdbstrtabSection, VdebugSections.strings) ||
      !FetchLoaderSection(LineSection, VdebugSections.lines)) {
    VdebugSections = {};
    return DwarfError = 2;
  }
  const int r = ReadVdebugSections();
  if (r != 0) VdebugSections = {};  // the line reader does not run
  return r;
}

int ReadVdebugSections() {
  DwarfError = 0;
  const u32 size = static_cast<u32>(VdebugSections.debug.size());
  // The divisor and the map serve the offset lookups of this walk only; both are reset below,
  // after a failure as well.
  OffsetMapDivisor = 16;
  int r = AllocOffsetTypeMap(size / 10);
  Walk w{};
  u32 pos = 0;
  // A structure's second pass goes over its members once more; every
  // record is read at most twice.
  while (r == 0 && pos < size) {
    VdebugRecord record;
    r = ReadVdebugRecord(pos, &record);
    if (r != 0) break;
    // The following record is the default; ApplyRecord can replace it.
    u32 next = pos + record.length;
    r = ApplyRecord(w, record, &next);
    pos = next;
  }
  if (r == 0 && w.definition.open) r = 2;  // a structure without its end
  ClearOffsetTypeMap();
  OffsetMapDivisor = 0;
  return DwarfError = static_cast<i16>(r);
}
