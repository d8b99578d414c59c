// The emulator library's C entry points: argument checks, the lock, fault
// injection, and the hand-over to the simulated target.
#include "emulator/zyn4w32.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "emulator/target_state.h"

namespace zyn {

// Never destroyed: a program may end with the connection still open, its
// worker thread waiting on them.
std::mutex& g_mutex = *new std::mutex;
std::condition_variable& g_cv = *new std::condition_variable;
std::condition_variable& g_run_cv = *new std::condition_variable;
std::mutex& g_stop_mutex = *new std::mutex;
std::condition_variable& g_stop_cv = *new std::condition_variable;
uint64_t g_runs_ended = 0;
std::atomic<int> g_waiters{0};
uint64_t g_served = 0;
Target* g_target = nullptr;
uint32_t g_handle = 0;
int g_interface_no = 0;

Target::Target() : cpu(mem) {}

namespace {

// ZynReadMemory and ZynWriteMemory cut a longer request to this size instead of refusing it and
// report the bytes done through *length: a request for 0x18000 bytes moves at most 0x10000, so the
// caller has to come again for the rest.
constexpr uint32_t kMaxTransfer = 0x10000;  // bytes per memory call
constexpr ZynTraceMode kDefaultTraceMode = {0x4000, 3, 0};

uint32_t g_open_count = 0;
std::string g_settings_problem;

// The target for handle h, or a result code: bad handle, an injected fault,
// or the fault state that only ZynInit ends.
uint32_t Enter(uint32_t h, const char* call, Target** out) {
  // While nothing is open g_handle is 0, so 0 is refused by itself and can't match that state.
  if (g_target == nullptr || h == 0 || h != g_handle) return ZYN_ERR_HANDLE;
  Target& t = *g_target;
  // An injected fault is kept as the fault state, so later calls fail with it too. ZYN_WARN_STATUS
  // is the exception: it is returned for this one call and leaves no state behind.
  if (uint32_t fault = InjectedFault(t, call); fault != 0) {
    if (fault != ZYN_WARN_STATUS) t.faulty_code = fault;
    return fault;
  }
  // ZynClose gets through as well, so a connection in the fault state can still be closed.
  if (t.faulty_code != 0 && std::strcmp(call, "ZynInit") != 0 &&
      std::strcmp(call, "ZynClose") != 0)
    return t.faulty_code;
  *out = &t;
  return ZYN_OK;
}

// Switch(true) is what empties the ring and drops the trigger state; Switch(false) then leaves
// sampling off with nothing recorded. The observer is not brought up to date here.
void ClearTrace(Target& t) {
  t.trace.Switch(true);
  t.trace.Switch(false);
  t.trace.SetMode(kDefaultTraceMode);
}

// Callers test the result as a truth value, so this relies on ZYN_OK being 0.
uint32_t CheckStopped(const Target& t) { return t.running ? ZYN_ERR_RUNNING : ZYN_OK; }

// The register block: R0-R31, PC, EIPC, EIPSW, FEPC, FEPSW, ECR, PSW, 0.
void ReadRegisters(const Target& t, uint32_t* regs) {
  const v850sim::Registers& r = t.cpu.Regs();
  regs[0] = 0;
  for (int i = 1; i < 32; ++i) regs[i] = r.r[i];
  regs[ZYN_REG_PC] = r.pc;
  regs[ZYN_REG_EIPC] = r.sr[v850sim::kEIPC];
  regs[ZYN_REG_EIPSW] = r.sr[v850sim::kEIPSW];
  regs[ZYN_REG_FEPC] = r.sr[v850sim::kFEPC];
  regs[ZYN_REG_FEPSW] = r.sr[v850sim::kFEPSW];
  regs[ZYN_REG_ECR] = r.sr[v850sim::kECR];
  regs[ZYN_REG_PSW] = r.sr[v850sim::kPSW];
  regs[ZYN_REG_EXTRA] = 0;
}

}  // namespace
}  // namespace zyn

using namespace zyn;

