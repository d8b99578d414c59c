// The COFF symbol table walk: global symbols, files, functions, blocks and
// their variables as scope records, the type definitions and the lines.
#include "debuginfo/loaders/coff_symbols.h"

#include <cstring>

#include "core/runtime/startup_options.h"
#include "debuginfo/loaders/coff_lines.h"
#include "debuginfo/loaders/coff_tags.h"
#include "debuginfo/loaders/coff_types.h"
#include "debuginfo/loaders/load_state.h"
#include "debuginfo/loaders/loader_files.h"
#include "debuginfo/loaders/loader_scopes.h"
#include "debuginfo/loaders/loader_types.h"
#include "debuginfo/store/global_symbols.h"
#include "debuginfo/store/name_handle.h"
#include "debuginfo/store/scope_records.h"
#include "debuginfo/store/source_modules.h"
#include "debuginfo/store/type_table.h"
#include "debuginfo/types/type_records.h"

namespace {
constexpr u32 kBlockLevels = 10;

struct Walk {
  // The current file: its name and its unit record (1-based; 0 while no
  // record has followed the file symbol, so an empty file leaves none).
  bool haveFile;
  char fileName[256];
  u32 fileRecord;
  bool fileHasCode;
  bool moduleOpen;
  // The function whose begin symbol comes next.
  bool haveFunction;
  u32 functionAddress;
  u32 functionLinePointer;
  u32 functionType;
  u32 parameters;
  // The open function and block records (1-based) by level.
  u32 levels[kBlockLevels];
  u32 depth;
};
Walk W;

// The raw name, '.' names and underscores kept.
bool RawName(const CoffSymbol& symbol, char* out, u32 size) {
  const u8* p = symbol.bytes;
  if (Le32(p) != 0) {
    u32 n = 0;
    while (n < 8 && p[n] && n + 1 < size) {
      out[n] = static_cast<char>(p[n]);
      ++n;
    }
    out[n] = 0;
    return true;
  }
  const char* text = ReadLoaderString(Le32(p + 4));
  if (text == nullptr) return false;
  std::strncpy(out, text, size - 1);
  out[size - 1] = 0;
  return true;
}

// The unit record of the current file, added before the first record that
// follows the file symbol.
int NeedFileRecord() {
  if (!W.haveFile || W.fileRecord != 0) return 0;
  if (AddLoaderScope(ScopeUnit, 0, 0, 0, W.fileName) != 0) return LoadStoreFull;
  W.fileRecord = ScopeCount;
  W.fileHasCode = false;
  return 0;
}

// A block, or a variable (nothing for one without a name), after the
// file's unit record.
int AddRecord(i16 kind, u32 type, u32 location, const char* name) {
  if (const int r = NeedFileRecord()) return r;
  if (kind == ScopeBlock) return AddLoaderScope(ScopeBlock, location, type, 0, nullptr) == 0 ? 0 : LoadStoreFull;
  return AddScope(kind, type, location, name) == 0 ? 0 : LoadStoreFull;
}

bool IsFunctionType(u16 type) { return CoffOuterDerivation(type) == 2; }

// A static at file level ends the block chain of the function before it:
// a static function's record takes the chain's end itself, any other
// static record gets a kind-255 record before it.
int AddStatic(const CoffSymbol& s, u32 type, const char* name) {
  const bool fileLevel = W.depth == 0 || (ObjectKind == 4 && s.section() == 3);
  if (const int r = NeedFileRecord()) return r;
  if (fileLevel && name[0] != 0) {
    if (IsFunctionType(s.type()))
      return AddChainEndingScope(ScopeStatic, s.value(), type, name) == 0 ? 0 : LoadStoreFull;
    if (EndFunctionChain(s.value(), type, name) != 0) return LoadStoreFull;
  }
  return AddRecord(ScopeStatic, type, s.value(), name);
}

// A function or a static function with a size: its begin symbol follows.
void RememberFunction(const CoffSymbol& s, u32 type) {
  const u8* aux = s.aux();
  if (!IsFunctionType(s.type()) || aux == nullptr || Le32(aux + 4) == 0) return;
  W.haveFunction = true;
  W.functionAddress = s.value();
  W.functionLinePointer = Le32(aux + 8);
  W.functionType = type;
  W.parameters = 0;
}

void EndFile() {
  if (W.moduleOpen) EndModule();
  W.moduleOpen = false;
}

int BeginFile(const CoffSymbol& s) {
  EndFile();
  W.haveFile = true;
  W.fileRecord = 0;
  W.haveFunction = false;
  W.depth = 0;
  const u8* aux = s.aux();
  W.fileName[0] = 0;
  if (aux == nullptr) return 0;
  if (aux[0] != 0) {
    u32 n = 0;
    while (n < CoffSymbolSize && aux[n]) {
      W.fileName[n] = static_cast<char>(aux[n]);
      ++n;
    }
    W.fileName[n] = 0;
    return 0;
  }
  const char* text = ReadLoaderString(Le32(aux + 4));
  if (text == nullptr) return LoadBadFormat;
  std::strncpy(W.fileName, text, sizeof W.fileName - 1);
  W.fileName[sizeof W.fileName - 1] = 0;
  return 0;
}

int BeginBlock(const CoffSymbol& s, bool function) {
  if (!W.haveFile || !W.haveFunction) return 0;
  if (W.depth == kBlockLevels) return LoadBadFormat;
  u32 address = s.value();
  if (function && W.functionAddress < address) address = W.functionAddress;
  if (const int r = AddRecord(ScopeBlock, function ? W.functionType : 0, address, nullptr)) return r;
  W.levels[W.depth++] = ScopeCount;
  if (!function) return 0;
  ScopeRecord* file = W.fileRecord ? ScopeAt(W.fileRecord - 1) : nullptr;
  if (file && (!W.fileHasCode || address < file->location)) {
    if (W.fileHasCode) file->size += file->location - address;
    file->location = address;
    W.fileHasCode = true;
  }
  WidenCodeRange(address, address, CodeRangeBaseZero);
  const u32 firstLine = s.aux() ? Le16(s.aux() + 4) : 0;
  return ReadCoffFunctionLines({address, W.functionLinePointer, firstLine, W.fileName, &W.moduleOpen});
}

int EndBlock(const CoffSymbol& s, bool function) {
  if (!W.haveFile || !W.haveFunction) return 0;
  if (W.depth == 0) return LoadBadFormat;  // an end without its begin
  ScopeRecord* r = ScopeAt(W.levels[--W.depth] - 1);
  const u32 end = s.value() + 1;
  r->size = end > r->location ? end - r->location : 0;
  if (!function) return 0;
  ScopeRecord* file = W.fileRecord ? ScopeAt(W.fileRecord - 1) : nullptr;
  if (file && end > file->location && end - file->location > file->size) file->size = end - file->location;
  WidenCodeRange(r->location, end, CodeRangeBaseZero);
  TypeRecordView view{};
  if (W.functionType >= FirstTableTypeId && GetTypeRecord(W.functionType, &view) && view.length >= 2 &&
      view.data[0] == TagFunction)
    const_cast<u8*>(view.data)[view.length - 1] = static_cast<u8>(W.parameters > 255 ? 255 : W.parameters);
  W.haveFunction = false;
  return 0;
}

int AddVariable(const CoffSymbol& s, const char* name) {
  if (W.depth == 0 || s.type() == 0) return 0;
  u32 type = 0;
  if (const int r = CoffTypeToId(s.type(), s, &type)) return r;
  const u8 c = s.storageClass();
  if (c == CoffArgument || c == CoffRegisterParameter) ++W.parameters;
  const bool inRegister = c == CoffRegister || c == CoffRegisterParameter;
  return AddRecord(inRegister ? ScopeRegister : ScopeFrame, type, s.value(), name);
}

int ReadSymbol(const CoffSymbol& s, u32* next) {
  const u8 c = s.storageClass();
  char name[256];
  if (!CoffSymbolName(s, c == CoffExternal, name, sizeof name)) return LoadBadFormat;
  switch (c) {
    case CoffExternal: {
      u32 type = 0;
      if (const int r = CoffTypeToId(s.type(), s, &type)) return r;
      if (name[0] != 0 && AddGlobalSymbol(name, s.value(), type) != 0) return LoadStoreFull;
      RememberFunction(s, type);
      return 0;
    }
    case CoffStatic: {
      if (s.type() == 0) return 0;
      u32 type = 0;
      if (const int r = CoffTypeToId(s.type(), s, &type)) return r;
      if (const int r = AddStatic(s, type, name)) return r;
      RememberFunction(s, type);
      return 0;
    }
    case CoffFile:
      return BeginFile(s);
    case CoffFunction:
    case CoffBlock: {
      char raw[256];
      if (!RawName(s, raw, sizeof raw)) return LoadBadFormat;
      return raw[0] && raw[1] == 'b' ? BeginBlock(s, c == CoffFunction) : EndBlock(s, c == CoffFunction);
    }
    case CoffAuto:
    case CoffRegister:
    case CoffArgument:
    case CoffRegisterParameter:
      return AddVariable(s, name);
    case CoffStructTag:
    case CoffUnionTag:
    case CoffEnumTag:
      return ReadCoffTagDefinition(s.index, next);
    case CoffTypedef:
      return ReadCoffTypedef(s);
    case CoffEndOfStruct:
      return LoadBadFormat;  // no definition is open
    default:
      // Members outside a definition are as unbalanced as its end.
      return IsCoffMemberClass(c) ? LoadBadFormat : 0;
  }
}
}  // namespace

