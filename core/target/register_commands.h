// The register commands R, STAT, NDP and CPR, the register dump and the
// PSW flag lines.
#pragma once
#include "core/runtime/core_types.h"

void CmdRegister();
// The body of R; assign = 1 takes "_name=value" (the synchronous bridge).
void RegisterCommandCore(int assign);
void DumpRegisters();
void CmdStatus();
void CmdNdpRegisters();
void CmdCprRegisters();
void CmdUnnamedDA();
// The PSW-format flags of system register number; mode 0 first line only,
// 1 both lines in the console, 2 the second line.
void PrintPswFlags(u32 number, int mode);
// F-register n as six significant digits (host formatting) into text.
void FormatFloatRegister(char* text, u32 size, u32 bits);

// The register command's assignment form at ParsePointer ("R3=5"); reports
// and sets ErrorWord when the name is not a register.
void AssignRegisterAtParsePointer();
