// The definition language's reader: entries, groups, registers with their
// attributes and fields, string items and help, in two passes over the
// preprocessed file.
#include "iowindow/db/io_reader.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "core/target/emulator_config.h"
#include "iowindow/db/io_database.h"
#include "iowindow/db/io_definition_file.h"
#include "iowindow/db/io_lexer.h"
#include "iowindow/db/io_preprocessor.h"
#include "iowindow/db/io_tree.h"

namespace {
constexpr u16 kMaxGroupDepth = 64;
constexpr u32 kTitleWorkArea = 1024;

// Shared by the parse functions below. With firstPass set, IoLoadDefinitionPath runs the whole
// file through Entries, which keeps nodes, names, titles and attributes and only checks the
// fields. Later IoParseEntryDetails reads a single entry again from its entryPosition, with
// firstPass off and build on, and makes the field and value records. Fields restarts row and
// labelOverflow for each entry.
struct ReaderState {
  bool firstPass = false;
  u32 row = 0;
  u32 labelOverflow = 0;
};
ReaderState R;

u16 Saturate(u32 v) { return v > 0xFFFF ? 0xFFFF : static_cast<u16>(v); }

bool Syntax() {
  IoLexerError(IoErrSyntax);
  return false;
}
// Steps over c or reports it as missing. An error already set is kept, so a lexer failure is not
// replaced by one that follows from it. True says only that c was there: reading the next token
// may have set an error, hence the IoHasError tests where lists end.
bool Expect(int c) {
  if (IoLex.token == c) {
    IoNextToken();
    return true;
  }
  if (!IoHasError()) IoLexerError(IoErrMissing, static_cast<u16>(c));
  return false;
}
bool Accept(int token) {
  if (IoLex.token != token) return false;
  IoNextToken();
  return true;
}
bool Number(u32* value) {
  if (IoLex.token != IoTokNumber) return Syntax();
  *value = IoLex.number;
  IoNextToken();
  return true;
}
// A quoted text, stored in the second pass (or always with store).
bool Text(IoHandle* handle, bool store, u32* length = nullptr) {
  if (IoLex.token != IoTokText) return Syntax();
  if (length) *length = IoLex.textLength;
  if (store) *handle = IoStoreText(IoLex.text, IoLex.textLength);
  IoNextToken();
  return !IoHasError();
}
bool Title(IoNode* node, bool store) {
  IoHandle title = 0;
  if (!Text(&title, store)) return false;
  if (store) node->title = title;
  return true;
}
// Only the first letter is compared, its case folded by | 0x20, so lower has to be a small letter.
// For 'n', both n and NotRead pass.
bool IdentifierStarting(char lower) {
  if (IoLex.token != IoTokIdent || (IoLex.text[0] | 0x20) != lower) return Syntax();
  IoNextToken();
  return true;
}

// "help" '=' text { ',' text } ';'
bool Help(u32* position, u16* width, u16* lines) {
  IoNextToken();
  if (!Expect('=')) return false;
  if (IoLex.token != IoTokText) return Syntax();
  *position = IoLex.tokenStart;
  u32 widest = 0, count = 0;
  for (;;) {
    if (IoLex.token != IoTokText) return Syntax();
    if (IoLex.textLength > widest) widest = IoLex.textLength;
    ++count;
    IoNextToken();
    if (!Accept(',')) break;
  }
  *width = Saturate(widest);
  *lines = Saturate(count);
  return Expect(';');
}

// '(' bit { ',' bit } ')' with bit: n or n '-' m
bool Bits(u32* mask) {
  if (!Expect('(')) return false;
  *mask = 0;
  for (;;) {
    u32 first, last;
    if (!Number(&first)) return false;
    last = first;
    if (Accept('-') && !Number(&last)) return false;
    // A range may be given in either order: (7-4,0) sets bits 4 to 7 and bit 0, giving 0xF1.
    if (first > last) std::swap(first, last);
    // After the swap last is the larger, so this one test covers both; a shift by 32 or more would
    // be undefined.
    if (last > 31) return Syntax();
    for (u32 b = first; b <= last; ++b) *mask |= 1u << b;
    if (!Accept(',')) break;
  }
  return Expect(')');
}

// Reads up to and including the '}'. With store off the syntax is still checked, but the node
// keeps its values. A token that starts no attribute, the end of the file included, is a syntax
// error, so the loop cannot run on.
bool Attributes(IoNode* node, bool store) {
  while (IoLex.token != '}') {
    u32 a = 0, b = 0;
    const int keyword = IoLex.token;
    IoNextToken();
    switch (keyword) {
      case IoKw(IoKwDefault):
        if (!Number(&a)) return false;
        if (store) node->defaultValue = a;
        break;
      case IoKw(IoKwRead):
      case IoKw(IoKwWrite):
        break;
      case IoKw(IoKwSize): {
        const int size = IoLex.token;
        const u16 width = size == IoKw(IoKwByte) ? 1 : size == IoKw(IoKwWord) ? 2 : size == IoKw(IoKwLong) ? 4 : 0;
        if (!width) return Syntax();
        IoNextToken();
        if (store) node->width = width;
        break;
      }
      case IoKw(IoKwValid): {
        if (!Number(&a)) return false;
        bool notRead = false;
        if (Accept(':')) {
          if (!IdentifierStarting('n')) return false;
          notRead = true;
        }
        if (!Expect(',') || !Number(&b)) return false;
        if (store) {
          node->readableBits = a;
          node->writableBits = b;
          if (notRead) node->flags |= IoNodeNoAutoRead | IoNodeNotRead;
        }
        break;
      }
      case IoKw(IoKwAddress):
      case IoKw(IoKwOffset): {
        if (!Number(&a)) return false;
        const bool shadow = Accept(',');
        if (shadow && !Number(&b)) return false;
        if (store) {
          // An offset is ORed with PeripheralIoBase, an address is taken as it stands. Without a
          // second number b is still 0 and goes into shadowAddress.
          node->address = keyword == IoKw(IoKwOffset) ? (a | PeripheralIoBase) : a;
          node->shadowAddress = b;
          if (shadow) node->flags |= IoNodeShadow;
        }
        break;
      }
      default:
        return Syntax();
    }
    if (!Expect(';')) return false;
  }
  IoNextToken();
  return true;
}

// A title part: "title" ':' text ',' { text ',' }, packed into one pool
// text of length-prefixed lines.
bool TitlePart(IoField* field, bool build) {
  IoNextToken();
  if (!Expect(':')) return false;
  char work[kTitleWorkArea];
  u32 used = 0;
  bool first = true;
  do {
    if (IoLex.token != IoTokText) return Syntax();
    const u32 length = IoLex.textLength ? IoLex.textLength : 1;  // an empty title is one blank
    // Leaves room for the length byte, the characters and the closing zero byte. The texts "AB"
    // and "" pack as 2, A, B, 1, blank, 0, with used ending at 5.
    if (used + 1 + length + 1 > sizeof work) {
      IoLexerError(IoErrTextTooLong);
      return false;
    }
    // one length byte and the characters; no NUL inside, so that the list
    // ends only at its zero byte
    work[used] = static_cast<char>(length);
    for (u32 i = 0; i < length; ++i)
      work[used + 1 + i] = i < IoLex.textLength && IoLex.text[i] ? IoLex.text[i] : ' ';
    used += 1 + length;
    // titleRow is the row of the first text. Each text takes a row, so field->row is moved below
    // them after the loop.
    if (build && first) field->titleRow = Saturate(R.row);
    first = false;
    ++R.row;
    IoNextToken();
    if (!Expect(',')) return false;
  } while (IoLex.token == IoTokText);
  work[used] = 0;
  if (build) {
    field->titles = IoStoreText(work, used);
    field->row = Saturate(R.row);
  }
  return !IoHasError();
}

// flag-values, the field's values as value records in the second pass.
bool FlagValues(IoField* field, bool build) {
  u32 offset = 0;
  u16 previous = 0;
  bool havePrevious = false;
  for (;;) {
    while (IoLex.token == IoKw(IoKwTitle))
      if (!TitlePart(field, build)) return false;
    u32 value;
    if (!Number(&value) || !Expect(':')) return false;
    if (IoLex.token != IoTokText) return Syntax();
    if (build) {
      u16 id;
      IoValue* record = IoNewValue(&id);
      if (!record) return false;
      record->nameOffset = Saturate(offset);
      record->row = Saturate(R.row);
      record->value = value;
      record->name = IoStoreText(IoLex.text, IoLex.textLength);
      if (havePrevious) IoValueRecord(previous)->nextValue = id;
      previous = id;
      havePrevious = true;
    }
    // Counted in both passes, though only build uses it. After "On" at offset 0 the next name is
    // at 4: its length and two more.
    offset += IoLex.textLength + 2;
    IoNextToken();
    if (!Accept(',')) return !IoHasError();
  }
}

bool Formats(IoField* field, bool build) {
  for (;;) {
    const int which = IoLex.token;
    if (which != IoKw(IoKwPut) && which != IoKw(IoKwGet)) return Syntax();
    IoNextToken();
    if (!Expect(':')) return false;
    if (IoLex.token != IoTokBracket) return Syntax();
    if (build) {
      if (which == IoKw(IoKwPut)) {
        char converted[IoTokenTextLimit + 2];
        IoConvertPutFormat(IoLex.text, converted, sizeof converted);
        field->putFormat = IoStoreText(converted, static_cast<u32>(std::strlen(converted)));
      } else {
        field->getFormat = IoStoreText(IoLex.text, IoLex.textLength);
      }
    }
    IoNextToken();
    if (!Accept(',')) return !IoHasError();
  }
}

// The fields block up to its '}'; records only in the second pass.
bool Fields(IoNode* node, bool build) {
  // In the first pass fields are written to scratch, so most of the code below need not ask which
  // pass it is in. last then points to scratch, and a help before the first field is refused in
  // both passes.
  IoField scratch{};
  IoField* last = nullptr;
  u32 count = 0;
  // Rows are counted from 4. A field takes one row, and each of its title texts one more.
  R.row = 4;
  R.labelOverflow = 0;
  while (IoLex.token != '}') {
    const int keyword = IoLex.token;
    if (keyword == IoKw(IoKwHelp)) {
      if (!last) return Syntax();
      u32 position;
      u16 width, lines;
      if (!Help(&position, &width, &lines)) return false;
      if (build) {
        last->helpPosition = position;
        last->helpColumn = 6;
        last->helpRow = Saturate(last->row + 1u);
        last->helpWidth = width;
        last->helpLines = lines;
      }
      continue;
    }
    if (keyword != IoKw(IoKwFlag) && keyword != IoKw(IoKwValue)) return Syntax();
    IoNextToken();
    u16 kind = keyword == IoKw(IoKwFlag) ? IoFieldFlag : IoFieldValue;
    if (kind == IoFieldFlag && Accept(':')) {
      if (!IdentifierStarting('s')) return false;
      kind = IoFieldFlagAll;
    }
    u32 mask;
    if (!Bits(&mask)) return false;
    IoField* field = &scratch;
    if (build) {
      u16 id;
      if (!(field = IoNewField(&id))) return false;
    }
    field->kind = kind;
    field->mask = mask;
    field->row = Saturate(R.row);
    u32 nameLength = 0;
    IoHandle name = 0;
    if (!Text(&name, build, &nameLength)) return false;
    field->name = name;
    // A name may have 15 characters before it counts as overflow, and the largest excess is kept:
    // 18 characters give 3.
    if (nameLength > 15 && nameLength - 15 > R.labelOverflow) R.labelOverflow = nameLength - 15;
    // The record counts taken before and after the values bound this field's share, valuesEnd
    // being exclusive. A field with put and get formats makes no values, so both ends are equal.
    field->firstValue = field->currentValue = static_cast<u16>(IoValueCount());
    if (!Expect('=')) return false;
    if (!(kind == IoFieldValue ? Formats(field, build) : FlagValues(field, build))) return false;
    if (!Expect(';')) return false;
    field->valuesEnd = static_cast<u16>(IoValueCount());
    ++R.row;
    last = field;
    ++count;
  }
  IoNextToken();
  if (build) {
    node->fieldCount = Saturate(count);
    node->extraLabelWidth = Saturate(R.labelOverflow);
  }
  return true;
}

// identifier ':' text '=' '{' attributes '}' ',' '{' fields '}' ';'
bool Register(IoNode* node, bool build) {
  if (IoLex.token != IoTokIdent) return Syntax();
  // Both passes read the whole entry: the first keeps name, title and attributes, the second the
  // fields. The other half is parsed all the same, because the lexer has to get past it.
  if (R.firstPass) node->name = IoStoreText(IoLex.text, IoLex.textLength);
  IoNextToken();
  if (!Expect(':') || !Title(node, R.firstPass) || !Expect('=') || !Expect('{')) return false;
  if (!Attributes(node, R.firstPass)) return false;
  if (!Expect(',') || !Expect('{')) return false;
  if (!Fields(node, build)) return false;
  return Expect(';');
}

// identifier ':' text '=' '{' { item [','] } '}' ';'
bool StringItem(IoNode* node, bool build) {
  if (IoLex.token != IoTokIdent) return Syntax();
  if (R.firstPass) node->name = IoStoreText(IoLex.text, IoLex.textLength);
  IoNextToken();
  if (!Expect(':') || !Title(node, R.firstPass) || !Expect('=') || !Expect('{')) return false;
  // column counts from 1, line from 0. A text of 6 characters goes to column 1, a str of width 8
  // after it to 7, and the next item to 15.
  u32 column = 1, line = 0, count = 0;
  bool haveStr = false;
  // Unknown tokens are skipped below, so the end of the file has to stop the loop too; the Expect
  // after it then reports the missing '}'.
  while (IoLex.token != '}' && IoLex.token != IoTokEnd) {
    const int token = IoLex.token;
    if (token == IoTokText) {
      if (build) {
        u16 id;
        IoField* field = IoNewField(&id);
        if (!field) return false;
        field->kind = IoFieldText;
        field->column = Saturate(column);
        field->row = Saturate(line);
        field->width = Saturate(IoLex.textLength);
        field->name = IoStoreText(IoLex.text, IoLex.textLength);
      }
      column += IoLex.textLength;
      ++count;
      IoNextToken();
    } else if (token == IoKw(IoKwStr) || token == IoKw(IoKwStrd)) {
      IoNextToken();
      u32 parameter, width;
      if (!Expect('(') || !Number(&parameter) || !Expect(',') || !Number(&width) || !Expect(')')) return false;
      if (build) {
        u16 id;
        IoField* field = IoNewField(&id);
        if (!field) return false;
        field->kind = token == IoKw(IoKwStr) ? IoFieldStr : IoFieldStrd;
        field->column = Saturate(column);
        field->row = Saturate(line);
        field->width = Saturate(width);
        field->itemParameter = Saturate(parameter);
        // The first str becomes the selected item; later ones and strd leave it alone.
        if (token == IoKw(IoKwStr) && !haveStr) {
          node->selectedItem = id;
          haveStr = true;
        }
      }
      column = column + width > 0xFFFF ? 0xFFFF : column + width;
      ++count;
    } else if (token == IoKw(IoKwCR)) {
      column = 1;
      ++line;
      IoNextToken();
    } else {
      IoNextToken();  // anything else in the item list is skipped
    }
    Accept(',');
  }
  if (build) node->fieldCount = Saturate(count);
  return Expect('}') && Expect(';');
}

// A list of entries at one depth, the children of parent (0: the file's).
bool Entries(u16 depth, u16 parent) {
  // Entries calls itself for a group's contents, so this bounds the recursion: 64 groups can be
  // nested, and the contents of a 65th are refused.
  if (depth > kMaxGroupDepth) {
    IoLexerError(IoErrNestingTooDeep);
    return false;
  }
  if (parent == 0 && IoLex.token == IoTokEnd) {
    IoSetError(IoErrNoEntry, 0, 0);
    return false;
  }
  u16 id = IoNewNode();
  if (!id) return false;
  // A first child's backLink leads to its parent, a later entry's to the sibling before it. Parent
  // 0 is the file itself, so its first entry gets no link.
  if (parent) {
    IoNodeRecord(parent)->firstChild = id;
    IoNodeRecord(id)->backLink = parent;
  }
  for (bool first = true;; first = false) {
    IoNode* node = IoNodeRecord(id);
    node->depth = depth;
    if (IoLex.token == '$') {
      node->flags = IoNodeGroup;
      IoNextToken();
      if (IoLex.token != IoTokIdent) return Syntax();
      node->name = IoStoreText(IoLex.text, IoLex.textLength);
      IoNextToken();
      if (!Expect(':') || !Title(node, true) || !Expect('=') || !Expect('{')) return false;
      if (!Entries(static_cast<u16>(depth + 1), id)) return false;
      if (Accept('}')) Accept(';');
    } else if (IoLex.token == '%' && first) {
      node->flags = IoNodeStringItem;
      IoNextToken();
      // Taken after the '%', so it is the position of the identifier, where StringItem starts when
      // the entry is read again.
      node->entryPosition = IoLex.tokenStart;
      if (!StringItem(node, false)) return false;
    } else if (IoLex.token == IoTokIdent) {
      node->entryPosition = IoLex.tokenStart;
      if (!Register(node, false)) return false;
    } else {
      return Syntax();
    }
    if (IoLex.token == IoKw(IoKwHelp)) {
      u32 position;
      u16 width, lines;
      if (!Help(&position, &width, &lines)) return false;
      // Looked up again by id, since a group's nested Entries has made further nodes after node
      // was set.
      node = IoNodeRecord(id);
      node->helpPosition = position;
      node->helpColumn = 6;
      node->helpRow = 3;
      node->helpWidth = width;
      node->helpLines = lines;
    }
    // The next node is made only when another entry follows, so no empty one ends a list. The
    // caller judges what stands here instead: a group looks for its '}', IoLoadDefinitionPath for
    // the end of the file.
    if (IoLex.token != '$' && IoLex.token != IoTokIdent) return !IoHasError();
    const u16 next = IoNewNode();
    if (!next) return false;
    IoNodeRecord(id)->nextSibling = next;
    IoNodeRecord(next)->backLink = id;
    id = next;
  }
}

void FailLoad() {
  IoClearDatabase();
  IfdefCloseOutput();
}
}  // namespace

