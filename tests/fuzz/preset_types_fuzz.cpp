// libFuzzer target over the preset type file "__elfcom.elf": each input is
// the file; when it is taken, every preset type is resolved, sized and its
// members, tag name and element walked, in both member layouts. Seeds:
// make_preset_corpus.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/runtime/abort_point.h"
#include "core/runtime/parse.h"
#include "debuginfo/loaders/preset_types.h"
#include "debuginfo/store/debug_info_store.h"
#include "debuginfo/store/type_table.h"
#include "debuginfo/types/member_list.h"
#include "debuginfo/types/type_records.h"
#include "debuginfo/types/type_size.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string directory = fuzzinput::WriteInputNamed("preset", "__elfcom.elf", data, size);
  if (directory.empty()) return 0;
  static const bool tableSet = setenv("GCC_ELF_TBL", directory.c_str(), 1) == 0;
  if (!tableSet) std::abort();
  ResetDebugInfoStore();
  TypeRecordStyle = static_cast<i16>(size % 2);
  const int result = LoadPresetTypes("program.elf");
  if (result != 0 && result != 2 && result != 3) std::abort();
  if (result == 0) {
    for (TypeId id = FirstRecordTypeId; id < FirstTableTypeId + TypeIdsUsed; ++id) {
      RunAbortBracket([id] {
        ErrorWord = 0;
        ResolveType(id);
        ErrorWord = 0;
        TypeSize(id);
        ErrorWord = 0;
        TypeRecordView record{};
        if (!GetTypeRecord(id, &record)) return;
        const char* name = nullptr;
        u32 length = 0;
        RecordTagName(record, &name, &length);
        RecordElementType(record);
        IsUnionRecord(record);
        MemberWalk walk{};
        MemberEntry entry{};
        if (BeginMemberWalk(record, &walk))
          for (int n = 0; n < 10000 && NextMemberOf(&walk, &entry); ++n) {
          }
      });
    }
  }
  ErrorWord = 0;
  TypeRecordStyle = 0;
  return 0;
}