// Has to open the function body: it needs the parameter h and declares lock, tp and t for the code
// that follows. The lock is held until the function returns, and some calls hand it on to StopRun,
// EndWorker or WaitForStop.
#define ZYN_ENTER(call)                                    \
  ApiLock lock;                                            \
  Target* tp = nullptr;                                    \
  if (uint32_t rc_ = Enter(h, call, &tp); rc_ != ZYN_OK) \
    return rc_;                                            \
  Target& t = *tp

extern "C" {

// Needs no handle and takes effect at the next ZynOpen, which copies the number into the new
// target; an open connection keeps its own.
uint32_t ZynSetIFNo(int32_t interface_no) {
  ApiLock lock;
  if (interface_no < 0 || interface_no > 3) return ZYN_ERR_PARAM;
  g_interface_no = interface_no;
  return ZYN_OK;
}

// Returns the new handle, or 0 with the reason in block->error_code. With a null block there is
// nowhere to put a reason, so only the 0 comes back.
uint32_t ZynOpen(ZynOpenBlock* block) {
  ApiLock lock;
  if (block == nullptr) return 0;
  auto fail = [&](uint32_t code) {
    block->error_code = static_cast<uint16_t>(code);
    return 0u;
  };
  if (block->version != 1) return fail(ZYN_ERR_OPEN_BLOCK);
  if (g_target != nullptr) return fail(ZYN_ERR_ALREADY_OPEN);
  Settings settings;
  // The text outlives this call so that ZynGetErrorString can add it to the settings error;
  // clearing it first keeps the problem of an earlier attempt out.
  g_settings_problem.clear();
  if (!LoadSettings(&settings, &g_settings_problem)) return fail(ZYN_ERR_SETTINGS);
  Target* t = new (std::nothrow) Target;
  if (t == nullptr) return fail(ZYN_ERR_HARDWARE);
  t->settings = settings;
  t->env = settings.env;
  t->interface_no = g_interface_no;
  t->cpu.SetIsa(settings.isa);
  ApplyMemoryMap(*t);
  t->cpu.Reset();
  ClearTrace(*t);
  // Tested before the target is published in g_target, so a failed opening leaves no connection
  // behind. Any nonzero code fails here, ZYN_WARN_STATUS included.
  if (uint32_t fault = InjectedFault(*t, "ZynOpen"); fault != 0) {
    delete t;
    return fail(fault);
  }
  g_target = t;
  // The low half counts openings, so a handle kept from a closed connection doesn't match the next
  // one: the first is 0x5A590001, the second 0x5A590002. The fixed upper half keeps the handle
  // nonzero when the low half wraps to 0.
  g_handle = 0x5A590000u | (++g_open_count & 0xFFFFu);
  block->error_code = 0;
  return g_handle;
}

uint32_t ZynInit(uint32_t h) {
  ZYN_ENTER("ZynInit");
  StopRun(t, lock, ZYN_STOP_FORCED);
  t.faulty_code = 0;
  // Breakpoints live both in t.breaks and in the CPU; the two must be changed together.
  t.breaks.clear();
  t.cpu.ClearAllBreaks();
  ClearTrace(t);
  // Comes after ClearTrace because it ends in UpdateObserver, which then finds the trace already
  // off.
  ClearTriggers(t);
  t.break_status = 0;
  return ZYN_OK;
}

uint32_t ZynReset(uint32_t h) {
  ZYN_ENTER("ZynReset");
  // Has to be read before StopRun ends the run; it decides whether the break status reports a
  // reset or nothing.
  bool was_running = t.running;
  StopRun(t, lock, ZYN_STOP_RESET);
  // A run that did not end still uses the CPU, so its state is left alone.
  if (t.running) return ZYN_ERR_HARDWARE;
  t.cpu.Reset();
  ResetTimer(t);
  t.break_status = was_running ? ZYN_STOP_RESET : 0;
  return ZYN_OK;
}

uint32_t ZynClose(uint32_t h) {
  ZYN_ENTER("ZynClose");
  StopRun(t, lock, ZYN_STOP_FORCED);
  if (t.running) return ZYN_ERR_HARDWARE;  // the worker did not stop: keep it alive
  // The worker has to be gone before the target it works on is deleted. From the delete on, t
  // refers to freed memory and must not be used.
  EndWorker(t, lock);
  delete g_target;
  g_target = nullptr;
  g_handle = 0;
  return ZYN_OK;
}

uint32_t ZynCommand(uint32_t h, char* buffer, uint32_t mode) {
  ZYN_ENTER("ZynCommand");
  if (buffer == nullptr) return ZYN_ERR_NULL;
  return RunMonitorCommand(t, buffer, mode);
}

uint32_t ZynGetEnv(uint32_t h, ZynChipRec* chip, ZynEnvRec* env) {
  ZYN_ENTER("ZynGetEnv");
  if (chip == nullptr || env == nullptr) return ZYN_ERR_NULL;
  chip->interface_no = static_cast<uint16_t>(t.interface_no);
  chip->core = t.settings.isa == v850sim::Cpu::Isa::V850E ? 1 : 0;
  chip->chip_code = t.settings.chip_code;
  chip->version = 0x0100;
  *env = t.env;
  return ZYN_OK;
}

uint32_t ZynSetEnv(uint32_t h, const ZynEnvRec* env) {
  ZYN_ENTER("ZynSetEnv");
  if (env == nullptr) return ZYN_ERR_NULL;
  if (uint32_t rc = CheckStopped(t)) return rc;
  if (!IsValidEnv(*env)) return ZYN_ERR_PARAM;
  t.env = *env;
  t.env.reserved4 = 0;  // reserved: always 0
  // The memory map depends on the environment, so it is applied again after each change.
  ApplyMemoryMap(t);
  return ZYN_OK;
}

uint32_t ZynSetRTRMBase(uint32_t h, const ZynMemDesc* desc) {
  ZYN_ENTER("ZynSetRTRMBase");
  if (desc == nullptr) return ZYN_ERR_NULL;
  if (desc->unit != 1) return ZYN_ERR_UNIT;
  // The window can only start at a multiple of its own size. ZynReadRTRM later checks its range
  // against this base.
  if (desc->address % ZYN_RTRM_SIZE != 0) return ZYN_ERR_ALIGN;
  t.rtrm_base = desc->address;
  return ZYN_OK;
}

uint32_t ZynMap(uint32_t h, const ZynMapEntry* entry) {
  ZYN_ENTER("ZynMap");
  if (entry == nullptr) return ZYN_ERR_NULL;
  if (uint32_t rc = CheckStopped(t)) return rc;
  return MapEmulationMemory(t, *entry);
}

uint32_t ZynMapList(uint32_t h, ZynMapEntry* entries, uint32_t* count) {
  ZYN_ENTER("ZynMapList");
  if (count == nullptr || (entries == nullptr && *count != 0)) return ZYN_ERR_NULL;
  return ListMemoryMap(t, entries, count);
}

uint32_t ZynReadMemory(uint32_t h, const ZynMemDesc* desc, uint32_t* length, void* buffer) {
  ZYN_ENTER("ZynReadMemory");
  if (desc == nullptr || length == nullptr || (buffer == nullptr && *length != 0))
    return ZYN_ERR_NULL;
  if (uint32_t rc = CheckStopped(t)) return rc;
  // Checks the length as the caller gave it, before it is cut to kMaxTransfer.
  if (uint32_t rc = CheckAccessUnit(*desc, *length)) return rc;
  uint32_t want = std::min(*length, kMaxTransfer), done = 0;
  auto* bytes = static_cast<uint8_t*>(buffer);
  uint32_t rc = ReadTargetMemory(t, desc->address, bytes, want, &done);
  // After a failure the unread part is filled with 0xFF so the caller finds no stale bytes there:
  // with 0x100 bytes wanted and 0x40 done, bytes 0x40 to 0xFF of the buffer are set and *length
  // becomes 0x40.
  if (rc != ZYN_OK) std::memset(bytes + done, 0xFF, want - done);
  *length = done;
  return rc;
}

uint32_t ZynWriteMemory(uint32_t h, const ZynMemDesc* desc, uint32_t* length, const void* data) {
  ZYN_ENTER("ZynWriteMemory");
  if (desc == nullptr || length == nullptr || (data == nullptr && *length != 0))
    return ZYN_ERR_NULL;
  if (uint32_t rc = CheckStopped(t)) return rc;
  if (uint32_t rc = CheckAccessUnit(*desc, *length)) return rc;
  uint32_t want = std::min(*length, kMaxTransfer), done = 0;
  uint32_t rc = WriteTargetMemory(t, desc->address, static_cast<const uint8_t*>(data), want, &done);
  *length = done;
  return rc;
}

uint32_t ZynFillMemory(uint32_t h, const ZynMemDesc* desc, uint32_t length,
                       uint32_t pattern_length, const void* pattern) {
  ZYN_ENTER("ZynFillMemory");
  if (desc == nullptr || pattern == nullptr) return ZYN_ERR_NULL;
  if (uint32_t rc = CheckStopped(t)) return rc;
  if (uint32_t rc = CheckAccessUnit(*desc, length)) return rc;
  // Unlike a read or write, a fill that is too long is refused, not cut. The pattern must be whole
  // access units, so that each repetition starts on a unit.
  if (length > ZYN_FILL_MAX || pattern_length == 0 || pattern_length > 256 ||
      pattern_length % desc->unit != 0)
    return ZYN_ERR_LENGTH;
  std::vector<uint8_t> bytes(length);
  const auto* pat = static_cast<const uint8_t*>(pattern);
  // The last repetition may be partial: 10 bytes from a 4-byte pattern take it twice and then its
  // first 2 bytes.
  for (uint32_t i = 0; i < length; ++i) bytes[i] = pat[i % pattern_length];
  uint32_t done = 0;
  return WriteTargetMemory(t, desc->address, bytes.data(), length, &done);
}

// Has no CheckStopped, so it can read while the program runs. The range must lie wholly inside the
// window; nothing is cut.
uint32_t ZynReadRTRM(uint32_t h, const ZynMemDesc* desc, uint32_t* length, void* buffer) {
  ZYN_ENTER("ZynReadRTRM");
  if (desc == nullptr || length == nullptr || (buffer == nullptr && *length != 0))
    return ZYN_ERR_NULL;
  if (uint32_t rc = CheckAccessUnit(*desc, *length)) return rc;
  // Wraps to a large value when the address is below the base, hence the separate comparison.
  // Testing the offset before the length keeps the subtraction from the window size from wrapping:
  // 4 bytes before the end, a length of 4 passes and 8 is refused.
  uint32_t offset = desc->address - t.rtrm_base;
  if (desc->address < t.rtrm_base || offset >= ZYN_RTRM_SIZE ||
      *length > ZYN_RTRM_SIZE - offset)
    return ZYN_ERR_RTRM_RANGE;
  uint32_t done = 0;
  auto* bytes = static_cast<uint8_t*>(buffer);
  uint32_t rc = ReadTargetMemory(t, desc->address, bytes, *length, &done);
  if (rc != ZYN_OK) std::memset(bytes + done, 0xFF, *length - done);
  *length = done;
  return rc;
}

uint32_t ZynReadAllReg(uint32_t h, uint32_t* regs) {
  ZYN_ENTER("ZynReadAllReg");
  if (regs == nullptr) return ZYN_ERR_NULL;
  if (uint32_t rc = CheckStopped(t)) return rc;
  ReadRegisters(t, regs);
  return ZYN_OK;
}

uint32_t ZynGetReg(uint32_t h, uint32_t number, uint32_t* value) {
  ZYN_ENTER("ZynGetReg");
  if (value == nullptr) return ZYN_ERR_NULL;
  // System registers have a second range of numbers, read straight from the CPU. ZynSetReg has no
  // such range and reaches only those with a case of their own.
  const bool system = number >= ZYN_REG_SYSTEM && number < ZYN_REG_SYSTEM + 32;
  if (number >= ZYN_REG_COUNT && !system) return ZYN_ERR_REGISTER;
  if (uint32_t rc = CheckStopped(t)) return rc;
  if (system) {
    *value = t.cpu.Regs().sr[number - ZYN_REG_SYSTEM];
    return ZYN_OK;
  }
  uint32_t regs[ZYN_REG_COUNT];
  ReadRegisters(t, regs);
  *value = regs[number];
  return ZYN_OK;
}

uint32_t ZynSetReg(uint32_t h, uint32_t number, uint32_t value) {
  ZYN_ENTER("ZynSetReg");
  if (uint32_t rc = CheckStopped(t)) return rc;
  v850sim::Registers& r = t.cpu.Regs();
  switch (number) {
    case 0: break;  // r0 stays 0
    case ZYN_REG_PC:
      // V850 instructions lie on halfword boundaries, so an odd PC is refused.
      if (value & 1) return ZYN_ERR_ALIGN;
      r.pc = value;
      break;
    case ZYN_REG_EIPC: r.sr[v850sim::kEIPC] = value; break;
    case ZYN_REG_EIPSW: r.sr[v850sim::kEIPSW] = value; break;
    case ZYN_REG_FEPC: r.sr[v850sim::kFEPC] = value; break;
    case ZYN_REG_FEPSW: r.sr[v850sim::kFEPSW] = value; break;
    case ZYN_REG_ECR: r.sr[v850sim::kECR] = value; break;
    case ZYN_REG_PSW: r.sr[v850sim::kPSW] = value; break;
    default:
      if (number >= 32) return ZYN_ERR_REGISTER;
      r.r[number] = value;
  }
  return ZYN_OK;
}

uint32_t ZynSetBreakpoint(uint32_t h, const ZynBreakDesc* desc) {
  ZYN_ENTER("ZynSetBreakpoint");
  if (desc == nullptr) return ZYN_ERR_NULL;
  if (desc->address & 1) return ZYN_ERR_ALIGN;
  // Comes before the test for a full table, so setting an existing breakpoint again succeeds even
  // then.
  if (t.breaks.count(desc->address) != 0) return ZYN_OK;
  if (t.breaks.size() >= ZYN_MAX_BREAKS) return ZYN_ERR_BREAK_FULL;
  t.breaks.insert(desc->address);
  t.cpu.SetBreak(desc->address);
  return ZYN_OK;
}

uint32_t ZynRemoveBreakPoint(uint32_t h, const ZynBreakDesc* desc) {
  ZYN_ENTER("ZynRemoveBreakPoint");
  if (desc == nullptr) return ZYN_ERR_NULL;
  if (t.breaks.erase(desc->address) != 0) t.cpu.ClearBreak(desc->address);
  return ZYN_OK;
}

uint32_t ZynSetTrigPoint(uint32_t h, const ZynTrigPoint* trig) {
  ZYN_ENTER("ZynSetTrigPoint");
  if (trig == nullptr) return ZYN_ERR_NULL;
  return SetTrigger(t, *trig);
}

uint32_t ZynRemoveTrigPoint(uint32_t h, uint32_t id) {
  ZYN_ENTER("ZynRemoveTrigPoint");
  return RemoveTrigger(t, id);
}

uint32_t ZynSetTraceMode(uint32_t h, const ZynTraceMode* mode) {
  ZYN_ENTER("ZynSetTraceMode");
  if (mode == nullptr) return ZYN_ERR_NULL;
  // The low seven bits of tag_mode pick the divider and 0x80 selects add mode: 0x83 is add mode
  // with clocks divided by 8. A delay of at most 0x7FFF leaves the triggering frame in the ring of
  // 32768.
  if (mode->three != 3 || mode->delay > 0x7FFF || (mode->tag_mode & 0xFF00) != 0 ||
      (mode->tag_mode & 0x7F) > 14)
    return ZYN_ERR_PARAM;
  t.trace.SetMode(*mode);
  return ZYN_OK;
}

uint32_t ZynRun(uint32_t h) {
  ZYN_ENTER("ZynRun");
  return StartRun(t);
}

uint32_t ZynStep(uint32_t h) {
  ZYN_ENTER("ZynStep");
  return StepOnce(t);
}

uint32_t ZynBreak(uint32_t h) {
  ZYN_ENTER("ZynBreak");
  StopRun(t, lock, ZYN_STOP_FORCED);
  return ZYN_OK;
}

uint32_t ZynWaitStop(uint32_t h, uint32_t timeout_ms) {
  ZYN_ENTER("ZynWaitStop");
  // ZYN_OK comes back after a timeout too; ZynInfo tells whether the run has ended.
  WaitForStop(t, lock, timeout_ms);
  return ZYN_OK;
}

uint32_t ZynInfo(uint32_t h, ZynRunInfo* info) {
  ZYN_ENTER("ZynInfo");
  if (info == nullptr) return ZYN_ERR_NULL;
  *info = ZynRunInfo{};
  info->state = t.running ? ZYN_INFO_RUNNING : 0;
  info->break_status = t.running ? (t.trace.StoppedByEvent() ? ZYN_STATUS_TRACE_STOPPED : 0)
                                 : t.break_status;
  // Keeps the low 32 bits, so a long run's count wraps, while ZynGetTimer stops at its maximum.
  info->instructions =
      static_cast<uint32_t>(t.running ? t.cpu.Instructions() : t.run_instructions);
  info->pc = t.cpu.Regs().pc;
  return ZYN_OK;
}

uint32_t ZynGetBreakStatus(uint32_t h, uint32_t* status) {
  ZYN_ENTER("ZynGetBreakStatus");
  if (status == nullptr) return ZYN_ERR_NULL;
  if (t.running)
    *status = t.trace.StoppedByEvent() ? ZYN_STATUS_TRACE_STOPPED : 0;
  else
    *status = t.break_status;
  return ZYN_OK;
}

uint32_t ZynGetTimer(uint32_t h, uint32_t* count) {
  ZYN_ENTER("ZynGetTimer");
  if (count == nullptr) return ZYN_ERR_NULL;
  // Covers the current or last run alone, without the earlier cycles that TM0 adds from
  // t.timer_clock: 1000 cycles give 500.
  uint64_t half = (t.running ? t.cpu.Cycles() : t.run_cycles) / 2;
  *count = static_cast<uint32_t>(std::min<uint64_t>(half, 0xFFFFFFFFu));
  return ZYN_OK;
}

uint32_t ZynTrace(uint32_t h, int32_t on) {
  ZYN_ENTER("ZynTrace");
  t.trace.Switch(on != 0);
  // Must follow Switch, which sets the base to 0. In a run the base cancels the cycles already
  // spent: switched on at cycle 5000, a fetch at cycle 5008 gets clock 8, as the unsigned sum
  // wraps round.
  if (on != 0) t.trace.clock_base = t.running ? 0 - t.cpu.Cycles() : 0;
  UpdateObserver(t);
  return ZYN_OK;
}

uint32_t ZynOpenTrace(uint32_t h, const ZynTracePos* pos) {
  ZYN_ENTER("ZynOpenTrace");
  if (pos == nullptr) return ZYN_ERR_NULL;
  // Refused only while frames are still coming in; once sampling has stopped, the trace can be
  // read in the middle of a run.
  if (t.running && t.trace.Sampling()) return ZYN_TRACE_BUSY;
  return t.trace.Open(pos->frame);
}

uint32_t ZynReadTrace(uint32_t h, ZynTraceFrame* frame) {
  ZYN_ENTER("ZynReadTrace");
  if (frame == nullptr) return ZYN_ERR_NULL;
  if (t.running && t.trace.Sampling()) return ZYN_TRACE_BUSY;
  // Each read moves on by one frame from the position ZynOpenTrace set. ZYN_TRACE_NO_DATA marks
  // the end, and also comes when new records have made the position void.
  return t.trace.Read(frame);
}

// Skips Enter so that it also works without a connection, as after a failed ZynOpen. An unknown
// code still gets a text, along with ZYN_ERR_PARAM.
uint32_t ZynGetErrorString(uint32_t h, int32_t code, char* buffer, int32_t size) {
  (void)h;  // texts do not depend on the connection
  if (buffer == nullptr || size <= 0) return ZYN_ERR_NULL;
  ApiLock lock;
  const char* text = ErrorText(code);
  std::string s;
  uint32_t rc = ZYN_OK;
  if (text == nullptr) {
    s = "Unknown emulator error code " + std::to_string(code);
    rc = ZYN_ERR_PARAM;
  } else {
    s = text;
    if (code == ZYN_ERR_SETTINGS && !g_settings_problem.empty()) s += ": " + g_settings_problem;
  }
  // One byte is kept for the terminator: a size of 8 takes up to 7 characters, a size of 1 gives
  // an empty string. A shortened text does not change the result code.
  size_t n = std::min(s.size(), static_cast<size_t>(size) - 1);
  std::memcpy(buffer, s.data(), n);
  buffer[n] = '\0';
  return rc;
}

}  // extern "C"
