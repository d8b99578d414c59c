// The emulator environment commands.
#include "core/target/environment_commands.h"

#include <cstdio>

#include "core/console/console_output.h"
#include "core/runtime/core_messages.h"
#include "core/target/emulator_config.h"
#include "core/target/emulator_error.h"
#include "core/target/emulator_interface.h"
#include "core/console/format_text.h"
#include "core/target/memory_map.h"
#include "core/runtime/parse.h"
#include "core/target/run_state.h"
#include "core/runtime/string_helpers.h"
#include "core/runtime/message_numbers.h"
#include "resources/string_table.h"

// Shows and changes the CPU settings, the emulator's memory allocation and the clock display. A
// keyword's position in its table is the value stored in the settings record, so parsing searches
// the tables and printing indexes them. EditCpuSettings applies the typed words to a copy, sends
// it with EmuSetEnv and updates CpuSettingsRecord only once that succeeds. CmdAlloc works on the
// emulator's own map, whereas CmdMap only prints MemoryMap. CmdRealtimeCount sets RtcDisplayOn and
// CpuClockMhz, which ShowClockCount reads.
u16 RtcDisplayOn = 1;
long double CpuClockMhz = 5.0L;

namespace {
constexpr u16 kChipWithRom512 = 47;
constexpr u16 kChipWithSecondModes = 9;

struct NameKeyword {
  const char* name;
  const char* keyword;
};
const NameKeyword kUnknown = {"?", "?"};

// The order is the encoding: "128K" at index 2 is stored as 2 in the low four bits of sizes.
constexpr NameKeyword kRomSizes[] = {{"32K", "ROM32"},   {"64K", "ROM64"},   {"128K", "ROM128"},
                                     {"256K", "ROM256"}, {"512K", "ROM512"}, {"1024K", "ROM1024"}};
// Indexed by the RAM code, so the blank pairs must stay to hold the places of codes without a
// size: code 5 is "24K", code 3 is nothing.
constexpr NameKeyword kRamSizes[] = {{"1K", "RAM1"},  {"16K", "RAM16"}, {"6K", "RAM6"},   {"", ""},
                                     {"3K", "RAM3"},  {"24K", "RAM24"}, {"10K", "RAM10"}, {"", ""},
                                     {"2K", "RAM2"},  {"20K", "RAM20"}, {"8K", "RAM8"},   {"", ""},
                                     {"4K", "RAM4"},  {"28K", "RAM28"}, {"12K", "RAM12"}};
// ApplyEnvWord accepts only the first four modes; the later ones can be shown but not typed.
constexpr NameKeyword kCpuModes[] = {{"ROM-less", "ROMLESS"}, {"", ""}, {"Single-Chip", "SINGLE"}, {"", ""},
                                     {"", ""}, {"", ""}, {"PROM Real", "REAL"}, {"PROM Programming", "PROM"}};
constexpr NameKeyword kCpuModes2[] = {{"ROM-less1", "ROMLESS1"},     {"ROM-less2", "ROMLESS2"},
                                      {"Single-Chip1", "SINGLE1"},   {"Single-Chip2", "SINGLE2"},
                                      {"", ""},                      {"", ""},
                                      {"PROM Real", "REAL"},         {"PROM Programming", "PROM"}};
constexpr NameKeyword kWaitTimes[] = {{"Forever", "W0"}, {"16", "W16"},   {"32", "W32"},
                                      {"64", "W64"},     {"128", "W128"}, {"256", "W256"}};
}  // namespace

// The environment dialog's lists: the names by index, "" for an index the
// table does not hold.
const char* RomSizeName(int index) { return index >= 0 && index < 6 ? kRomSizes[index].name : ""; }
const char* RamSizeName(int code) { return code >= 0 && code < 15 ? kRamSizes[code].name : ""; }
// The caller picks the table, so a name can be had without regard to the current CpuId.
const char* CpuModeName(int index, bool secondModes) {
  if (index < 0 || index >= 8) return "";
  return secondModes ? kCpuModes2[index].name : kCpuModes[index].name;
}
const char* WaitTimeName(int index) { return index >= 0 && index < 6 ? kWaitTimes[index].name : ""; }

