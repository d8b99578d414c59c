// The simulated target behind the emulator library: one global connection,
// guarded by one mutex. Internal to the library (the debugger sees only
// zyn4w32.h).
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "emulator/sim/v850_sim.h"
#include "emulator/zyn4w32.h"

namespace zyn {

// ---- Settings (emulator_settings.cpp) -------------------------------------
struct FaultSpec {
  uint32_t code = 0;     // 0 = none; else 101, 116 or 117
  std::string call;      // the call that fails, "ZynInit" ...
  uint32_t nth = 0;      // the nth call after open fails once; 0 = every call
  uint32_t seen = 0;     // calls of that function so far
};

struct Settings {
  uint16_t chip_code = 0;
  v850sim::Cpu::Isa isa = v850sim::Cpu::Isa::V850E;
  ZynEnvRec env{};       // the initial CPU settings record
  double clock_mhz = 20.0;
  FaultSpec fault;
};

// Reads the settings file and the ZYN4W32_* variables; false on a bad value,
// with a line for the monitor's "env" reply in *problem.
bool LoadSettings(Settings* out, std::string* problem);
// Address map from a CPU settings record.
uint32_t RomSizeBytes(const ZynEnvRec& env);  // 0 for the ROM-less modes
uint32_t RamSizeBytes(const ZynEnvRec& env);
bool IsValidEnv(const ZynEnvRec& env);
int RomIndexForKb(uint32_t kb);   // -1 when no index has that size
int RamCodeForKb(uint32_t kb);    // -1 likewise

// ---- Trace buffer (trace_buffer.cpp) ---------------------------------------
// Sampling keeps raw records of fetches and accesses (written by the CPU
// itself during a plain sampling run, appended one by one otherwise); they
// become frames, with their stamps, status bits and joins, when the trace is
// read or its mode changes.
class TraceBuffer {
 public:
  TraceBuffer();
  void SetMode(const ZynTraceMode& mode);
  void Switch(bool on);              // ZynTrace; on restarts the buffer
  bool Sampling() const { return on_ && !stopped_; }
  bool StoppedByEvent() const { return stopped_; }
  // Nothing can end sampling but a trace event (no delay runs).
  bool SamplingFreely() const { return Sampling() && delay_left_ < 0; }
  // A trace event matched: sampling ends after `delay` further frames.
  void Trigger();
  // clock: CPU clocks since sampling started.
  void RecordFetch(uint32_t pc, uint32_t fetch, uint64_t clock);
  // An access of the newest fetch's instruction (at its clock); kind as
  // FetchRecord's `access`.
  void RecordAccess(uint32_t addr, uint32_t value, uint8_t kind);
  // A batch of fetches (and accesses) in order, each at clock_base + its
  // clock.
  void RecordFetches(const v850sim::FetchRecord* records, unsigned count);
  // The CPU's record windows while it records a run itself (only while
  // SamplingFreely).
  v850sim::RecordWindow OpenRecords();
  v850sim::RecordWindow MoreRecords(v850sim::TraceRecord* up_to);
  void CloseRecords(v850sim::TraceRecord* up_to);
  // Reading back (position 0 = the oldest frame).
  uint32_t Open(uint32_t position);
  uint32_t Read(ZynTraceFrame* out);
  uint32_t Count();
  // The CPU clock that frames are stamped with, across runs.
  uint64_t clock_base = 0;

 private:
  struct Frame {
    uint32_t fetch_address, fetch_data, access_address, access_data;
    uint16_t time_stamp, status;
  };
  void Append(const v850sim::TraceRecord& record);
  void Published(size_t end);
  v850sim::RecordWindow Window() const;
  void AfterFrame();
  void MakeFrames();

  // The records, a ring of kRecordSlots with room behind it for the
  // records of one instruction that the CPU writes past the end.
  std::vector<v850sim::TraceRecord> records_;
  size_t write_ = 0;          // where the next record goes
  uint64_t recorded_ = 0;     // records since sampling started
  uint64_t framed_ = 0;       // of those, the ones made into frames
  bool last_has_access_ = true;  // the newest record cannot take a joining access
  bool on_ = false;
  bool stopped_ = false;
  int32_t delay_left_ = -1;  // frames still to record after a trigger; -1 none

