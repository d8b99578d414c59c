// The lines of the Register window, built by the core on the front end's stack.
#include "core/target/register_window_lines.h"

#include "core/runtime/abort_point.h"
#include "core/console/console_output.h"
#include "core/target/cpu_features.h"
#include "core/console/format_text.h"
#include "core/runtime/front_end_protocol.h"
#include "core/target/memory_map.h"
#include "core/target/register_commands.h"
#include "core/target/register_file.h"
#include "core/target/run_state.h"
#include "core/runtime/string_helpers.h"
#include "core/target/target_memory.h"

// Turns the register copy into text rows on request, for display and for the edit dialog. Row
// numbers are the shared key: 0 to 31 are the general registers, 32 the PC, 33 a blank separator,
// and later rows index kSystemRows. RegisterViewFlags decides which columns a general row gets and
// whether system rows exist at all, so the row count must be asked for again after the flags
// change.
u16 RegisterViewFlags = 0;
bool (*RegisterSymbolLookup)(u32 address, char* text, u32 size) = nullptr;

namespace {
constexpr int kGeneralRows = 33;
constexpr int kSeparatorRow = 33;
// System rows: the low five bits give the register, 0x80 a PSW-format one.
constexpr u8 kSystemRows[12] = {0x00, 0x81, 0x02, 0x83, 0x04, 0x85, 0x10, 0x91, 0x12, 0x93, 0x14, 0x15};

const char* AliasOf(u32 n) {
  switch (n) {
    case 3: return "sp";
    case 4: return "gp";
    case 5: return "tp";
    case 30: return "ep";
    case 31: return "lp";
    default: return nullptr;
  }
}

void GeneralName(char* name, u32 size, u32 n) {
  const char* alias = AliasOf(n);
  if (alias)
    FormatText(name, size, "%s(%s)", RegisterName(n), alias);
  else
    StrCopyBounded(name, size, RegisterName(n));
}

// Returns the new total length, so calls can be chained. length must not exceed size, because the
// unsigned size - length would wrap to a huge bound.
u32 AppendText(char* buffer, u32 size, u32 length, const char* text) {
  return length + StrCopyBounded(buffer + length, size - length, text);
}

u32 FormatGeneralRow(char* buffer, u32 size, u32 n) {
  char name[16];
  GeneralName(name, sizeof name, n);
  u32 value = n == 32 ? ProgramCounter : RegisterFile.r[n];
  u32 length = FormatText(buffer, size, " %-9s%08lX", name, value);
  char part[64];
  if (RegisterViewFlags & RegViewDecimal) {
    FormatText(part, sizeof part, " (%11ld)", value);
    length = AppendText(buffer, size, length, part);
  }
  if (RegisterViewFlags & RegViewMemory) {
    // Register values are often no valid address, so the fault state is put back after the read:
    // drawing the window must not disturb a command's own MemoryFault. An unmapped value shows as
    // FFFFFFFF.
    i16 saved = MemoryFault;
    u32 word = ReadTargetWord(value);
    MemoryFault = saved;
    FormatText(part, sizeof part, " *[%08lX]", word);
    length = AppendText(buffer, size, length, part);
    if (RegisterViewFlags & RegViewDecimal) {
      FormatText(part, sizeof part, "(%11ld)", word);
      length = AppendText(buffer, size, length, part);
    }
  }
  if (RegisterViewFlags & RegViewFloat) {
    char number[40] = "";
    // The PC has no float form; its column stays blank but keeps its width.
    if (n != 32) FormatFloatRegister(number, sizeof number, value);
    FormatText(part, sizeof part, " %13s", number);
    length = AppendText(buffer, size, length, part);
  }
  if ((RegisterViewFlags & RegViewSymbol) && !TargetRunning() && RegisterSymbolLookup) {
    char symbol[128];
    if (RegisterSymbolLookup(value, symbol, sizeof symbol)) {
      length = AppendText(buffer, size, length, " ");
      length = AppendText(buffer, size, length, symbol);
    }
  }
  return length;
}

// Without the V850E feature only the first six kSystemRows entries are used, so the basic
// registers must stay at the front of that table.
int SystemRowCount() { return (CpuFeatureFlags & kCpuFeatureV850E) ? 12 : 6; }

u32 FormatSystemRow(char* buffer, u32 size, int index) {
  buffer[0] = 0;
  if (PendingMessageId) return 0;
  u8 entry = kSystemRows[index];
  u32 number = entry & 0x1F;
  // The row is printed through the console capture because PrintPswFlags writes to the console and
  // does not fill a buffer.
  BeginCaptureBuffer(buffer, size);
  RunAbortBracket([&] {
    char name[32];
    FormatText(name, sizeof name, "%s(%d)", SystemRegisterNameOf(number), number);
    ConsolePrintf(" %-9s %08lx", name, RegisterFile.system[number]);
    if (entry & 0x80) PrintPswFlags(number, 1);
  });
  return EndCaptureBuffer();
}
}  // namespace

// Gives 33 rows without system registers, otherwise 33 + 1 + 6 = 40, or 46 on a V850E.
int GetRegisterRowCount() {
  if (!(RegisterViewFlags & RegViewSystem)) return kGeneralRows;
  return kGeneralRows + 1 + SystemRowCount();
}

u32 FormatRegisterLine(char* buffer, u32 size, int row) {
  if (!buffer || size == 0) return 0;
  buffer[0] = 0;
  if (row < 0 || row >= GetRegisterRowCount()) return 0;
  if (row < kGeneralRows) return FormatGeneralRow(buffer, size, static_cast<u32>(row));
  if (row == kSeparatorRow) return 0;
  // Row 35 gives index 1, entry 0x81: register 1, EIPSW, with its flags printed after the value.
  return FormatSystemRow(buffer, size, row - kSeparatorRow - 1);
}

void GetRegisterNameValue(char* name, u32 nameSize, char* value, u32 valueSize, int row) {
  // Both texts are emptied before the row is checked, so an invalid row leaves empty strings; each
  // buffer needs room for at least one byte.
  name[0] = 0;
  value[0] = 0;
  if (row < 0 || row >= GetRegisterRowCount() || row == kSeparatorRow) return;
  u32 v;
  if (row < kGeneralRows) {
    GeneralName(name, nameSize, static_cast<u32>(row));
    v = row == 32 ? ProgramCounter : RegisterFile.r[row];
  } else {
    u32 number = kSystemRows[row - kSeparatorRow - 1] & 0x1Fu;
    FormatText(name, nameSize, "%s(%d)", SystemRegisterNameOf(number), number);
    v = RegisterFile.system[number];
  }
  FormatText(value, valueSize, "0x%08lX", v);
}

void OnFlagDialogOpen() {}
void OnRegisterEditDone() {}