// Steps over the digits after the first '%' and puts an 'l' before the letter: %4x becomes %4lX,
// and %d becomes %ld. Text without a '%' is copied unchanged. The result is cut to size - 1
// characters, so out needs room for one more than text.
void IoConvertPutFormat(const char* text, char* out, u32 size) {
  std::string format = text;
  const size_t percent = format.find('%');
  if (percent != std::string::npos) {
    size_t at = percent + 1;
    while (at < format.size() && format[at] >= '0' && format[at] <= '9') ++at;
    if (at < format.size() && format[at] == 'x') format[at] = 'X';
    format.insert(at, 1, 'l');
  }
  std::snprintf(out, size, "%s", format.c_str());
}

// Preprocesses the file, then makes the first pass over the output; gives the number of visible
// lines, or 0 on failure. After success the output stays open, because IoParseEntryDetails and
// IoSeekHelp read from it again, until IoCloseDefinition.
u32 IoLoadDefinitionPath(const char* path) {
  IoClearError();
  IoInstallReloadHooks();
  IoLex.insideEntry = false;
  IoRestartDatabase();
  if (IfdefOpen(path) < 0) {
    IoSetError(IoErrNoFile, 0, 0);
    FailLoad();
    return 0;
  }
  // Symbols must be set between the two calls: IfdefOpen empties them, and IfdefFinish needs them
  // for the conditionals.
  IfdefPredefine("V851 1");
  IfdefPredefine("V852 1");
  IfdefPredefine("V853 1");
  char chip[32];
  std::snprintf(chip, sizeof chip, "CPUID_%04u 1", static_cast<unsigned>(CpuId));
  IfdefPredefine(chip);
  // Indexed by IfdefResult, so the order has to follow that enum.
  static const u16 kPreprocessorErrors[] = {IoErrNone, IoErrSymbolsFull, IoErrNestingTooDeep, IoErrLineTooLong,
                                            IoErrTempWrite};
  if (const int result = IfdefFinish(); result != IfdefOk) {
    IoSetError(kPreprocessorErrors[result], 0, IfdefErrorLine());
    FailLoad();
    return 0;
  }
  R.firstPass = true;
  IoLex.linesFrom = 0;
  IoLex.insideEntry = true;
  IoLexerStart(IfdefOutputHandle(), 0);
  // Entries stops at the first token that begins no entry; if that is not the end of the file,
  // such as a stray '}', the load fails.
  if (Entries(0, 0) && IoLex.token != IoTokEnd) Syntax();
  IoLex.insideEntry = false;
  R.firstPass = false;
  if (IoHasError()) {
    FailLoad();
    return 0;
  }
  // Set once the first pass has stored its texts, so the reset to this mark in IoParseEntryDetails
  // comes back to just behind them.
  IoSetPoolMark();
  IoMarkDatabaseReady();
  return IoVisibleLineCount();
}