namespace {
struct SignalMask {
  const char* name;
  u16 bit;
};
// In the order the listing shows them.
constexpr SignalMask kSignals[] = {{"WAIT", 0x01}, {"HLDRQ", 0x02}, {"NMI", 0x04}, {"RESET", 0x20}, {"STOP", 0x40}};
// In the order the command tries them.
constexpr SignalMask kSignalWords[] = {{"NMI", 0x04}, {"RESET", 0x20}, {"HLDRQ", 0x02}, {"WAIT", 0x01}, {"STOP", 0x40}};
// MAP typed with ranges: the map is the configuration file's.
constexpr int kResMapLinesInConfiguration = 2053;
const char* const kMapKindNames[] = {"GARD  ", "TARGET", "ROM   ", "RAM   ", "INTERNAL"};

// Both an index past the end and a blank entry give "?", so the printing code never shows an empty
// name.
template <size_t N> const NameKeyword& Entry(const NameKeyword (&table)[N], u32 index) {
  if (index >= N || !table[index].name[0]) return kUnknown;
  return table[index];
}

const NameKeyword* ModeTable() { return CpuId == kChipWithSecondModes ? kCpuModes2 : kCpuModes; }


// The word [start, end) begins with keyword (letter case ignored).
bool WordHasPrefix(const char* start, const char* end, const char* keyword) {
  const char* p = start;
  // Only the typed text is folded to upper case, so keywords must be upper case already. Text
  // after the keyword is accepted: "RESETX" matches "RESET".
  for (; *keyword; ++keyword, ++p)
    if (p >= end || UpperAscii(*p) != *keyword) return false;
  return true;
}

bool WordEquals(const char* start, const char* end, const char* keyword) {
  // The exact end matters where one keyword begins another: by prefix, "RAM16" would be taken as
  // "RAM1". The keyword[0] test keeps a lone "!", whose word is empty, from matching a blank table
  // entry.
  return keyword[0] && WordHasPrefix(start, end, keyword) && start + StrLength(keyword) == end;
}

// Applies one ENV word to the record; false when it matches nothing.
bool ApplyEnvWord(const char* start, const char* end, ZynEnvRec* env) {
  bool negate = *start == '!';
  if (negate) ++start;
  for (const SignalMask& s : kSignalWords) {
    if (WordHasPrefix(start, end, s.name)) {
      env->masks = negate ? static_cast<u16>(env->masks & ~s.bit) : static_cast<u16>(env->masks | s.bit);
      return true;
    }
  }
  // "ROM512" is accepted for chip 47 only, and "ROM1024" for no chip, although PrintCpuSettings
  // can name it.
  u32 romKeywords = CpuId == kChipWithRom512 ? 5 : 4;
  for (u32 i = 0; i < romKeywords; ++i) {
    if (WordHasPrefix(start, end, kRomSizes[i].keyword)) {
      env->sizes = static_cast<u16>((env->sizes & ~0x0Fu) | i);
      // Written before the whole line is known to be good, which is why EditCpuSettings saves this
      // word and restores it when a later word matches nothing.
      LastEnvSizeWord = env->sizes;
      return true;
    }
  }
  for (u32 i = 0; i < 15; ++i) {
    if (WordEquals(start, end, kRamSizes[i].keyword)) {
      // The RAM code takes bits 4 to 7 and leaves the ROM size alone: "RAM28" is entry 13, so
      // sizes 0x02 becomes 0xD2.
      env->sizes = static_cast<u16>((env->sizes & ~0xF0u) | (i << 4));
      LastEnvSizeWord = env->sizes;
      return true;
    }
  }
  const NameKeyword* modes = ModeTable();
  for (u32 i = 0; i < 4; ++i) {
    if (WordEquals(start, end, modes[i].keyword)) {
      env->cpu_mode = static_cast<u16>(i);
      return true;
    }
  }
  for (u32 i = 0; i < 6; ++i) {
    if (WordHasPrefix(start, end, kWaitTimes[i].keyword)) {
      env->wait = static_cast<u16>(i);
      return true;
    }
  }
  return false;
}

void PrintCpuSettings(const ZynEnvRec& env) {
  const NameKeyword& rom = Entry(kRomSizes, env.sizes & 7u);
  const NameKeyword& ram = Entry(kRamSizes, (env.sizes >> 4) & 0xFu);
  // ModeTable returns a bare pointer, so Entry cannot deduce the length; 8 is the length of both
  // mode tables.
  const NameKeyword& mode = env.cpu_mode < 8 && ModeTable()[env.cpu_mode].name[0] ? ModeTable()[env.cpu_mode] : kUnknown;
  const NameKeyword& wait = Entry(kWaitTimes, env.wait);
  ConPutString("\nCPU Settings:\n");
  ConsolePrintf(" ROM Size\t= %s. (%s)\n", rom.name, rom.keyword);
  ConsolePrintf(" RAM Size\t= %s. (%s)\n", ram.name, ram.keyword);
  ConsolePrintf(" CPU Mode\t= %s. (%s)\n", mode.name, mode.keyword);
  ConsolePrintf(" Wait Timeout\t= %s Clocks. (%s)\n", wait.name, wait.keyword);
  ConPutString("Signals Mask:\n");
  for (const SignalMask& s : kSignals) {
    if (env.masks & s.bit)
      ConsolePrintf(" %s\t\t= MASK (%s)\n", s.name, s.name);
    else
      ConsolePrintf(" %s\t\t= NO MASK (!%s)\n", s.name, s.name);
  }
}

void ReportEmulatorText(u32 code) {
  FetchEmulatorErrorText(code);
  ReportError(-1);
}
}  // namespace

