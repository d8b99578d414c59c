// The records of the I/O register database: tree nodes, the fields and
// values of the selected entry, their slot sizes and the page-table limits.
#pragma once
#include "core/runtime/core_types.h"

// A pool handle is page << 16 | offset; handle 0 is the empty text.
using IoHandle = u32;

// Node flags.
constexpr u16 IoNodeGroup = 0x0001;
constexpr u16 IoNodeShadow = 0x0002;
constexpr u16 IoNodeStringItem = 0x0004;
constexpr u16 IoNodeNoAutoRead = 0x0010;
constexpr u16 IoNodeNotRead = 0x0020;

// Field kinds.
enum IoFieldKind : u16 {
  IoFieldFlagAll = 1,   // "flag" with ":S": every value name shown, the current one marked
  IoFieldFlag = 2,      // "flag": the name of the matching value
  IoFieldValue = 3,     // "value": a number through the put format
  IoFieldStr = 4,       // "str" item
  IoFieldText = 5,      // fixed text item
  IoFieldStrd = 6,      // "strd" item
};

#pragma pack(push, 1)
struct IoNode {
  u16 flags;
  u32 address;
  u32 shadowAddress;
  u32 defaultValue;  // the current value in the window's copy of a register
  IoHandle name;
  IoHandle title;
  u16 width;  // 1, 2 or 4
  u32 readableBits;
  u32 writableBits;
  u16 nextSibling;
  u16 firstChild;
  u16 backLink;  // previous sibling, else the parent, else 0
  u32 entryPosition;
  u16 collapsed;
  u16 depth;
  u32 helpPosition;  // 0 none
  u16 helpColumn;
  u16 helpRow;
  u16 helpWidth;
  u16 helpLines;
  u16 fieldCount;
  u16 selectedItem;
  u16 extraLabelWidth;
};

struct IoField {
  u16 kind;
  u32 mask;
  u16 column;
  u16 row;
  u16 titleRow;
  u16 itemParameter;
  u16 currentValue;
  u16 valuesEnd;
  IoHandle name;
  IoHandle titles;  // packed title list, 0 none
  u32 helpPosition;
  u16 helpColumn;
  u16 helpRow;
  u16 helpWidth;
  u16 helpLines;
  u16 width;
  IoHandle putFormat;
  IoHandle getFormat;
  u16 firstValue;
};

struct IoValue {
  u16 nameOffset;
  u16 row;
  u32 value;
  IoHandle name;
  u16 nextValue;
};
#pragma pack(pop)

static_assert(sizeof(IoNode) == 64);
static_assert(sizeof(IoField) == 50);
static_assert(sizeof(IoValue) == 14);

constexpr u32 IoPageBytes = 0x8000;
constexpr u32 IoPageTableSize = 16;
constexpr u32 IoNodesPerPage = IoPageBytes / sizeof(IoNode);    // 512
constexpr u32 IoFieldsPerPage = IoPageBytes / sizeof(IoField);  // 655
constexpr u32 IoValuesPerPage = IoPageBytes / sizeof(IoValue);  // 2340
constexpr u32 IoNodeLimit = IoNodesPerPage * IoPageTableSize;    // 8192 (ids 1 to 8191)
constexpr u32 IoFieldLimit = IoFieldsPerPage * IoPageTableSize;  // 10480
constexpr u32 IoValueLimit = IoValuesPerPage * IoPageTableSize;  // 37440

// The longest token text, quoted or bracketed text, and identifier.
constexpr u32 IoTokenTextLimit = 128;
