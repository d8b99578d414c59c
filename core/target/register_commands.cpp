// The register commands R, STAT, NDP and CPR, the register dump and the PSW flag lines.
#include "core/target/register_commands.h"

#include <cstdio>

#include "core/runtime/input_calls.h"
#include "core/console/console_output.h"
#include "core/runtime/core_messages.h"
#include "core/runtime/coroutine.h"
#include "core/target/cpu_features.h"
#include "core/target/float_text.h"
#include "core/console/format_text.h"
#include "core/runtime/parse.h"
#include "core/target/register_alias.h"
#include "core/target/register_file.h"
#include "core/console/screen_services.h"
#include "core/runtime/string_helpers.h"
#include "core/runtime/message_numbers.h"

namespace {
// Set when a command already reported its own message, so that R does not
// add "データ指定が誤りです" to it.
bool OwnMessageReported = false;


// Length of name when it prefixes text (letter case ignored), else 0.
u32 PrefixLength(const char* name, const char* text) {
  u32 n = 0;
  for (; name[n]; ++n)
    if (UpperAscii(text[n]) != name[n]) return 0;
  return n;
}

// A changed register refreshes the data windows. Through the synchronous
// bridge the window that asked refreshes itself; a request raised there
// would only be taken for a failed service.
void RefreshAfterChange() {
  if (InsideInterpreter) RequestRefresh();
}

// The answer to a prompt: a line read into CommandLine, parsed from its
// start.
const char* ReadAnswerLine() {
  CommandInput.readCommandLine();
  return SkipBlanks();
}

// Parses the value text at ParsePointer: an expression, or (not for the PC,
// and when the CPU has a floating-point view) a floating-point literal.
bool ParseRegisterValue(const char* text, bool isPc, u32* value) {
  ErrorWord = 0;
  ParsePointer = text;
  u32 v = ParseExpression();
  if (!ErrorWord && *SkipBlanks() == 0) {
    *value = v;
    return true;
  }
  // a number refused for its width is no floating-point literal either
  if (isPc || (CpuFeatureFlags & kCpuFeatureNoFloat) || (WideNumberRefusals > 0 && WideNumberMet)) {
    ErrorWord = 1;
    return false;
  }
  ErrorWord = 0;
  ParsePointer = text;
  double d = 0;
  ParseFloat(&d);
  if (ErrorWord) return false;
  *value = DoubleToFloat(d);
  return true;
}

// Edits register n (1 to 32); returns 1 to stop the walk, else assign.
int EditRegister(u32 n, int assign) {
  if (n == 0) return 1;
  u32* slot = n == 32 ? &ProgramCounter : &RegisterFile.r[n];
  const char* text = ParsePointer;
  if (!assign) {
    ConsolePrintf("\n%-4s=", RegisterName(n));
    ConsolePrintf("(dec)%11ld  (hex)%08lx", *slot, *slot);
    ConPutChar('\t');
    text = ReadAnswerLine();
    if (*text == 0) return 0;
    if (text[0] == '.' && *SkipBlanksIn(text + 1) == 0) return 1;
  } else {
    text = SkipBlanksIn(text);
  }
  u32 value = 0;
  if (!ParseRegisterValue(text, n == 32, &value)) return 1;
  if (n == 32 && (value & 1)) {
    ReportError(kMsgOddAddress);
    OwnMessageReported = true;
    return 1;
  }
  *slot = value;
  RefreshAfterChange();
  return assign;
}

// Finds the register named at the start of text: an alias, else the names
// from "PC" down to "R0" (so "R31" wins over "R3"). -1 when none.
int FindRegisterName(const char** text) {
  int alias = LookupRegisterAlias(*text);
  if (alias >= 0) {
    *text += 2;
    return alias;
  }
  for (int n = 32; n >= 0; --n) {
    u32 length = PrefixLength(RegisterName(static_cast<u32>(n)), *text);
    if (length) {
      *text += length;
      return n;
    }
  }
  return -1;
}

// The emulator has register numbers for system registers 0 to 5 only.
bool EmulatorCanWriteSystemRegister(u32 number) { return number <= SysPSW; }

void PrintSystemListLine(u32 number) {
  char name[32];
  FormatText(name, sizeof name, "%s(%d)", SystemRegisterNameOf(number), number);
  ConsolePrintf("\n %-12s= %08lx", name, RegisterFile.system[number]);
}

bool IsPswFormat(u32 number) {
  return number == SysEIPSW || number == SysFEPSW || number == SysPSW || number == SysCTPSW || number == SysDBPSW;
}

// A decimal register number up to an optional '='; false when bad.
bool ParseRegisterNumber(const char** text, u32* number) {
  const char* p = *text;
  u32 n = 0;
  int digits = 0;
  while (IsDecDigit(*p)) {
    if (n < 1000) n = n * 10 + static_cast<u32>(*p - '0');
    ++p;
    ++digits;
  }
  if (!digits) return false;
  p = SkipBlanksIn(p);
  if (*p != 0 && *p != '=') return false;
  *number = n;
  *text = p;
  return true;
}

// What follows the name of NDP or CPR: a register number below 32, alone or
// with "=value".
constexpr int kRegisterBad = 0;     // reported as bad data
constexpr int kRegisterShow = 1;    // the number alone
constexpr int kRegisterAssign = 2;  // ParsePointer at the value, ErrorWord clear

int ParseIndexedRegister(const char* p, u32* n) {
  if (!ParseRegisterNumber(&p, n) || *n >= 32) {
    ReportError(kMsgBadData);
    return kRegisterBad;
  }
  if (*p != '=') return kRegisterShow;
  ErrorWord = 0;
  ParsePointer = p + 1;
  return kRegisterAssign;
}

void ShowFloatRegister(u32 n) {
  char value[40];
  FormatFloatRegister(value, sizeof value, RegisterFile.r[n]);
  ConsolePrintf("F%-2d=%13s", n, value);
}
}  // namespace

