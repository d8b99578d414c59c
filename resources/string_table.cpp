#include "resources/string_table.h"

#include <algorithm>
#include <string>
#include <vector>

#include "resources/cp932.h"
#include "resources/string_table_data.h"

namespace {

struct Cp932Table {
  std::vector<std::string> texts;  // parallel to kStringTableEntries
  bool ok = false;
};

const Cp932Table& Table() {
  // Built once, on first use (a function-local static is initialised once
  // even if two threads ask at the same time).
  static const Cp932Table table = [] {
    Cp932Table t;
    int failed_id = 0;
    t.ok = ConvertStringTable(kStringTableEntries, kStringTableSize, t.texts, &failed_id);
    return t;
  }();
  return table;
}

}  // namespace

bool ConvertStringTable(const StringTableEntry* entries, int count, std::vector<std::string>& cp932,
                        int* failed_id) {
  cp932.assign(count > 0 ? static_cast<size_t>(count) : 0, std::string());
  bool ok = true;
  for (int i = 0; i < count; ++i) {
    std::string out;
    if (Utf8ToCp932(entries[i].utf8, out)) {
      cp932[static_cast<size_t>(i)] = std::move(out);
    } else if (ok) {
      ok = false;
      if (failed_id) *failed_id = entries[i].id;
    }
  }
  return ok;
}

const StringTableEntry* FindStringTableEntry(int id) {
  const StringTableEntry* end = kStringTableEntries + kStringTableSize;
  const StringTableEntry* it =
      std::lower_bound(kStringTableEntries, end, id, [](const StringTableEntry& e, int v) { return e.id < v; });
  return (it != end && it->id == id) ? it : nullptr;
}

bool InitStringTable() { return Table().ok; }

const char* ResString(int id) {
  const StringTableEntry* e = FindStringTableEntry(id);
  if (!e) return "";
  return Table().texts[static_cast<size_t>(e - kStringTableEntries)].c_str();
}

const char* ResStringUtf8(int id) {
  const StringTableEntry* e = FindStringTableEntry(id);
  return e ? e->utf8 : "";
}

const char* CoreMessage(int n) {
  if (n < 0 || n > 65534) return "";
  return ResString(n + 1);
}
