// A step over a source line (F10 in the code window) in the windowed
// debugger, offscreen, with every window open: code, command, Register,
// Stack, Local, Back Trace, Break, Watch with ten expressions, Memory,
// Inspect, History, I/O (a register in its detail pane) and Memo. Each step
// is timed from the key to the end of every window's repaint, over 1,000
// steps through the demo's Fill (run to again every 30 steps, outside the
// timing); the median and 95th percentile go beside the same "P" in the
// batch debugger (kestram-headless on the same program, its time per step
// from a run with the steps less one without). The aim: the median under
// 16 ms (one frame at 60 Hz) and the windows adding at most 3x the batch
// step's time. The area each kind of window painted per step is printed
// too, to find the windows that repaint more than they must.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPaintEvent>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/target/register_file.h"
#include "frontend/app/app_main.h"
#include "frontend/app/core_bridge.h"
#include "frontend/app/ks_frame.h"
#include "frontend/app/mdi_app.h"
#include "frontend/app/mdi_client.h"
#include "frontend/app/window_layout.h"
#include "frontend/host/message_box.h"
#include "frontend/windows/tcmd_window.h"
#include "frontend/windows/tio_window.h"
#include "frontend/windows/tks_window.h"
#include "frontend/windows/window_table.h"
#include "iowindow/db/io_definition_file.h"

extern char** environ;

namespace {

constexpr int kSteps = 1000;
constexpr int kStepsPerRun = 30;
const char* const kWatched[] = {"squares[0]", "squares[1]", "squares[2]", "squares[3]", "squares[4]",
                                "squares[5]", "stats", "stats.sum", "stats.largest", "stats.count"};

std::string Layout(const char* key, int left, int top, int right, int bottom, int rank) {
  char line[256];
  std::snprintf(line, sizeof line, "%s=[%d,%d,%d,%d],0,%d,[16777215,0,255],0,[-16,0,400,0,1,2,1,1,128],FixedSys",
                key, left, top, right, bottom, rank);
  return line;
}

// Every window open, tiled over a 1600 x 1000 client: code and command on
// the left, the others in a grid of 200 x 250 on the right.
std::string Project() {
  std::string text = "%SYS\r\n";
  const char* const grid[] = {"Watch Window", "Memory Window", "Register Window", "Stack Window",
                              "Local Window", "Back Trace Window", "Break Window", "Memo Window",
                              "History Window", "Inspect Window", "I/O Window"};
  int n = 0;
  for (const char* key : grid) {
    const int left = 700 + (n % 4) * 225, top = (n / 4) * 330;
    const int right = std::string(key) == "I/O Window" ? 1600 : left + 225;
    text += Layout(key, left, top, right, top + 330, 11 - n) + "\r\n";
    ++n;
  }
  text += Layout("Command Window", 0, 500, 700, 990, 12) + "\r\n";
  text += Layout("Code Window", 0, 0, 700, 500, 13) + "\r\n";
  text += "Code1 Window=[0,0,660,330],1,1,[16777215,0,255],0,[-16,0,400,0,1,2,1,1,128],FixedSys\r\n";
  text += Layout("Frame Window", 0, 0, 1620, 1080, 0) + "\r\n";
  text += Layout("Client Window", 0, 0, 1600, 1000, 0) + "\r\n";
  text += "Tool Bar=5,406,407,-1,411,413,414,415,416\r\nStatus Bar=1\r\nReSize Status=[0,0]\r\n"
          "OptWin Status=[0,0,0,0,0,1,100]\r\n%BRK\r\n%OPT\r\n-XC\r\n%DIR\r\n@Current\r\n%PRJ\r\n%END\r\n";
  return text;
}

// Counts the pixels painted per kind of window (by the class of the window
// and of the widget in it that got the paint event).
class PaintCounter : public QObject {
 public:
  std::map<std::string, double> area;
  bool counting = false;  // only while a step is timed
  bool eventFilter(QObject* object, QEvent* event) override {
    if (counting && event->type() == QEvent::Paint) {
      const QRegion& region = static_cast<QPaintEvent*>(event)->region();
      double pixels = 0;
      for (const QRect& r : region) pixels += double(r.width()) * r.height();
      // a child widget counts for the window it lies in
      std::string name = object->metaObject()->className();
      for (QObject* o = object->parent(); o; o = o->parent())
        if (o->inherits("KMDIChild")) {
          name = std::string(o->metaObject()->className()) + " " + name;
          break;
        }
      area[name] += pixels;
    }
    return false;
  }
};

struct Session {
  std::string dir, savedDir;
  std::unique_ptr<TMDIApp> app;
  TMainWindow* command = nullptr;
  TKSWindow* code = nullptr;
  std::string problem;

