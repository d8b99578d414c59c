// The macro store: one block holding a pointer array and a text area. An
// entry is "NAME\0BODY\0" in the text area; the pointer array keeps the
// entries in descending order of their names (bytes compared unsigned). The
// built-in commands live here as one-byte bodies, loaded from the built-in
// table at start-up and after "KILL *"; user macros are the entries whose
// body is text (lines separated by CR).
#pragma once
#include "core/runtime/core_types.h"
// The runner's state (MacroNestingDepth and the frames) comes with the store.
#include "core/macros/macro_runner.h"

struct MacroStoreRecord {
  char** entries;  // capacity pointers into text
  u32 capacity;
  u32 count;
  char* text;      // the text area
  u32 textSize;
  char* free;      // the first free byte of the text area
};
extern MacroStoreRecord MacroStore;

// Allocates the store (MacroStoreSize x 16 bytes: total / 64 + 100 entries
// of 4 bytes, the text area the rest; no floor: the smallest size "-B"
// gives, 192 x 16, still holds the built-ins) and resets it.
void AllocMacroStore();
// Empties the store and points the definition reader at the first built-in
// definition: the next lines ReadNextLine delivers are the built-ins, read
// with console output off. MacroEcho := 1.
void ResetMacroStore();

// The first entry (store order) whose name is a prefix of text, text's
// letters taken in upper case; null when none. The entry's name is the
// returned text, its body follows the name's NUL.
const char* FindMacroByPrefix(const char* text);
// The index of the entry named exactly name, or -1.
int FindMacroIndex(const char* name);
const char* MacroEntryBody(const char* entry);
// True for a body that is a user macro's text (not a keyword or built-in).
bool IsUserMacroBody(const char* body);
// Inserts entry (already stored in the text area) in name order; returns
// its index.
u32 InsertMacroEntry(char* entry);
// Removes entry index; the text behind it moves down unless compactText is
// false (a running body may point into it).
void RemoveMacroEntry(u32 index, bool compactText);
// Bytes left in the text area.
u32 MacroTextRoom();
