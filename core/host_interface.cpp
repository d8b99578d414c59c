/*
 * Routes the core's message box, beep and tick count through a replaceable record of function
 * pointers. A null entry is tolerated: boxes answer OK, the beep is skipped and the steady clock
 * is read. Boxes and beeps run inside RunOutsideCall, the tick count does not.
 */
#include "core/host_interface.h"

#include <chrono>

#include "core/coroutine.h"

namespace {
int NoMessageBox(const char*, const char*, u32) { return HostAnswerOk; }
void NoBeep() {}
u32 SteadyTickCount() {
  using namespace std::chrono;
  return static_cast<u32>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}
}  // namespace

HostInterfaceRecord HostInterface = {NoMessageBox, NoBeep, SteadyTickCount};

void ResetHostInterface() { HostInterface = {NoMessageBox, NoBeep, SteadyTickCount}; }

u32 TickCount() { return HostInterface.tickCount ? HostInterface.tickCount() : SteadyTickCount(); }

int ShowHostMessageBox(const char* text, const char* title, u32 kind) {
  if (!HostInterface.messageBox) return HostAnswerOk;
  return RunOutsideCall([&] { return HostInterface.messageBox(text, title, kind); });
}

void HostBeep() {
  if (HostInterface.beep) RunOutsideCall([] { HostInterface.beep(); });
}