void FormatFloatRegister(char* text, u32 size, u32 bits) {
  std::snprintf(text, size, "%.6g", FloatToDouble(bits));
}

void PrintPswFlags(u32 number, int mode) {
  u32 v = number < 32 ? RegisterFile.system[number] : 0;
  auto bit = [v](int b) { return (v >> b) & 1; };
  if (mode == 0 || mode == 1)
    ConsolePrintf(" NP:%d EP:%d ID:%d SAT:%d CY:%d OV:%d S:%d Z:%d", bit(7), bit(6), bit(5), bit(4), bit(3),
                  bit(2), bit(1), bit(0));
  if (mode == 0) return;
  if (InsideInterpreter && !GuiCallFlag) {
    ConPutString("\n\t\t\t");
  } else {
    if (mode == 1 || (CpuFeatureFlags & kCpuFeatureNoFloat)) return;
    ConsolePrintf("%20s", "");
  }
  ConsolePrintf(" FRO:%d FIV:%d FZD:%d FOV:%d FUD:%d FPR:%d", bit(9), bit(8), bit(7), bit(6), bit(5), bit(4));
}

void DumpRegisters() {
  ConPutString("\n       R0 / R8  R1 / R9  R2 /R10  R3 /R11  R4 /R12  R5 /R13  R6 /R14  R7 /R15");
  ConPutString("\n       R16/R24  R17/R25  R18/R26  R19/R27  R20/R28  R21/R29  R22/R30  R23/R31");
  for (u32 row = 0; row < 4; ++row) {
    ConsolePrintf("\nR%2d-%2d:", row * 8, row * 8 + 7);
    for (u32 i = 0; i < 8; ++i) ConsolePrintf(i ? " %08lx" : "%08lx", RegisterFile.r[row * 8 + i]);
  }
  ConsolePrintf("\nPC    :%08lx ", ProgramCounter);
  PrintPswFlags(SysPSW, 0);
}

void RegisterCommandCore(int assign) {
  const char* p = SkipBlanks();
  if (assign) {
    if (*p != '_') {
      ErrorWord = 1;
      return;
    }
    ++p;
  }
  if ((CpuFeatureFlags & kCpuFeatureCoprocessor) && PrefixLength("CPR", p)) {
    ParsePointer = p + 3;
    CmdCprRegisters();
    return;
  }
  bool outside = !InsideInterpreter || GuiCallFlag;
  if (outside && !PrefixLength("PC", p) && UpperAscii(*p) != 'R') {
    ParsePointer = p;
    CmdStatus();
    return;
  }
  int n = FindRegisterName(&p);
  if (n < 0) {
    if (assign)
      ErrorWord = 1;
    else
      DumpRegisters();
    return;
  }
  if (assign) {
    p = SkipBlanksIn(p);
    if (*p != '=') {
      ErrorWord = 1;
      return;
    }
    ++p;
  }
  ParsePointer = p;
  for (u32 r = static_cast<u32>(n); r <= 32; ++r)
    if (EditRegister(r, assign)) break;
}

void CmdRegister() {
  OwnMessageReported = false;
  SkipBlanks();
  RegisterCommandCore(0);
  if (ErrorWord && !OwnMessageReported) ReportError(kMsgBadData);
}

