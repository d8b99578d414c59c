// Responsiveness of the console windows: short commands typed as key events
// into the command window of the real application (offscreen), each one
// with its repaint, and the longest heartbeat tick while the target runs in
// the background.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "core/target/run_state.h"
#include "frontend/app/app_main.h"
#include "frontend/app/core_bridge.h"
#include "frontend/app/ks_frame.h"
#include "frontend/app/mdi_app.h"
#include "frontend/host/message_box.h"
#include "frontend/windows/tcmd_window.h"
#include "frontend/windows/window_table.h"

namespace {
// Runs one real application in a scratch copy of the demo directory and drives it by key events.
// main creates the single Demo once the QApplication exists, and both benchmarks type into it, so
// the second finds the state the first left. A start that fails leaves command null, which the
// benchmarks test before they call Type. The destructor ends the application first, while its
// directory is still there, then goes back to the old directory and removes the copy.
struct DemoApplication {
  std::string dir;
  std::string savedDir;
  std::unique_ptr<TMDIApp> app;
  TMainWindow* command = nullptr;

  DemoApplication() {
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd)) savedDir = cwd;
    char pattern[] = "/tmp/kestram-bench-XXXXXX";
    dir = mkdtemp(pattern);
    for (const char* name : {"kstdruvo.cfg", "kstdruvo.kpj", "demo.elf"})
      std::filesystem::copy_file(std::string(KESTRAM_SOURCE_DIR) + "/examples/demo/" + name, dir + "/" + name);
    if (chdir(dir.c_str()) != 0) return;
    // Set before the start, so that heartbeats come from the explicit RunHeartbeat calls: one for
    // each typed line, and one for each timed tick.
    KS_Frame::HeartbeatTimerEnabled = false;
    // Answers each box with 1, so that none waits for a user; it is in place before the start,
    // which may already show one.
    MessageBoxHook = [](const BoxRecord&) { return 1; };
    StartKestram({"kestram"}, &app);
    if (!app || !app->Frame()) return;
    app->Frame()->FirstPaint();
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    command = AsConsole(CommandWindow);
    if (command) {
      app->Frame()->show();
      command->View()->setFocus();
      command->ViewFocusIn();
    }
  }
  ~DemoApplication() {
    MessageBoxHook = [](const BoxRecord&) { return 1; };
    app.reset();
    if (!savedDir.empty() && chdir(savedDir.c_str()) != 0) {
    }
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
  void Type(const char* line) {
    QTest::keyClicks(command->View(), line);
    QTest::keyClick(command->View(), Qt::Key_Return);
    RunHeartbeat();
    QApplication::processEvents();  // the repaint
  }
};

DemoApplication* Demo = nullptr;

void BM_TypedCommand(benchmark::State& state) {
  if (!Demo || !Demo->command) {
    state.SkipWithError("the application did not start");
    return;
  }
  qint64 total = 0;
  for (auto _ : state) {
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < 1000; ++i) Demo->Type("H 1+2");
    total += timer.nsecsElapsed();
  }
  // Nanoseconds to microseconds, then per command, then per iteration: 250,000,000 ns in one
  // iteration of 1000 commands are 250 us each.
  state.counters["per_command_us"] = static_cast<double>(total) / 1e3 / 1000.0 / static_cast<double>(state.iterations());
}
BENCHMARK(BM_TypedCommand)->Unit(benchmark::kMillisecond)->Iterations(1);

// The longest tick while an endless loop runs in the background.
void BM_HeartbeatWhileRunning(benchmark::State& state) {
  if (!Demo || !Demo->command) {
    state.SkipWithError("the application did not start");
    return;
  }
  // These lines enter a branch to its own address at FF8040 and start the target there, so it goes
  // on running during the ticks.
  Demo->Type("A FF8040");
  Demo->Type("br ff8040");
  Demo->Type(".");
  Demo->Type("G =FF8040");
  qint64 longest = 0;
  for (auto _ : state) {
    for (int i = 0; i < 200; ++i) {
      QElapsedTimer timer;
      timer.start();
      RunHeartbeat();
      QApplication::processEvents();
      longest = std::max(longest, timer.nsecsElapsed());
    }
  }
  state.counters["longest_tick_ms"] = static_cast<double>(longest) / 1e6;
  // Read after the last tick: 0 means that the target had stopped by then, and longest is not the
  // figure of a running target throughout.
  state.counters["target_running"] = (TargetRunState & 1) ? 1 : 0;
  QTest::keyClick(Demo->command->View(), Qt::Key_Escape);
  for (int i = 0; i < 50; ++i) RunHeartbeat();
}
BENCHMARK(BM_HeartbeatWhileRunning)->Unit(benchmark::kMillisecond)->Iterations(1);
}  // namespace

int main(int argc, char** argv) {
  // Qt reads the platform when the QApplication is made, so this comes first; a platform chosen by
  // the user is kept.
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  Demo = new DemoApplication;
  benchmark::RunSpecifiedBenchmarks();
  delete Demo;
  benchmark::Shutdown();
  return 0;
}
