// The module dialog's list and the module shown from it.
#include "core/codeview/module_choice.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/codeview/code_area.h"
#include "core/codeview/source_view.h"
#include "core/runtime/code_view_state.h"
#include "core/runtime/front_end_protocol.h"
#include "core/runtime/startup_options.h"
#include "core/runtime/string_helpers.h"
#include "debuginfo/store/name_handle.h"
#include "debuginfo/store/source_modules.h"

namespace {
constexpr u32 kMaxListed = 16384;

// The module's stored name (with its directory when names carry one).
bool StoredName(u32 module, char* buffer, u32 size) {
  const SourceModule* m = module < ModuleCount ? ModuleAt(module) : nullptr;
  if (m == nullptr) return false;
  NameText(m->name, buffer, size);
  return true;
}

// The module whose file the source view shows, -1 none.
i32 ShownModule() {
  if (CurrentSourceFile[0] == 0) return -1;
  char name[CurrentSourceFileSize];
  for (u32 i = 0; i < ModuleCount; ++i)
    if (StoredName(i, name, sizeof name) && StrCompareNoCase(name, CurrentSourceFile) == 0) return static_cast<i32>(i);
  return -1;
}

// Byte by byte as signed characters, so that Shift-JIS names come before
// ASCII ones.
int CompareSigned(const char* a, const char* b) {
  for (;; ++a, ++b) {
    const int x = static_cast<signed char>(*a), y = static_cast<signed char>(*b);
    if (x != y) return x < y ? -1 : 1;
    if (x == 0) return 0;
  }
}
}  // namespace

u32 CopySourceFileName(u32 module, char* buffer, u32 size) {
  if (buffer == nullptr || size == 0) return 0;
  char name[CurrentSourceFileSize];
  if (!StoredName(module, name, sizeof name)) {
    buffer[0] = 0;
    return 0;
  }
  const char* file = DirectoryNamesFlag ? FileNamePart(name) : name;
  return StrCopyBounded(buffer, size, file) + 1;
}

bool ShowModule(u32 module) {
  char name[CurrentSourceFileSize];
  if (!StoredName(module, name, sizeof name)) return false;
  if (CodeViewMode == 2 && StrCompareNoCase(name, CurrentSourceFile) == 0) return true;
  return ShowSourceFileAt(name, 1);
}

void ShowNextModule() {
  if (CodeViewMode != 2 || ModuleCount == 0) return;
  const i32 shown = ShownModule();
  // a module whose file cannot be read is passed over
  for (u32 step = 1; step < ModuleCount; ++step)
    if (ShowModule((static_cast<u32>(shown + 1) + step - 1) % ModuleCount)) return;
}

void SelectModule() {
  if (ModuleCount == 0) return;
  const u32 count = std::min<u32>(ModuleCount, kMaxListed);
  std::vector<std::vector<char>> names(count, std::vector<char>(CurrentSourceFileSize));
  std::vector<i16> modules(count);
  for (u32 i = 0; i < count; ++i) {
    modules[i] = static_cast<i16>(i);
    CopySourceFileName(i, names[i].data(), CurrentSourceFileSize);
  }
  // by file name; of two equal names the higher module number first
  std::sort(modules.begin(), modules.end(), [&](i16 a, i16 b) {
    const int c = CompareSigned(names[static_cast<u16>(a)].data(), names[static_cast<u16>(b)].data());
    return c != 0 ? c < 0 : a > b;
  });
  const i32 shown = ShownModule();
  u32 current = 0;
  for (u32 i = 0; i < count; ++i)
    if (modules[i] == shown) current = i;
  ModuleChoiceList list{count, current, NoModuleChosen, modules.data()};
  CoreRequestBlock.params.module.list = &list;
  RaiseGuiRequest(RequestModuleDialog);
  CoreRequestBlock.params.module.list = nullptr;
  const u32 chosen = list.chosen;
  if (chosen >= count) return;
  if (chosen == current && CodeViewMode == 2) return;
  ShowModule(static_cast<u16>(modules[chosen]));
  SourceStepMode = 2;
}