u32 IoLoadDefinitionFile() {
  const std::string path = std::string(IoDefinitionDirectory()) + IoDefinitionFileName();
  return IoLoadDefinitionPath(path.c_str());
}

// Makes the field records of one entry after resetting those of the call before. Gives 0, or -1 on
// failure. An error still set from earlier fails at once; IoLoadDefinitionPath clears it. Groups
// are refused, as they have no fields to read.
int IoParseEntryDetails(u32 lineOrId, bool byId) {
  if (IoHasError()) return -1;
  u16 id = 0;
  // An id beyond 16 bits becomes 0 instead of being cut, as 0x10001 would otherwise name node 1.
  if (IoDatabaseReady()) id = byId ? static_cast<u16>(lineOrId > 0xFFFF ? 0 : lineOrId) : IoNodeAtLine(lineOrId);
  IoNode* node = IoNodeRecord(id);
  const i32 handle = IfdefOutputHandle();
  if (!node || (node->flags & IoNodeGroup) || handle < 0) {
    IoSetError(IoErrInternal, 0, 0);
    return -1;
  }
  IoResetEntryRecords();
  IoResetPoolToMark();
  R.firstPass = false;
  IoLex.linesFrom = node->entryPosition;
  IoLex.insideEntry = true;
  IoLexerStart(handle, node->entryPosition);
  if (node->flags & IoNodeStringItem)
    StringItem(node, true);
  else
    Register(node, true);
  IoLex.insideEntry = false;
  return IoHasError() ? -1 : 0;
}

// position is a stored helpPosition, so the help's first text becomes the current token for
// IoNextHelpLine.
void IoSeekHelp(u32 position) {
  IoLex.insideEntry = false;
  IoLexerStart(IfdefOutputHandle(), position);
}

// Copies the current text, then steps to the next. 0 says another line is waiting, 1 that none is,
// so a call that gives 1 may still have filled the buffer with the last line. Long texts are cut
// to size - 1; without a text the buffer is empty.
int IoNextHelpLine(char* buffer, u32 size) {
  if (buffer && size) {
    const u32 n = IoLex.token == IoTokText ? (IoLex.textLength < size - 1 ? IoLex.textLength : size - 1) : 0;
    std::memcpy(buffer, IoLex.text, n);
    buffer[n] = 0;
  }
  if (IoLex.token != IoTokText) return 1;
  IoNextToken();
  if (!Accept(',')) return 1;
  return IoLex.token == IoTokText ? 0 : 1;
}

void IoCloseDefinition() { IfdefCloseOutput(); }
