// The string table's entries as the build generates them from strings.txt,
// and the conversion step of the table. Only the string table and its tests
// use this header; everybody else calls string_table.h.
#pragma once

#include <string>
#include <vector>

struct StringTableEntry {
  int id;            // resource number
  const char* utf8;  // text as written in strings.txt
  bool supplied;     // written by us ("# ours"), not taken from a given text
};

// Sorted by id, each id once (the generator checks both).
extern const StringTableEntry kStringTableEntries[];
extern const int kStringTableSize;

// Converts every entry to code page 932 into cp932 (one text per entry, in
// order; "" for an entry that cannot be converted). Returns true when all
// converted; otherwise false with *failed_id set to the first failing id.
bool ConvertStringTable(const StringTableEntry* entries, int count, std::vector<std::string>& cp932,
                        int* failed_id);

// The entry with this id, or null. Safe for any id.
const StringTableEntry* FindStringTableEntry(int id);