bool CoffSymbolName(const CoffSymbol& symbol, bool keepUnderscore, char* out, u32 size) {
  if (!RawName(symbol, out, size)) return false;
  if (out[0] == '.') {
    out[0] = 0;
  } else if (!keepUnderscore && out[0] == '_') {
    std::memmove(out, out + 1, std::strlen(out));
  }
  return true;
}

int ReadCoffSymbols() {
  const u32 count = CoffLoad.symbolCount;
  if (count == 0) return 0;
  const u64 bytes = static_cast<u64>(count) * CoffSymbolSize;
  if (bytes > LoaderFileSize || !InLoaderFile(CoffLoad.symbolTableOffset, static_cast<u32>(bytes)))
    return LoadBadFormat;
  CoffLoad.symbols.assign(static_cast<size_t>(bytes), 0);
  if (!LoaderReadAt(LoaderHeaders, CoffLoad.symbolTableOffset, CoffLoad.symbols.data(), static_cast<u32>(bytes)))
    return LoadBadFormat;
  // The string table follows the symbols; its strings must end inside the
  // file.
  const u32 strings = CoffLoad.stringTableOffset;
  SetLoaderStringTable(strings, strings <= LoaderFileSize ? LoaderFileSize - strings : 0);
  OffsetMapDivisor = 0;  // a symbol index takes slot index * 2 / 2
  if (AllocOffsetTypeMap(count) != 0) return LoadStoreFull;
  std::memset(&W, 0, sizeof W);
  int result = 0;
  for (u32 i = 0; i < count && result == 0;) {
    if (LoaderCancelled()) return LoadBadFormat;
    const CoffSymbol s = CoffSymbolAt(i);
    // A symbol and its auxiliary entries lie inside the table and the
    // reader's window of 40 entries.
    if (s.auxCount() > CoffAuxLimit || s.auxCount() >= count - i) return LoadBadFormat;
    u32 next = i + 1 + s.auxCount();
    result = ReadSymbol(s, &next);
    i = next;
  }
  EndFile();
  ClearOffsetTypeMap();
  return result;
}
