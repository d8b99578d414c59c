// The string table in code page 932, each text converted on its first use.
#include "resources/string_table.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "resources/cp932.h"
#include "resources/string_table_data.h"

namespace {

// The texts in code page 932, each converted the first time it is asked for
// (plain ASCII is the same text in both: it is served as written, with no
// conversion). The lock makes a first use from two threads safe; a text once
// converted never moves.
class Cp932Table {
 public:
  const char* Text(size_t index) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (texts_.empty()) {
      texts_.resize(static_cast<size_t>(kStringTableSize));
      state_.assign(static_cast<size_t>(kStringTableSize), kUnconverted);
    }
    const char* utf8 = kStringTableEntries[index].utf8;
    if (state_[index] == kUnconverted) {
      if (IsAsciiText(utf8))
        state_[index] = kAscii;
      else
        state_[index] = Utf8ToCp932(utf8, texts_[index]) ? kConverted : kFailed;
      if (state_[index] == kFailed) texts_[index].clear();
    }
    return state_[index] == kAscii ? utf8 : texts_[index].c_str();
  }
  // Converts every text not converted yet; true when all have a form.
  bool ConvertAll() {
    bool ok = true;
    for (size_t i = 0; i < static_cast<size_t>(kStringTableSize); ++i) {
      Text(i);
      std::lock_guard<std::mutex> lock(mutex_);
      if (state_[i] == kFailed) ok = false;
    }
    return ok;
  }

 private:
  enum State : unsigned char { kUnconverted, kAscii, kConverted, kFailed };
  std::mutex mutex_;
  std::vector<std::string> texts_;  // parallel to kStringTableEntries
  std::vector<State> state_;
};

Cp932Table& Table() {
  static Cp932Table table;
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

bool InitStringTable() { return Table().ConvertAll(); }

const char* ResString(int id) {
  const StringTableEntry* e = FindStringTableEntry(id);
  if (!e) return "";
  return Table().Text(static_cast<size_t>(e - kStringTableEntries));
}

const char* ResStringUtf8(int id) {
  const StringTableEntry* e = FindStringTableEntry(id);
  return e ? e->utf8 : "";
}

const char* CoreMessage(int n) {
  if (n < 0 || n > 65534) return "";
  return ResString(n + 1);
}