void EditCpuSettings() {
  u32 code = ReadCpuSettings();
  if (code) {
    ReportEmulatorText(code);
    return;
  }
  // Words edit this copy, so one bad word in the line leaves both the emulator and
  // CpuSettingsRecord unchanged.
  ZynEnvRec env = CpuSettingsRecord;
  u32 savedSizeWord = LastEnvSizeWord;
  const char* p = SkipBlanks();
  if (*p) {
    while (*p) {
      const char* end = p;
      while (*end && *end != ' ' && *end != '\t') ++end;
      if (!ApplyEnvWord(p, end, &env)) {
        LastEnvSizeWord = savedSizeWord;
        ReportError(kMsgBadData);
        return;
      }
      p = SkipBlanksIn(end);
    }
    code = EmuSetEnv(env);
    if (code) {
      ReportEmulatorText(code);
      return;
    }
    CpuSettingsRecord = env;
  }
  PrintCpuSettings(env);
}

void CmdEnvironment() { EditCpuSettings(); }

// Without text it lists up to ten entries; otherwise it takes "start,end,kind" with an inclusive
// end. Either way it is refused while the target runs.
void CmdAlloc() {
  if (TargetRunning()) {
    ReportError(kMsgTargetRunning);
    return;
  }
  const char* p = SkipBlanks();
  if (*p == 0) {
    ZynMapEntry entries[10];
    u32 count = 0;
    // EmuMapList has already reported the failure.
    if (EmuMapList(entries, 10, &count)) return;
    ConPutChar('\n');
    for (u32 i = 0; i < count; ++i) {
      const ZynMapEntry& e = entries[i];
      // Turns the size into an inclusive end: start 0x1000 with size 0x1000 shows 00001000 -
      // 00001fff.
      ConsolePrintf("    %08lx - %08lx     ", e.start, e.start + e.size - 1);
      ConsolePrintf("%s\n", e.kind < 5 ? kMapKindNames[e.kind] : "?");
    }
    return;
  }
  // Cleared first because the checks below read ErrorWord as the outcome of this parse; an older
  // error would reject a good address.
  ErrorWord = 0;
  u32 start = ParseExpression();
  if (ErrorWord || *ParsePointer != ',') {
    ReportError(kMsgBadAddress);
    return;
  }
  ++ParsePointer;
  u32 end = ParseExpression();
  // The size is end - start + 1: the whole 32-bit space would wrap to 0.
  if (ErrorWord || *ParsePointer != ',' || end < start || (start == 0 && end == 0xFFFFFFFFu)) {
    ReportError(kMsgBadAddress);
    return;
  }
  ++ParsePointer;
  p = SkipBlanks();
  // The numbers are indexes into kMapKindNames. Its fifth kind, INTERNAL, can be listed but not
  // requested.
  static const struct {
    const char* word;
    u16 kind;
  } kKinds[] = {{"RAM", 3}, {"TARGET", 1}, {"GARD", 0}, {"ROM", 2}};
  for (const auto& k : kKinds) {
    if (MatchKeywordAt(k.word, p)) {
      EmuMap(k.kind, start, end - start + 1);
      return;
    }
  }
  ReportError(kMsgBadData);
}