  // The frames: a ring of up to 32768.
  std::vector<Frame> frames_;
  uint32_t head_ = 0;    // index of the oldest frame
  uint32_t count_ = 0;
  bool frame_has_access_ = true;  // the newest frame cannot take a joining access
  uint32_t fetch_pc_ = 0;  // the newest fetch's PC
  uint64_t last_clock_ = 0;               // the newest frame's clock
  v850sim::RecordClock record_clock_;    // of the records made into frames
  uint16_t delay_ = 0x4000;
  uint8_t shift_ = 0;  // log2 of the tag-counter divider
  bool add_ = false;
  uint32_t read_pos_ = 0;
  bool opened_ = false;
};

// ---- Trigger unit (trigger_unit.cpp) ---------------------------------------
struct Trigger {
  bool programmed = false;
  bool enabled = false;
  ZynTrigPoint point{};
};

class BusObserver : public v850sim::Observer {
 public:
  void OnFetch(uint32_t pc, uint32_t fetch) override;
  bool OnAccess(uint32_t addr, uint32_t value, unsigned size, bool write) override;
  bool TakesFetchBatches() const override { return true; }
  bool TakesAccessBatches() const override;
  void OnFetches(const v850sim::FetchRecord* records, unsigned count) override;
  bool TakesRecords() const override;
  v850sim::RecordWindow OpenRecords() override;
  v850sim::RecordWindow MoreRecords(v850sim::TraceRecord* up_to) override;
  void CloseRecords(v850sim::TraceRecord* up_to) override;
};

// ---- The connection --------------------------------------------------------
struct Target {
  Target();
  v850sim::Memory mem;
  v850sim::Cpu cpu;
  Settings settings;
  ZynEnvRec env{};
  int interface_no = 0;
  // Emulation memory placed by ZynMap, per 1 KB page: 0xFF = none, else a
  // ZYN_MAP_* kind 0..3; empty until the first ZynMap. Pages outside
  // [emu_first, emu_end) have none.
  std::vector<uint8_t> emu_kind;
  uint32_t emu_first = 0xFFFFFFFFu, emu_end = 0;
  // The internal areas as the memory map last put them: pages below
  // internal_low_end and from internal_high_first up.
  uint32_t internal_low_end = 0, internal_high_first = 0xFFFFFFFFu;
  uint32_t rtrm_base = 0;
  std::set<uint32_t> breaks;
  Trigger triggers[10];  // by id, 1..9 used
  uint16_t active_triggers = 0;  // bit n: id n programmed and enabled
  TraceBuffer trace;
  BusObserver observer;

  // Run state: `running` and `break_status` under the mutex; the worker sets
  // them when it ends the run. The worker thread is started by the first run
  // and lives until the connection closes, waiting for the next run between
  // runs (`run_requested`, `quit` under the mutex).
  std::thread worker;
  bool running = false;
  bool run_requested = false;
  bool quit = false;
  std::atomic<bool> stop_flag{false};
  uint32_t stop_reason = 0;      // status bit for a stop that a call asked for
  uint32_t break_status = 0;
  uint64_t run_cycles = 0;       // cycles of the last run or step
  uint64_t run_instructions = 0;
  uint32_t faulty_code = 0;      // 101/117 until ZynInit succeeds
  uint64_t timer_clock = 0;      // CPU clocks the timer has counted before this run
};

extern std::mutex& g_mutex;
extern std::condition_variable& g_cv;
// Told when a run is asked for (the worker waiting between runs).
extern std::condition_variable& g_run_cv;
// Callers waiting for a stop sleep on g_stop_cv under g_stop_mutex, not under
// the library's lock (which the worker holds while it runs a slice); the
// worker counts every run's end in g_runs_ended (under g_stop_mutex).
extern std::mutex& g_stop_mutex;
extern std::condition_variable& g_stop_cv;
extern uint64_t g_runs_ended;
extern std::atomic<int> g_waiters;
extern uint64_t g_served;  // calls let in so far (under g_mutex)
extern Target* g_target;
extern uint32_t g_handle;
extern int g_interface_no;

// The lock every call takes. Callers announce themselves first, so that the
// worker lets them in between two slices of the run.
class ApiLock {
 public:
  ApiLock() : lock_(Acquire()) {}
  ~ApiLock() {
    lock_.unlock();
    g_cv.notify_all();
  }
  std::unique_lock<std::mutex>& lock() { return lock_; }
  // Takes the lock again after unlock(), announced like the first time.
  void Relock() {
    g_waiters.fetch_add(1);
    lock_.lock();
    g_waiters.fetch_sub(1);
    ++g_served;
  }

