// The host services the core needs from whoever plays the front end.
#include "core/host/host_interface.h"

#include <time.h>

#include <chrono>

#include "core/runtime/coroutine.h"

namespace {
constexpr u32 kDayMs = 24u * 60 * 60 * 1000;

int NoMessageBox(const char*, const char*, u32) { return HostAnswerOk; }
void NoBeep() {}
u32 SteadyTickCount() {
  using namespace std::chrono;
  // The cast keeps the low 32 bits, which wrap after about 49.7 days. Unsigned differences between
  // two counts stay right across one wrap, and setting the system clock does not disturb them.
  return static_cast<u32>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}
u32 LocalTimeOfDay() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  // 13:05:09.250 gives 47,109 seconds and so 47,109,250. The remainder matters for a leap second:
  // 23:59:60 would be 86,400,000 and becomes 0.
  return static_cast<u32>(((local.tm_hour * 60 + local.tm_min) * 60 + local.tm_sec) * 1000 + now.tv_nsec / 1000000) %
         kDayMs;
}
void NoClipboardSet(const char*) {}
u32 NoClipboardGet(char* buffer, u32 size) {
  if (buffer && size) buffer[0] = 0;
  return 0;
}
void NoHelp(u32) {}
bool NoSetupProgram(const char*) { return false; }

// The entries are positional and must follow the order of the fields in HostInterfaceRecord.
const HostInterfaceRecord kDefaults = {NoMessageBox,   NoBeep, SteadyTickCount, LocalTimeOfDay, NoClipboardSet,
                                       NoClipboardGet, NoHelp, NoSetupProgram};
}  // namespace

HostInterfaceRecord HostInterface = kDefaults;

void ResetHostInterface() { HostInterface = kDefaults; }

u32 TickCount() { return HostInterface.tickCount ? HostInterface.tickCount() : SteadyTickCount(); }

// The remainder is applied to the front end's clock too, so an answer of 86,400,000 reads as 0.
u32 TimeOfDayMs() { return (HostInterface.timeOfDay ? HostInterface.timeOfDay() : LocalTimeOfDay()) % kDayMs; }

int ShowHostMessageBox(const char* text, const char* title, u32 kind) {
  if (!HostInterface.messageBox) return HostAnswerOk;
  // Calls that act on the front end go through RunOutsideCall; the two clocks are called directly.
  return RunOutsideCall([&] { return HostInterface.messageBox(text, title, kind); });
}

void HostBeep() {
  if (HostInterface.beep) RunOutsideCall([] { HostInterface.beep(); });
}

void SetHostClipboardText(const char* text) {
  if (HostInterface.setClipboardText) RunOutsideCall([&] { HostInterface.setClipboardText(text ? text : ""); });
}

u32 GetHostClipboardText(char* buffer, u32 size) {
  if (!buffer || size == 0) return 0;
  // Emptied first, so the buffer is a valid string even when no clipboard function is set.
  buffer[0] = 0;
  if (!HostInterface.getClipboardText) return 0;
  u32 n = RunOutsideCall([&] { return HostInterface.getClipboardText(buffer, size); });
  // The returned length is not relied on: with size 16 and an answer of 40, n becomes 15 and the
  // null goes into the last byte.
  if (n >= size) n = size - 1;
  buffer[n] = 0;
  return n;
}

void ShowHostHelp(u32 context) {
  if (HostInterface.showHelp) RunOutsideCall([&] { HostInterface.showHelp(context); });
}

bool StartHostSetupProgram(const char* arguments) {
  if (!HostInterface.startSetupProgram) return false;
  return RunOutsideCall([&] { return HostInterface.startSetupProgram(arguments ? arguments : ""); });
}