void CmdMap() {
  ConPutString("\nMAP: ");
  // Pair 0 is printed whatever the count, since ResetMemoryMap seeds it with the whole address
  // space while MemoryMapCount stays 0.
  ConsolePrintf("[%2d] %08lX - %08lX\n", 0, MemoryMap[0].start, MemoryMap[0].end);
  for (u32 k = 1; k < MemoryMapCount && k < MemoryMapCapacity; ++k)
    ConsolePrintf("     [%2d] %08lX - %08lX\n", k, MemoryMap[k].start, MemoryMap[k].end);
  // The map is the configuration file's, read at start-up: ranges typed
  // here change nothing, and the user is told where they belong.
  // The listing ended its line: the note starts on the next one.
  if (*SkipBlanks()) ConPutString(ResString(kResMapLinesInConfiguration) + 1);
}

void FormatClockDigits(char* text, u32 size, u32 count) {
  char digits[11];
  std::snprintf(digits, sizeof digits, "%010u", count);
  char out[16];
  u32 n = 0;
  for (int i = 0; i < 10; ++i) {
    out[n++] = digits[i];
    // Commas after digits 0, 3 and 6 split the ten digits 1-3-3-3, so the largest count reads
    // "4,294,967,295 ". With the blank and the terminator that is 15 of the 16 bytes in out.
    if (i == 0 || i == 3 || i == 6) out[n++] = ',';
  }
  out[n++] = ' ';
  out[n] = 0;
  StrCopyBounded(text, size, out);
}

void ShowClockCount(int force) {
  if (!RtcDisplayOn && !force) return;
  char digits[16];
  FormatClockDigits(digits, sizeof digits, ClockCount);
  ConsolePrintf("\nZYN Clock Count = %s(x2 CPU Clock)\n", digits);
  // Floating-point formatting is the host's; the clock is never 0 here.
  long double clocks = static_cast<long double>(ClockCount) + static_cast<long double>(ClockTotal);
  // One count stands for two CPU clocks, hence the factor 2: 5,000,000 counts at 5 MHz make 2
  // seconds. The time includes ClockTotal, while the digits printed above show ClockCount alone.
  long double seconds = clocks * 2.0L / (CpuClockMhz * 1000000.0L);
  char line[160];
  std::snprintf(line, sizeof line, "time            = %Lf Sec (%LfMHz)\n", seconds, CpuClockMhz);
  ConPutString(line);
}

void CmdRealtimeCount() {
  const char* p = SkipBlanks();
  if (*p == 0) {
    ConPutString(MessageString(kMsgRealtimeCount));
    ConPutString(RtcDisplayOn ? " ON" : " OFF");
    ShowClockCount(1);
    return;
  }
  // MatchKeyword returns 0 on a match, the opposite sense of MatchKeywordAt in CmdAlloc.
  if (MatchKeyword("OFF") == 0) {
    RtcDisplayOn = 0;
    return;
  }
  if (MatchKeyword("ON") == 0) {
    RtcDisplayOn = 1;
    return;
  }
  ErrorWord = 0;
  double mhz = 0;
  ParseFloat(&mhz);
  if (ErrorWord || *SkipBlanks()) {
    ReportError(kMsgBadFormat);
    return;
  }
  // Written as a negation so that NaN, which fails every comparison, is refused too.
  if (!(mhz > 0)) {  // a clock of 0 or below would divide by zero
    ReportError(kMsgBadData);
    return;
  }
  CpuClockMhz = mhz;
}
