// The register model and commands against the simulated target: read after
// start, shown, changed, and written back only where changed.
#include <gtest/gtest.h>

#include <cstring>

#include "core/runtime/core_messages.h"
#include "core/target/cpu_features.h"
#include "core/target/emulator_interface.h"
#include "core/target/register_commands.h"
#include "core/runtime/parse.h"
#include "core/target/register_file.h"
#include "core/target/register_window_lines.h"
#include "core/target/target_memory.h"
#include "tests/support/emulator_test_support.h"

namespace {
using emutest::EmulatorCore;

// INIT_PC and INIT_SP give each test a known start: PC 100 and R3 FFEF00.
constexpr char kConfig[] = "MAP 0,3FFFF\r\nMAP FF8000,FFFFFF\r\nINIT_PC 100\r\nINIT_SP FFEF00\r\n";

// The core works on its own copy, RegisterFile and ProgramCounter, and keeps the values last read
// in LastReadRegisters. Most tests look at the copy; EmulatorRegister shows what really reached
// the emulator.
class Registers : public EmulatorCore {
 protected:
  void SetUp() override {
    ASSERT_TRUE(StartCore(kConfig));
    // Must come after StartCore, because start-up chooses the features from the chip record and
    // would overwrite the value.
    CpuFeatureFlags = kCpuFeaturesOfBuild;
  }
  void TearDown() override {
    CpuFeatureFlags = kCpuFeaturesOfBuild;
    RegisterViewFlags = 0;
    EmulatorCore::TearDown();
  }
  // The emulator's own registers, read past the core.
  u32 EmulatorRegister(u32 number) {
    u32 block[ZYN_REG_COUNT] = {};
    EXPECT_EQ(0u, ZynReadAllReg(EmulatorHandle, block));
    return block[number];
  }
};

TEST_F(Registers, StartUpReadsRegistersAndAppliesTheInitialPcAndSp) {
  EXPECT_EQ(0x100u, ProgramCounter);
  EXPECT_EQ(0xFFEF00u, RegisterFile.r[3]);
  EXPECT_EQ(0x20u, RegisterFile.system[SysPSW]);
  // The copy that the write-back compares against, taken at the same read.
  EXPECT_EQ(0x20u, LastReadRegisters[ZYN_REG_PSW]);
  // Changed in the core's copy alone: the R command shows that copy, without asking the emulator
  // again.
  RegisterFile.r[7] = 0xDEADBEEF;
  EXPECT_EQ(
      "       R0 / R8  R1 / R9  R2 /R10  R3 /R11  R4 /R12  R5 /R13  R6 /R14  R7 /R15\n"
      "       R16/R24  R17/R25  R18/R26  R19/R27  R20/R28  R21/R29  R22/R30  R23/R31\n"
      "R 0- 7:00000000 00000000 00000000 00FFEF00 00000000 00000000 00000000 DEADBEEF\n"
      "R 8-15:00000000 00000000 00000000 00000000 00000000 00000000 00000000 00000000\n"
      "R16-23:00000000 00000000 00000000 00000000 00000000 00000000 00000000 00000000\n"
      "R24-31:00000000 00000000 00000000 00000000 00000000 00000000 00000000 00000000\n"
      "PC    :00000100  NP:0 EP:0 ID:1 SAT:0 CY:0 OV:0 S:0 Z:0",
      Command("R"));
}

TEST_F(Registers, WriteBackSendsOnlyWhatChanged) {
  // Any register write would now fail with a faulty emulator.
  CloseEmulator();
  // The setting is read when the emulator is opened, hence the closing before and the opening
  // after. Without a call number every ZynSetReg fails, so a single write betrays itself through
  // EmulatorFaulty.
  setenv("ZYN4W32_FAULT", "117:ZynSetReg", 1);
  ASSERT_EQ(0, OpenEmulator());
  ReadAllRegisters();
  // Setting PC and R3 to the values just read leaves no difference, so the write-back must not
  // make any call.
  RegisterFile.r[3] = LastReadRegisters[3];
  ProgramCounter = LastReadRegisters[ZYN_REG_PC];
  WriteBackRegisters();
  EXPECT_EQ(0, EmulatorFaulty);
  RegisterFile.r[9] = 0x1234;
  WriteBackRegisters();
  EXPECT_EQ(1, EmulatorFaulty);
  // Opened again without the fault, and the registers read afresh, so the second half starts from
  // matching copies.
  CloseEmulator();
  unsetenv("ZYN4W32_FAULT");
  ASSERT_EQ(0, OpenEmulator());
  ReadAllRegisters();
  RegisterFile.r[9] = 0x1234;
  ProgramCounter = 0x200;
  RegisterFile.system[SysEIPC] = 0x300;
  // 0x25 is ID, OV and Z; general, PC and system registers all take the same way back.
  RegisterFile.system[SysPSW] = 0x25;
  WriteBackRegisters();
  EXPECT_EQ(0x1234u, EmulatorRegister(9));
  EXPECT_EQ(0x200u, EmulatorRegister(ZYN_REG_PC));
  EXPECT_EQ(0x300u, EmulatorRegister(ZYN_REG_EIPC));
  EXPECT_EQ(0x25u, EmulatorRegister(ZYN_REG_PSW));
}

TEST_F(Registers, WalkEditsFromTheNamedRegisterUntilADot) {
  // R with a register name starts a walk: each line typed is the new value of the register shown,
  // an empty line keeps it, and the next register follows. PC comes after R31 and ends the walk by
  // itself; a dot ends it earlier.
  driver.TypeLine("R R30");
  EXPECT_NE(std::string::npos, driver.CommandAreaRows().back().find("R30 =(dec)          0  (hex)00000000"));
  driver.TypeLine("");  // keeps R30
  // Negative numbers are stored as 32-bit two's complement.
  driver.TypeLine("-1");
  EXPECT_EQ(0xFFFFFFFFu, RegisterFile.r[31]);
  EXPECT_NE(std::string::npos, driver.CommandAreaRows().back().find("PC  =(dec)        256  (hex)00000100"));
  driver.TypeLine("200");
  EXPECT_EQ(0x200u, ProgramCounter);
  EXPECT_EQ(">", driver.CommandAreaRows().back());
  driver.TypeLine("R R5");
  driver.TypeLine("7");
  driver.TypeLine(".");
  EXPECT_EQ(7u, RegisterFile.r[5]);
  EXPECT_EQ(0u, RegisterFile.r[6]);
  EXPECT_EQ(">", driver.CommandAreaRows().back());
}

TEST_F(Registers, OperandsPickAliasesLongestNamesOrTheDump) {
  struct Case {
    const char* command;
    int edited;  // -1: the dump
  } cases[] = {{"R sp", 3}, {"R LP", 31}, {"R R31", 31}, {"R R3", 3}, {"R spx", -1}, {"R EIPC", -1}, {"R R0", -1}};
  for (const Case& c : cases) {
    RegisterFile.r[3] = RegisterFile.r[31] = 0;
    std::string out = Command(c.command);
    if (c.edited < 0) {
      if (std::string(c.command) == "R R0") {
        EXPECT_EQ("", out);  // R0 is never shown or set
      } else {
        EXPECT_EQ(0u, out.find("       R0 / R8")) << c.command;
      }
      // No walk is open after a dump or after R0, so the values below would be run as commands.
      continue;
    }
    // The underscore marks a decimal number: 44 and not 0x44.
    driver.TypeLine("_44");
    driver.TypeLine(".");
    EXPECT_EQ(44u, RegisterFile.r[c.edited]) << c.command;
  }
}

TEST_F(Registers, BadValuesOddPcAndFloatLiterals) {
  driver.TypeLine("R PC");
  driver.TypeLine("101");
  // An odd PC is refused with the boundary message only, and PC keeps its value.
  EXPECT_EQ(0x100u, ProgramCounter);
  std::string text = driver.CommandAreaText();
  EXPECT_NE(std::string::npos, text.find("アドレス境界エラー")) << text;
  EXPECT_EQ(std::string::npos, text.find("データ指定が誤りです")) << text;
  driver.TypeLine("R R8");
  driver.TypeLine("1.5");
  driver.TypeLine(".");
  // A number with a point is stored as the bits of a single-precision float: 1.5 is 0x3FC00000.
  EXPECT_EQ(0x3FC00000u, RegisterFile.r[8]);
  driver.TypeLine("R R8");
  driver.TypeLine("x.y");
  // A bad value ends the walk: the message stands in the last row but one, above the prompt.
  EXPECT_NE(std::string::npos, driver.CommandAreaRows()[driver.CommandAreaRows().size() - 2].find("データ指定が誤りです"));
}

TEST_F(Registers, BridgeAssignmentsReachRegistersAndSystemRegisters) {
  // The rows run in order and build on each other: the first sets R12 to 0x1234, and the refused
  // ones check that it is still there. The last value has too many digits and keeps its low 32
  // bits, 456789AB.
  struct Case {
    const char* text;
    u32* slot;
    u32 value;
    i16 error;
  } cases[] = {{"_R12=1234", &RegisterFile.r[12], 0x1234, 0},
               {"_PC = 400", &ProgramCounter, 0x400, 0},
               {"_EIPC=2468", &RegisterFile.system[SysEIPC], 0x2468, 0},
               {"_sp=FFE000", &RegisterFile.r[3], 0xFFEF00, 1},  // outside the core: no R or PC, so STAT
               {"R12=5", &RegisterFile.r[12], 0x1234, 1},    // no underscore
               {"_R12 5", &RegisterFile.r[12], 0x1234, 1},   // no '='
               {"_FOO=1", &RegisterFile.r[12], 0x1234, 1},   // no register: a symbol instead
               {"_R12=123456789AB", &RegisterFile.r[12], 0x456789AB, 0}};  // the language's 32 bits
  for (const Case& c : cases) {
    // Cleared for each row, so an error from the row before cannot be taken for this one's.
    ErrorWord = 0;
    ParsePointer = c.text;
    AssignRegisterAtParsePointer();
    EXPECT_EQ(c.error, ErrorWord) << c.text;
    EXPECT_EQ(c.value, *c.slot) << c.text;
  }
}

TEST_F(Registers, StatusListsSetsAndFollowsNp) {
  // CPSW stands for the saved PSW in use. With NP set (0x80) that is FEPSW; with NP clear it is
  // EIPSW.
  RegisterFile.system[SysPSW] = 0x80;
  RegisterFile.system[SysFEPSW] = 0x11;
  RegisterFile.system[SysEIPSW] = 0x22;
  driver.TypeLine("STAT CPSW");
  EXPECT_EQ(" FEPSW(3)    = 00000011", driver.CommandAreaRows().back());
  // An empty line leaves the value as it is and closes the entry.
  driver.TypeLine("");
  RegisterFile.system[SysPSW] = 0;
  driver.TypeLine("STAT CPSW");
  EXPECT_EQ(" EIPSW(1)    = 00000022", driver.CommandAreaRows().back());
  driver.TypeLine("33");
  EXPECT_EQ(0x33u, RegisterFile.system[SysEIPSW]);
  // A register can be named by its name or by its number: 2 is FEPC. The value is hexadecimal.
  EXPECT_EQ("", Command("STAT ECR=7"));
  EXPECT_EQ(7u, RegisterFile.system[SysECR]);
  EXPECT_EQ("", Command("STAT 2=10"));
  EXPECT_EQ(0x10u, RegisterFile.system[SysFEPC]);
  // Numbers without a register, and registers the current features do not offer, are refused
  // alike; CTPC is number 16.
  for (const char* bad : {"STAT 6=1", "STAT 16", "STAT CTPC", "STAT 99"})
    EXPECT_EQ(" データ指定が誤りです", Command(bad)) << bad;
  std::string list = Command("STAT");
  // 0x33 is ID, SAT, S and Z, which the flag list beside EIPSW has to agree with.
  EXPECT_EQ(0u, list.find(" EIPC(0)     = 00000000\n EIPSW(1)    = 00000033 NP:0 EP:0 ID:1 SAT:1 CY:0 OV:0 S:1 Z:1\n"))
      << list;
  EXPECT_EQ(std::string::npos, list.find("CTPC"));
}

TEST_F(Registers, V850eSystemRegistersAreShownButNeverSilentlyKept) {
  // The same STAT now offers CTPC, because the list follows the feature flags at the time of the
  // command.
  CpuFeatureFlags = 0xC0;
  EXPECT_NE(std::string::npos, Command("STAT").find(" CTPC(16)    = 00000000"));
  EXPECT_EQ(" データ指定が誤りです", Command("STAT CTPC=5"));  // the emulator cannot take it
  // A refused assignment must not change the core's copy either, or STAT would show a value the
  // target does not have.
  EXPECT_EQ(0u, RegisterFile.system[SysCTPC]);
}

// CTPC to DIR are not in the emulator's register block: after the program
// set them (as a start-up sets CTBP with "ldsr r6, ctbp"), the stop's read,
// STAT and the Register window show the values the program left there.
TEST_F(Registers, V850eSystemRegistersShowWhatTheProgramSetThem) {
  CpuFeatureFlags = 0xC0;
  // movea 0x240, r0, r6; ldsr r6, ctbp; ldsr r6, ctpc; halt
  const u16 code[] = {0x3620, 0x0240, 0xA7E6, 0x0020, 0x87E6, 0x0020, 0x07E0, 0x0120};
  for (u32 i = 0; i < 8; ++i) WriteTargetHalf(0x100 + 2 * i, code[i]);
  for (int step = 0; step < 3; ++step) Command("T");
  // Three steps of four bytes each lead from 0x100 to the halt at 0x10C. An ASSERT, since the
  // values below mean nothing if the program did not get there.
  ASSERT_EQ(0x10Cu, ProgramCounter);
  EXPECT_EQ(0x240u, RegisterFile.system[SysCTBP]);
  EXPECT_EQ(0x240u, RegisterFile.system[SysCTPC]);
  const std::string list = Command("STAT");
  EXPECT_NE(std::string::npos, list.find(" CTBP(20)    = 00000240")) << list;
  EXPECT_NE(std::string::npos, list.find(" CTPC(16)    = 00000240")) << list;
  RegisterViewFlags = RegViewSystem;
  char line[200];
  // System rows start at 34 with register 0; the V850E's registers 16 to 21 follow from row 40, so
  // row 44 is CTBP, number 20.
  FormatRegisterLine(line, sizeof line, 44);
  EXPECT_STREQ(" CTBP(20)  00000240", line);
}

TEST_F(Registers, FloatingPointView) {
  // The floating-point view shows the general registers read as single-precision values; F1 is R1.
  RegisterFile.r[1] = 0x3FC00000;  // 1.5
  RegisterFile.r[3] = 0;
  std::string all = Command("NDP");
  EXPECT_EQ(0u, all.find("F0 =            0  F1 =          1.5  F2 =            0  F3 =            0\nF4 =")) << all;
  EXPECT_EQ("F1 =          1.5", Command("NDP 1"));
  EXPECT_EQ("", Command("NDP 2=-0.25"));
  // -0.25 as a single-precision float.
  EXPECT_EQ(0xBE800000u, RegisterFile.r[2]);
  // F0 is R0 and cannot be set, 32 is past the last register, and abc is not a number.
  for (const char* bad : {"NDP 0=1", "NDP 32", "NDP 3=abc"}) EXPECT_EQ(" データ指定が誤りです", Command(bad)) << bad;
  // With the low bit set in the flags, NDP and CPR are answered as unknown commands.
  CpuFeatureFlags = 0x81;
  EXPECT_EQ(" コマンド エラー", Command("NDP"));
  EXPECT_EQ(" コマンド エラー", Command("CPR"));
}

TEST_F(Registers, WindowLinesShowNamesAliasesAndSystemRows) {
  RegisterFile.r[3] = 0xFF8000;
  char line[200];
  // R0 to R31 and PC; the system rows count only once RegViewSystem is on.
  EXPECT_EQ(33, GetRegisterRowCount());
  FormatRegisterLine(line, sizeof line, 3);
  EXPECT_STREQ(" R3(sp)   00FF8000", line);
  ProgramCounter = 0x100;
  FormatRegisterLine(line, sizeof line, 32);
  EXPECT_STREQ(" PC       00000100", line);
  RegisterViewFlags = RegViewDecimal | RegViewMemory | RegViewSystem;
  // The memory view shows the word the register points to, so R3 needs a readable address;
  // FFFFFFFE is also shown as decimal -2.
  WriteTargetWord(0xFF8000, 0xFFFFFFFE);
  FormatRegisterLine(line, sizeof line, 3);
  EXPECT_STREQ(" R3(sp)   00FF8000 (   16744448) *[FFFFFFFE](         -2)", line);
  // 33 rows, one empty row and the six system registers 0 to 5. The V850E's six more make 46
  // further down.
  EXPECT_EQ(40, GetRegisterRowCount());
  FormatRegisterLine(line, sizeof line, 33);
  EXPECT_STREQ("", line);
  RegisterFile.system[SysPSW] = 0x21;
  FormatRegisterLine(line, sizeof line, 39);
  EXPECT_STREQ(" PSW(5)    00000021 NP:0 EP:0 ID:1 SAT:0 CY:0 OV:0 S:0 Z:1", line);
  CpuFeatureFlags = 0xC0;
  EXPECT_EQ(46, GetRegisterRowCount());
  char name[32], value[32];
  // The name and value come apart here, with the same row numbers as the lines; row 36 is 34 + 2,
  // FEPC. The empty row 33 has an empty name.
  GetRegisterNameValue(name, sizeof name, value, sizeof value, 31);
  EXPECT_STREQ("R31(lp)", name);
  GetRegisterNameValue(name, sizeof name, value, sizeof value, 36);
  EXPECT_STREQ("FEPC(2)", name);
  EXPECT_STREQ("0x00000000", value);
  GetRegisterNameValue(name, sizeof name, value, sizeof value, 33);
  EXPECT_STREQ("", name);
  // A row past the end gives length 0 rather than an error.
  EXPECT_EQ(0u, FormatRegisterLine(line, sizeof line, 99));
}

}  // namespace