 private:
  static std::unique_lock<std::mutex> Acquire() {
    g_waiters.fetch_add(1);
    std::unique_lock<std::mutex> l(g_mutex);
    g_waiters.fetch_sub(1);
    ++g_served;
    return l;
  }
  std::unique_lock<std::mutex> lock_;
};

// ---- Memory map (memory_map.cpp) --------------------------------------------
void ApplyMemoryMap(Target& t);
uint32_t MapEmulationMemory(Target& t, const ZynMapEntry& entry);
uint32_t ListMemoryMap(const Target& t, ZynMapEntry* entries, uint32_t* count);
// Debugger access; *done = bytes transferred before the first failure.
uint32_t ReadTargetMemory(Target& t, uint32_t addr, uint8_t* buf, uint32_t len, uint32_t* done);
uint32_t WriteTargetMemory(Target& t, uint32_t addr, const uint8_t* buf, uint32_t len,
                           uint32_t* done);
uint32_t CheckAccessUnit(const ZynMemDesc& desc, uint32_t length);

// ---- Run engine (run_engine.cpp) -------------------------------------------
uint32_t StartRun(Target& t);
uint32_t StepOnce(Target& t);
// Stops a running target (waits for the worker), leaving `reason` as the
// stop's status bit. Safe when the target is stopped.
void StopRun(Target& t, ApiLock& lock, uint32_t reason);
// Waits at most timeout_ms for a running target to stop.
void WaitForStop(Target& t, ApiLock& lock, uint32_t timeout_ms);
// Ends the worker thread (the target must be stopped); the lock is let go
// while the worker finishes.
void EndWorker(Target& t, ApiLock& lock);
void UpdateObserver(Target& t);
// The clock trace frames are stamped with (current while the CPU calls its
// observer).
inline uint64_t TraceClock(const Target& t) { return t.trace.clock_base + t.cpu.Cycles(); }

// ---- Timer (timer_unit.cpp) -----------------------------------------------
constexpr uint32_t kTimerAddress = 0xFFF200;  // TM0, 16 bits
constexpr uint64_t kTimerDivider = 2;         // counts the CPU clock / 2
// Writes the count into TM0 with the clocks of the run so far.
void UpdateTimer(Target& t, uint64_t cycles_of_run);
// The same at the end of a run or step, which then joins the count's base.
void EndTimerRun(Target& t, uint64_t cycles_of_run);
// The counter starts again from 0 (reset).
void ResetTimer(Target& t);

// ---- Triggers (trigger_unit.cpp) ---------------------------------------------
uint32_t SetTrigger(Target& t, const ZynTrigPoint& point);
uint32_t RemoveTrigger(Target& t, uint32_t id);
void ClearTriggers(Target& t);
bool AnyTriggerEnabled(const Target& t);

// ---- Monitor (monitor_commands.cpp) -----------------------------------------
uint32_t RunMonitorCommand(Target& t, char* buffer, uint32_t mode);

// ---- Texts (error_texts.cpp) -------------------------------------------------
const char* ErrorText(int32_t code);  // nullptr for an unknown code

// ---- Faults (emulator_settings.cpp) ------------------------------------------
// The injected fault for this call, or 0.
uint32_t InjectedFault(Target& t, const char* call);

}  // namespace zyn
