// The emulator's environment and its configuration file "kstdruvo.cfg".
#include "core/target/emulator_config.h"

#include "core/runtime/core_messages.h"
#include "core/target/cpu_features.h"
#include "core/target/emulator_error.h"
#include "core/target/emulator_interface.h"
#include "core/host/host_files.h"
#include "core/runtime/front_end_protocol.h"
#include "core/target/memory_map.h"
#include "core/runtime/parse.h"
#include "core/host/program_exit.h"
#include "core/target/register_file.h"
#include "core/runtime/string_helpers.h"
#include "core/target/target_memory.h"
#include "core/console/text_screen.h"

u16 CpuId = 0;
ZynEnvRec CpuSettingsRecord = {};
u32 LastEnvSizeWord = 0xFFFF;
u32 InitPc = 0, InitSp = 0, PeripheralIoBase = 0;
u16 InitPcGiven = 0, InitSpGiven = 0, PeripheralIoBaseGiven = 0;

namespace {
constexpr char kConfigFileName[] = "kstdruvo.cfg";
// "\n環境ファイル(KSTDRUVO.CFG)が見つかりません"
constexpr char kMissingJapanese[] =
    "\n\x8a\xc2\x8b\xab\x83t\x83@\x83" "C\x83\x8b(KSTDRUVO.CFG)\x82\xaa\x8c\xa9\x82\xc2\x82\xa9\x82\xe8\x82\xdc"
    "\x82\xb9\x82\xf1";
constexpr char kMissingEnglish[] = "\nNot found Configuration file(KSTDRUVO.CFG)";
// "\n環境ファイル(KSTDRUVO.CFG)が読めません": there, but the host refuses to open it
constexpr char kUnreadableJapanese[] =
    "\n\x8a\xc2\x8b\xab\x83t\x83@\x83" "C\x83\x8b(KSTDRUVO.CFG)\x82\xaa\x93\xc7\x82\xdf\x82\xdc\x82\xb9\x82\xf1";
constexpr char kUnreadableEnglish[] = "\nCannot read Configuration file(KSTDRUVO.CFG)";
// "\n環境ファイル(KSTDRUVO.CFG)のフォーマットが異常です\nKSTDRUVO.CFG:"
constexpr char kBadLineJapanese[] =
    "\n\x8a\xc2\x8b\xab\x83t\x83@\x83" "C\x83\x8b(KSTDRUVO.CFG)\x82\xcc\x83t\x83H\x81[\x83}\x83" "b\x83g\x82\xaa"
    "\x88\xd9\x8f\xed\x82\xc5\x82\xb7\nKSTDRUVO.CFG:";
constexpr char kBadLineEnglish[] = "\nWrong configuration file(KSTDRUVO.CFG) format\nKSTDRUVO.CFG:";
constexpr u8 kCtrlZ = 0x1A;

// Shows a configuration message in a box (OK only) and marks the program to
// end; at start-up it ends at once.
void StopOnConfigMessage(const char* text, int first) {
  ShowCoreMessage(0, text);
  QuitFlag = 1;
  if (first == 0) EndProgram(-1);
}

void ReportBadLine(const char* line, int first) {
  char text[sizeof kBadLineJapanese + ConfigLineLimit + 1];
  StrCopyBounded(text, sizeof text, JapaneseMessages ? kBadLineJapanese : kBadLineEnglish);
  StrAppendBounded(text, sizeof text, line);
  StopOnConfigMessage(text, first);
}

const char* SkipConfigBlanks(const char* p) {
  for (;;) {
    if (*p == ' ' || *p == '\t') {
      ++p;
    } else if (static_cast<u8>(p[0]) == 0x81 && static_cast<u8>(p[1]) == 0x40) {
      p += 2;  // full-width blank
    } else {
      return p;
    }
  }
}

// Evaluates the whole operand as one expression, or two separated by ','.
bool EvaluateOperand(const char* operand, bool pair, u32* first, u32* second) {
  ErrorWord = 0;
  ParsePointer = operand;
  *first = ParseExpression();
  if (ErrorWord) return false;
  if (pair) {
    if (*ParsePointer != ',') return false;
    ++ParsePointer;
    *second = ParseExpression();
    if (ErrorWord) return false;
  }
  return *ParsePointer == 0;
}

enum ConfigKeyword { KeyMap, KeyInitPc, KeyInitSp, KeyBasePio, KeyFlashMem, KeyNone };

// One line without its line end: true when it is good.
bool ApplyConfigLine(const char* line) {
  const char* p = SkipConfigBlanks(line);
  if (*p == 0 || *p == ';') return true;
  static const char* const kKeywords[] = {"MAP", "INIT_PC", "INIT_SP", "BASE_PIO", "FLASH_MEM"};
  int keyword = KeyNone;
  for (int k = 0; k < KeyNone && keyword == KeyNone; ++k) {
    const char* after = MatchKeywordAt(kKeywords[k], p);
    if (after) {
      keyword = k;
      p = after;
    }
  }
  if (keyword == KeyNone || keyword == KeyFlashMem) return false;
  p = SkipConfigBlanks(p);
  char operand[ConfigLineLimit + 1];
  u32 n = 0;
  while (static_cast<u8>(p[n]) > 0x20 && p[n] != ';' && n < ConfigLineLimit) {
    operand[n] = p[n];
    ++n;
  }
  operand[n] = 0;
  u32 a = 0, b = 0;
  if (!EvaluateOperand(operand, keyword == KeyMap, &a, &b)) return false;
  switch (keyword) {
    case KeyMap:
      return AddMemoryRange(a, b);
    case KeyInitPc:
      InitPc = a;
      InitPcGiven = 1;
      return true;
    case KeyInitSp:
      InitSp = a;
      InitSpGiven = 1;
      return true;
    case KeyBasePio:
      PeripheralIoBase = a;
      PeripheralIoBaseGiven = 1;
      return true;
    default:
      return false;
  }
}

// The file read through a buffer of the host's file services; closed when
// it goes out of scope (also when the core is unwound).
class ConfigFileReader {
 public:
  explicit ConfigFileReader(i32 handle) : handle_(handle) {}
  ~ConfigFileReader() {
    if (handle_ >= 0) CloseFile(handle_);
  }
  ConfigFileReader(const ConfigFileReader&) = delete;
  ConfigFileReader& operator=(const ConfigFileReader&) = delete;
  // The next byte, or -1 at the end of the file.
  int Next() {
    if (position_ == length_) {
      i32 n = ReadFileBytes(handle_, buffer_, sizeof buffer_);
      if (n <= 0) return -1;
      length_ = static_cast<u32>(n);
      position_ = 0;
    }
    return buffer_[position_++];
  }
  void PutBack() { --position_; }

