// The synchronous bridge: dialogs and data windows run core services on the
// front end's stack. The suspended command's parse state, error word, radix,
// dump size letter, code view and pending request are left as they were;
// a failure comes back as result 1 with the status bar's text set.
#pragma once
#include "core/runtime/core_types.h"

enum GuiServiceMode : int {
  ServiceBreakPoint = 0,
  ServiceHardwareBreak = 1,
  ServiceLoadProgram = 2,
  ServiceDeleteWatch = 3,
  ServiceAddress = 4,
  ServiceChangeMemory = 5,
  ServiceSetRegister = 6,
  ServiceCodeViewToPc = 7,
  ServiceGoTo = 8,
  ServiceReloadBreakList = 9,
  ServiceSaveBreakList = 10,
  ServiceRedrawCode = 11,
  ServiceTrigger = 12,
  ServiceTraceOnOff = 13,
  ServiceNothing = 14,
  ServiceTraceStartFrame = 15,
  ServiceRealtimeRam = 16,
  ServiceTraceMode = 17,
};

// The parameter area of mode 5 (change memory).
struct ChangeMemoryRequest {
  u32 address;
  u16 radix;
  u16 pad;
  const void* view;  // the memory window's view record
  u32 bytesWritten;  // answer
};
// The parameter area of mode 6 (set a register).
struct SetRegisterRequest {
  const char* name;  // cut at its first '('
  const char* value;
};
static_assert(sizeof(ChangeMemoryRequest) <= 64 && sizeof(SetRegisterRequest) <= 64);

// Runs service mode on text; 0 success, 1 failure (status set). Modes 4 to
// 6 take and give values in CoreRequestBlock.params.
int ExecGuiRequest(const char* text, int mode);
