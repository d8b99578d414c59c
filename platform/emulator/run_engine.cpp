// The run engine: ZynRun hands the CPU to the worker thread and returns; the
// worker (one for the connection, started by the first run) runs it in slices of kSliceInstructions while holding the library's
// lock, and between slices lets in every call that waits for the lock (so
// ZynInfo, ZynGetBreakStatus, ZynReadRTRM ... answer while the target runs).
// A stop request raises an atomic flag that the CPU polls inside a slice.
#include <algorithm>
#include <chrono>

#include "emulator/target_state.h"

namespace zyn {
namespace {

using v850sim::Stop;

// The CPU keeps its clock current for the observer, so a traced slice runs
// in one go like any other: every frame still gets its instruction's clock.
constexpr uint64_t kSliceInstructions = 1u << 16;
constexpr auto kStopWait = std::chrono::seconds(2);

uint32_t StatusFor(Target& t, Stop stop) {
  switch (stop) {
    case Stop::StepDone: return ZYN_STOP_STEP;
    case Stop::Breakpoint: return ZYN_STOP_BREAK;
    case Stop::Watch: return ZYN_STOP_HW_EVENT;
    case Stop::Halt: return ZYN_STOP_HALT;
    case Stop::IllegalOpcode: return ZYN_STOP_ILLEGAL;
    case Stop::Trap31Exit: return ZYN_STOP_EXIT;
    case Stop::Requested: return t.stop_reason != 0 ? t.stop_reason : uint32_t{ZYN_STOP_FORCED};
    case Stop::BusError: {
      // The faulting instruction has not completed: a fault address within
      // its 8 bytes is a fetch.
      uint32_t fault = t.cpu.FaultAddress();
      if (((fault - t.cpu.Regs().pc) & v850sim::kAddressMask) >= 8) return ZYN_STOP_BUS_ERROR;
      return t.mem.KindAt(fault) == v850sim::MemKind::Guard ? ZYN_STOP_GUARD_FETCH
                                                            : ZYN_STOP_UNMAPPED_FETCH;
    }
    case Stop::None: break;
  }
  return ZYN_STOP_FORCED;
}

void EndRun(Target& t, uint32_t status) {
  t.run_cycles = t.cpu.Cycles();
  t.run_instructions = t.cpu.Instructions();
  t.break_status = status;
  t.running = false;
  g_cv.notify_all();
  {
    std::lock_guard<std::mutex> stop_lock(g_stop_mutex);
    ++g_runs_ended;
  }
  g_stop_cv.notify_all();
}

// One run, from the request to the stop; the lock is held but for the
// waits between slices.
void RunUntilStop(Target& t, std::unique_lock<std::mutex>& lock) {
  bool first = true;
  Stop stop = Stop::None;
  for (;;) {
    if (t.stop_flag.load()) {
      stop = Stop::Requested;
      break;
    }
    // A slice that ended just before a break point must not pass it: only
    // the run's own start PC is exempt.
    if (!first && t.cpu.HasBreak(t.cpu.Regs().pc)) {
      stop = Stop::Breakpoint;
      break;
    }
    stop = t.cpu.Run(kSliceInstructions, t.stop_flag);
    first = false;
    if (stop != Stop::None) break;
    UpdateTimer(t, t.cpu.Cycles());
    // Let the waiting calls in: at least one of them gets the lock before
    // the next slice, so that a caller polling in a tight loop cannot starve
    // the run nor the run the caller.
    if (g_waiters.load() > 0) {
      uint64_t served = g_served;
      g_cv.wait(lock, [&t, served] {
        return g_served != served || g_waiters.load() == 0 || t.stop_flag.load();
      });
    }
  }
  uint32_t status = StatusFor(t, stop);
  t.trace.clock_base += t.cpu.Cycles();
  EndTimerRun(t, t.cpu.Cycles());
  EndRun(t, status);
}

void Worker(Target* target) {
  Target& t = *target;
  std::unique_lock<std::mutex> lock(g_mutex);
  for (;;) {
    g_run_cv.wait(lock, [&t] { return t.run_requested || t.quit; });
    if (t.quit) return;
    t.run_requested = false;
    RunUntilStop(t, lock);
  }
}

}  // namespace

void UpdateObserver(Target& t) {
  bool wanted = t.trace.Sampling() || AnyTriggerEnabled(t);
  t.cpu.SetObserver(wanted ? &t.observer : nullptr);
}

uint32_t StartRun(Target& t) {
  if (t.running) return ZYN_ERR_RUNNING;
  if (!t.worker.joinable()) {
    try {
      t.quit = false;
      t.worker = std::thread(Worker, &t);
    } catch (const std::system_error&) {
      return ZYN_ERR_HARDWARE;
    }
  }
  t.cpu.ResetCounters();
  t.break_status = 0;
  t.stop_reason = 0;
  t.stop_flag.store(false);
  UpdateObserver(t);
  t.running = true;
  t.run_requested = true;
  g_run_cv.notify_one();
  return ZYN_OK;
}

uint32_t StepOnce(Target& t) {
  if (t.running) return ZYN_ERR_RUNNING;
  t.cpu.ResetCounters();
  UpdateObserver(t);
  Stop stop = t.cpu.Step();
  t.trace.clock_base += t.cpu.Cycles();
  EndTimerRun(t, t.cpu.Cycles());
  t.run_cycles = t.cpu.Cycles();
  t.run_instructions = std::min<uint64_t>(t.cpu.Instructions(), 1);  // a step is one at most
  t.break_status = StatusFor(t, stop);
  return stop == Stop::StepDone ? ZYN_OK : ZYN_STEP_STOPPED;
}

void StopRun(Target& t, ApiLock& lock, uint32_t reason) {
  if (t.running) {
    t.stop_reason = reason;
    t.stop_flag.store(true);
    g_cv.notify_all();
    g_cv.wait_for(lock.lock(), kStopWait, [&] { return !t.running; });
  }
}

void WaitForStop(Target& t, ApiLock& lock, uint32_t timeout_ms) {
  if (!t.running || timeout_ms == 0) return;
  // The run cannot end before g_stop_mutex is taken: the worker needs the
  // library's lock to end it, and that is let go only below.
  std::unique_lock<std::mutex> stop_lock(g_stop_mutex);
  const uint64_t ended = g_runs_ended;
  lock.lock().unlock();
  g_stop_cv.wait_for(stop_lock, std::chrono::milliseconds(timeout_ms), [ended] { return g_runs_ended != ended; });
  stop_lock.unlock();
  lock.Relock();
}

void EndWorker(Target& t, ApiLock& lock) {
  if (!t.worker.joinable()) return;
  t.quit = true;
  g_run_cv.notify_all();
  lock.lock().unlock();
  t.worker.join();
  lock.lock().lock();
}

}  // namespace zyn