 private:
  i32 handle_;
  u8 buffer_[1024];
  u32 length_ = 0;
  u32 position_ = 0;
};

// Reads the next line into line (at most ConfigLineLimit bytes). Returns
// false at the end of the file (or Ctrl-Z); *tooLong when the line did not
// fit (its start is kept for the message). CR LF, CR and LF end a line.
bool ReadConfigLine(ConfigFileReader& file, char* line, bool* tooLong, bool* atEnd) {
  u32 n = 0;
  *tooLong = false;
  int c = file.Next();
  if (c < 0 || c == kCtrlZ) {
    *atEnd = true;
    return false;
  }
  for (; c >= 0 && c != kCtrlZ; c = file.Next()) {
    if (c == '\r') {
      int next = file.Next();
      if (next >= 0 && next != '\n') file.PutBack();
      break;
    }
    if (c == '\n') break;
    if (n < ConfigLineLimit)
      line[n++] = static_cast<char>(c == 0 ? ' ' : c);
    else
      *tooLong = true;
  }
  if (c < 0 || c == kCtrlZ) *atEnd = true;
  line[n] = 0;
  return true;
}
}  // namespace

u32 ReadCpuSettings() {
  ZynChipRec chip{};
  ZynEnvRec env{};
  u32 code = EmuGetEnv(&chip, &env);
  if (code) return code;
  CpuId = chip.chip_code;
  if (env.cpu_mode == 2 || env.cpu_mode == 3) {
    LastEnvSizeWord = env.sizes;
  } else if (LastEnvSizeWord != 0xFFFF) {
    env.sizes = static_cast<u16>(LastEnvSizeWord);
  } else {
    LastEnvSizeWord = env.sizes;
  }
  CpuSettingsRecord = env;
  return 0;
}

int ReadEmulatorConfig(int first) {
  ZynChipRec chip{};
  ZynEnvRec env{};
  u32 code = EmuGetEnv(&chip, &env);
  if (code) ReportEmulatorMemoryError(code);
  else CpuSettingsRecord = env;
  // At start-up the target's chip chooses the CPU features (V850 or V850E).
  if (code == 0 && first == 0) CpuFeatureFlags = CpuFeaturesOfCore(chip.core);

  i32 handle = OpenExistingFile(kConfigFileName, FileRead);
  if (handle < 0) {
    if (LastFileOpenFailure == FileUnreadable)
      StopOnConfigMessage(JapaneseMessages ? kUnreadableJapanese : kUnreadableEnglish, first);
    else
      StopOnConfigMessage(JapaneseMessages ? kMissingJapanese : kMissingEnglish, first);
    return 1;
  }
  ConfigFileReader file(handle);
  CpuId = chip.chip_code;
  ResetMemoryMap();
  InitPc = InitSp = PeripheralIoBase = 0;
  InitPcGiven = InitSpGiven = PeripheralIoBaseGiven = 0;

  const char* savedParse = ParsePointer;
  i16 savedError = ErrorWord;
  // The file's numbers are hexadecimal whatever radix the console uses.
  struct HexRadix {
    i16 saved = DisplayRadix;
    HexRadix() { DisplayRadix = 16; }
    ~HexRadix() { DisplayRadix = saved; }
  } hexRadix;
  int result = 0;
  char line[ConfigLineLimit + 1];
  bool tooLong = false, atEnd = false;
  while (!atEnd && ReadConfigLine(file, line, &tooLong, &atEnd)) {
    if (!tooLong && ApplyConfigLine(line)) continue;
    result = 1;
    ParsePointer = savedParse;
    ErrorWord = savedError;
    ReportBadLine(line, first);  // at start-up the program ends here
  }
  ParsePointer = savedParse;
  ErrorWord = savedError;
  if (code == 0) ReportEmulatorError(EmuSetEnv(env));
  return result;
}

void InitEmulator(int first) {
  if (!EmulatorConnected()) return;  // a core without an emulator (tests)
  InitEmulatorState(first);
  ReadEmulatorConfig(first);
  EmuSetRealtimeBase(RealtimeRamBase);
  if (InitPcGiven) ProgramCounter = InitPc;
  if (InitSpGiven) RegisterFile.r[3] = InitSp;
}