  Session() {
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd)) savedDir = cwd;
    char pattern[] = "/tmp/kestram-window-step-XXXXXX";
    dir = mkdtemp(pattern);
    for (const char* name : {"kstdruvo.cfg", "demo.elf", "demo.c", "crt0.S"})
      std::filesystem::copy_file(std::string(KESTRAM_SOURCE_DIR) + "/examples/demo/" + name, dir + "/" + name);
    std::ofstream(dir + "/kstdruvo.kpj", std::ios::binary) << Project();
    if (chdir(dir.c_str()) != 0) {
      problem = "no working directory";
      return;
    }
    // The single-instance lock goes in the bench's own folder.
    setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
    KS_Frame::HeartbeatTimerEnabled = false;
    MessageBoxHook = [](const BoxRecord&) { return 1; };
    // The I/O definitions the build puts beside the application.
    SetIoDefinitionDirectory(KESTRAM_BINARY_DIR "/frontend/");
    IoWindowState = 1;
    IoSplitterPos = 200;
    StartKestram({"kestram", "-XC", "demo.elf"}, &app);
    if (!app || !app->Frame()) {
      problem = "the application did not start";
      return;
    }
    app->Frame()->resize(1620, 1080);
    app->Frame()->show();
    app->Frame()->FirstPaint();
    Settle();
    command = AsConsole(CommandWindow);
    code = dynamic_cast<TKSWindow*>(WindowOfKind(KindCode));
    if (!command || !code) {
      problem = "no code or command window";
      return;
    }
    Type("G main");
    for (const char* expression : kWatched) Type((std::string("W ") + expression).c_str());
    Type("INS stats");
    Type("BP Square");
    Type("BC *");
  }
  ~Session() {
    MessageBoxHook = [](const BoxRecord&) { return 1; };
    app.reset();
    if (!savedDir.empty() && chdir(savedDir.c_str()) != 0) {
    }
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
  static void Settle() {
    for (int i = 0; i < 5; ++i) {
      RunHeartbeat();
      QApplication::processEvents();
    }
  }
  void Type(const char* line) {
    app->Frame()->Client()->setActiveSubWindow(command);
    command->View()->setFocus();
    QTest::keyClicks(command->View(), line);
    QTest::keyClick(command->View(), Qt::Key_Return);
    Settle();
  }
  // To Fill again from the start of the program.
  void Restart() {
    Type("RESET");
    Type("G Fill");
    app->Frame()->Client()->setActiveSubWindow(code);
    code->View()->setFocus();
    Settle();
  }
  // F10 in the code window, then the heartbeat and the repaints until
  // nothing more is pending; the milliseconds from the key to the end.
  double Step() {
    const u32 pc = ProgramCounter;
    QElapsedTimer timer;
    timer.start();
    QTest::keyClick(code->View(), Qt::Key_F10);
    RunHeartbeat();
    QApplication::processEvents();
    QApplication::processEvents();
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    return ProgramCounter == pc ? -1 : ms;
  }
};

Session* Demo = nullptr;
PaintCounter* Painted = nullptr;
double WindowMedian = 0, WindowP95 = 0, BatchStepMs = 0;

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(p * double(v.size())))];
}

void BM_WindowedStep(benchmark::State& state) {
  if (!Demo || !Demo->problem.empty()) return state.SkipWithError(Demo ? Demo->problem.c_str() : "no session");
  std::vector<double> times;
  for (auto _ : state) {
    times.clear();
    Painted->area.clear();
    while (static_cast<int>(times.size()) < kSteps) {
      if (times.size() % kStepsPerRun == 0) Demo->Restart();
      Painted->counting = true;
      const double ms = Demo->Step();
      Painted->counting = false;
      if (ms < 0) return state.SkipWithError("F10 did not step");
      times.push_back(ms);
    }
  }
  WindowMedian = Percentile(times, 0.5);
  WindowP95 = Percentile(times, 0.95);
  state.counters["median_ms"] = WindowMedian;
  state.counters["p95_ms"] = WindowP95;
  for (const auto& [kind, pixels] : Painted->area)
    std::printf("  painted per step: %-32s %9.0f pixels\n", kind.c_str(), pixels / kSteps);
}
BENCHMARK(BM_WindowedStep)->Unit(benchmark::kMillisecond)->Iterations(1);

// The wall time of kestram-headless over a script, its output thrown away.
double HeadlessSeconds(const std::string& dir, const std::string& script) {
  const std::string input = dir + "/steps.cmd";
  std::ofstream(input, std::ios::binary) << script;
  const char* const argv[] = {KESTRAM_HEADLESS_BINARY, "-XC", nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const auto t0 = std::chrono::steady_clock::now();
  pid_t pid;
  const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, const_cast<char**>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  if (rc != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// "P" in the batch debugger over the same steps, each run of 30 begun the
// same way; the best of three pairs of runs.
void BM_BatchStep(benchmark::State& state) {
  if (!Demo || !Demo->problem.empty()) return state.SkipWithError("no session");
  std::string with = "L demo.elf\n", without = with;
  for (int run = 0; run < kSteps / kStepsPerRun; ++run) {
    with += "RESET\nG Fill\n";
    without += "RESET\nG Fill\n";
    for (int k = 0; k < kStepsPerRun; ++k) with += "P\n";
  }
  with += "EXIT\n";
  without += "EXIT\n";
  const int steps = kSteps / kStepsPerRun * kStepsPerRun;
  for (auto _ : state) {
    for (int round = 0; round < 3; ++round) {
      const double a = HeadlessSeconds(Demo->dir, with), b = HeadlessSeconds(Demo->dir, without);
      if (a < 0 || b < 0) return state.SkipWithError("kestram-headless failed");
      const double ms = (a - b) * 1e3 / steps;
      if (BatchStepMs == 0 || ms < BatchStepMs) BatchStepMs = ms;
    }
  }
  state.counters["step_ms"] = BatchStepMs;
}
BENCHMARK(BM_BatchStep)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  setenv("ZYN4W32_INI", "/nonexistent/zyn4w32.ini", 1);
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  Painted = new PaintCounter;
  application.installEventFilter(Painted);
  Demo = new Session;
  benchmark::RunSpecifiedBenchmarks();
  if (WindowMedian > 0 && BatchStepMs > 0) {
    std::printf("F10 with every window open: median %.2f ms, 95th percentile %.2f ms (aim: median < 16 ms)\n",
                WindowMedian, WindowP95);
    std::printf("batch P %.3f ms; the windows add %.2f ms: %.1fx the batch step (aim <= 3.0x)\n", BatchStepMs,
                WindowMedian - BatchStepMs, (WindowMedian - BatchStepMs) / BatchStepMs);
  }
  application.removeEventFilter(Painted);
  delete Demo;
  delete Painted;
  benchmark::Shutdown();
  return 0;
}