void CmdStatus() {
  const char* p = SkipBlanks();
  int number = -1;
  if (IsDecDigit(*p)) {
    u32 n = 0;
    if (!ParseRegisterNumber(&p, &n) || !IsSystemRegisterPresent(n)) {
      ReportError(kMsgBadData);
      return;
    }
    number = static_cast<int>(n);
  } else if (PrefixLength("CPSW", p)) {
    number = (RegisterFile.system[SysPSW] & 0x80) ? SysFEPSW : SysEIPSW;
    p += 4;
  } else {
    for (u32 n = 0; n < 32 && number < 0; ++n) {
      if (!IsSystemRegisterPresent(n)) continue;
      u32 length = PrefixLength(SystemRegisterNameOf(n), p);
      if (length) {
        number = static_cast<int>(n);
        p += length;
      }
    }
  }
  if (number < 0) {
    if (*p) {
      ReportError(kMsgBadData);
      return;
    }
    for (u32 n = 0; n < 32; ++n) {
      if (!IsSystemRegisterPresent(n)) continue;
      PrintSystemListLine(n);
      if (IsPswFormat(n)) PrintPswFlags(n, 0);
    }
    return;
  }
  u32 reg = static_cast<u32>(number);
  p = SkipBlanksIn(p);
  const char* valueText;
  if (*p == '=') {
    valueText = p + 1;
  } else {
    if (*p) ++p;
    PrintSystemListLine(reg);
    ConPutChar('\t');
    valueText = ReadAnswerLine();
    if (*valueText == 0 || (valueText[0] == '.' && *SkipBlanksIn(valueText + 1) == 0)) return;
  }
  ErrorWord = 0;
  ParsePointer = valueText;
  u32 value = ParseExpression();
  if (ErrorWord || !EmulatorCanWriteSystemRegister(reg)) {
    ReportError(kMsgBadData);
    return;
  }
  RegisterFile.system[reg] = value;
  RefreshAfterChange();
}

void CmdNdpRegisters() {
  if (CpuFeatureFlags & kCpuFeatureNoFloat) {
    ReportError(kMsgCommandError);
    return;
  }
  const char* p = SkipBlanks();
  if (*p == 0) {
    for (u32 n = 0; n < 32; ++n) {
      ConPutString(n % 4 == 0 ? "\n" : "  ");
      ShowFloatRegister(n);
    }
    return;
  }
  u32 n = 0;
  const int form = ParseIndexedRegister(p, &n);
  if (form == kRegisterBad) return;
  if (form == kRegisterShow) {
    ConPutChar('\n');
    ShowFloatRegister(n);
    return;
  }
  double d = 0;
  ParseFloat(&d);
  if (ErrorWord || n == 0 || *SkipBlanks()) {
    ReportError(kMsgBadData);
    return;
  }
  RegisterFile.r[n] = DoubleToFloat(d);
  RefreshAfterChange();
}

void CmdCprRegisters() {
  if (!(CpuFeatureFlags & kCpuFeatureCoprocessor)) {
    ReportError(kMsgCommandError);
    return;
  }
  const char* p = SkipBlanks();
  if (*p == 0) {
    for (u32 n = 0; n < 16; ++n) {
      ConsolePrintf("\n CPR%02d %08lx %08lx", n, CoprocessorRegs[0][n], CoprocessorRegs[1][n]);
      ConsolePrintf("   CPR%02d %08lx %08lx", n + 16, CoprocessorRegs[0][n + 16], CoprocessorRegs[1][n + 16]);
    }
    return;
  }
  u32 n = 0;
  const int form = ParseIndexedRegister(p, &n);
  if (form == kRegisterBad) return;
  if (form == kRegisterShow) {
    ConsolePrintf("\n CPR%02d %08lx %08lx", n, CoprocessorRegs[0][n], CoprocessorRegs[1][n]);
    return;
  }
  u32 first = ParseExpression();
  // A single value leaves the second as it was.
  u32 second = CoprocessorRegs[1][n];
  if (!ErrorWord && *ParsePointer == ',') second = ParseNextExpression();
  if (ErrorWord || *SkipBlanks()) {
    ReportError(kMsgBadData);
    return;
  }
  CoprocessorRegs[0][n] = first;
  CoprocessorRegs[1][n] = second;
  RefreshAfterChange();
}

void CmdUnnamedDA() { ReportError(kMsgCommandError); }

// "_name=value" (the synchronous bridge) or an assignment line: a name that
// is no register sets ErrorWord without printing, so that the executor can
// take the line as a symbol definition.
void AssignRegisterAtParsePointer() {
  OwnMessageReported = false;
  RegisterCommandCore(1);
}
