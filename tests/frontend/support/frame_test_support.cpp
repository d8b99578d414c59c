// The GUI tests' fixture.
#include "tests/frontend/support/frame_test_support.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPaintEvent>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "core/host/host_interface.h"
#include "core/runtime/core_status.h"
#include "core/runtime/front_end_protocol.h"
#include "core/target/target_run_state.h"
#include "frontend/app/app_main.h"
#include "frontend/app/core_bridge.h"
#include "frontend/app/ks_frame.h"
#include "frontend/host/help_viewer.h"
#include "frontend/host/qt_host_interface.h"
#include "frontend/host/qt_text.h"
#include "frontend/windows/window_table.h"

namespace {
// Runs the real application inside the test program, with its surroundings under the test's
// control. One QApplication serves all tests, while each test gets its own scratch directory,
// which is also the working directory. SetUp installs the message box hook before Start brings the
// program up; from then on Settle runs Qt's events and Tick the heartbeat, as the timer is off.
// Current leads the plain callback functions to the running test. TearDown closes the program
// before it takes the hook and the directory away.
FrameTest* Current = nullptr;

// One QApplication and one runtime directory (the single-instance lock) for
// the whole test program.
class GuiEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    char pattern[] = "/tmp/kestram-gui-runtime-XXXXXX";
    // mkdtemp writes the name into pattern, which must therefore be a writable array. If it fails,
    // runtime_ stays empty and TearDown removes nothing.
    if (mkdtemp(pattern)) {
      runtime_ = pattern;
      setenv("XDG_RUNTIME_DIR", pattern, 1);
    }
    // The 0 keeps a platform already set in the environment. It has to be set before QApplication
    // is built, which picks the platform.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Static because QApplication keeps references to argc and argv for as long as it lives.
    static int argc = 1;
    static char name[] = "gui_tests";
    static char* argv[] = {name, nullptr};
    application_ = new QApplication(argc, argv);
  }
  void TearDown() override {
    delete application_;
    std::error_code ignored;
    if (!runtime_.empty()) std::filesystem::remove_all(runtime_, ignored);
  }

 private:
  QApplication* application_ = nullptr;
  std::string runtime_;
};
// The initialiser registers the environment before main runs. googletest owns the object and
// deletes it.
const auto* const Registered = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

bool RecordSetupRun(const char* arguments) {
  if (Current) Current->setupRuns.push_back(arguments);
  return true;
}
}  // namespace

void FrameTest::SetUpTestSuite() { KS_Frame::HeartbeatTimerEnabled = false; }

void FrameTest::SetUp() {
  char cwd[PATH_MAX];
  if (getcwd(cwd, sizeof cwd)) savedDir = cwd;
  char pattern[] = "/tmp/kestram-gui-XXXXXX";
  ASSERT_TRUE(mkdtemp(pattern));
  dir = pattern;
  std::filesystem::copy_file(std::string(KESTRAM_SOURCE_DIR) + "/examples/demo/kstdruvo.cfg", dir + "/kstdruvo.cfg");
  ASSERT_EQ(chdir(dir.c_str()), 0);
  Current = this;
  // Each box is recorded first, then answered from the front of the queue, or with OK when the
  // queue is empty.
  MessageBoxHook = [this](const BoxRecord& box) {
    boxes.push_back(box);
    if (answers.empty()) return static_cast<int>(HostAnswerOk);
    int answer = answers.front();
    answers.pop_front();
    return answer;
  };
}

void FrameTest::TearDown() {
  // The exit box still needs MessageBoxHook, so the hook is cleared only after the program is
  // gone. The working directory is left before it is removed.
  if (FrameOpen()) Exit(HostAnswerOk);
  app.reset();
  Settle();
  MessageBoxHook = nullptr;
  Current = nullptr;
  if (!savedDir.empty() && chdir(savedDir.c_str()) != 0) {
  }
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
}

void FrameTest::WriteProject(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  std::string bytes = ToCp932(QString::fromStdString(text)) + '\x1a';
  // The temporary stream closes at the end of the statement, so the file is complete when Start
  // reads it.
  std::ofstream(dir + "/kstdruvo.kpj", std::ios::binary) << bytes;
}

std::string FrameTest::ProjectBytes() const {
  std::ifstream in(dir + "/kstdruvo.kpj", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string FrameTest::LayoutLine(int kind, int left, int top, int right, int bottom, int state, int rank,
                                  unsigned background) {
  // kind indexes this table unchecked and must be 0 to 15. Kind 3 at 1060, 0, 1380, 250 with state
  // 0 and rank 7 begins "Stack Window=[1060,0,1380,250],0,7,".
  static const char* const Keys[] = {"Watch Window",   "Memory Window", "Register Window", "Stack Window",
                                     "Local Window",   "Back Trace Window", "Break Window", "Memo Window",
                                     "History Window", "Inspect Window", "I/O Window",     "Command Window",
                                     "Code Window",    "Code1 Window",  "Frame Window",    "Client Window"};
  char line[256];
  std::snprintf(line, sizeof line, "%s=[%d,%d,%d,%d],%d,%d,[%u,0,255],0,[-16,0,400,0,1,2,1,1,128],FixedSys",
                Keys[kind], left, top, right, bottom, state, rank, background);
  return line;
}

std::vector<std::string> FrameTest::StandardProject() const {
  std::vector<std::string> lines = {"%SYS"};
  // code, command and watch open; the others minimised
  for (int k = 0; k < 14; ++k) {
    // The open windows take ranks 13, 12 and 11. The minimised ones get k + 1, held at 10: kind 1
    // gets 2, kinds 10 and 13 both get 10. Kind 9 has state 0 and rank 0.
    if (k == 12)
      lines.push_back(LayoutLine(k, 0, 0, 400, 300, 0, 13));
    else if (k == 11)
      lines.push_back(LayoutLine(k, 0, 300, 400, 450, 0, 12));
    else if (k == 0)
      lines.push_back(LayoutLine(k, 400, 0, 600, 300, 0, 11));
    else if (k == 9)
      lines.push_back(LayoutLine(k, 0, 0, 200, 100, 0, 0));
    else
      lines.push_back(LayoutLine(k, 0, 0, 200, 100, 1, k + 1 > 10 ? 10 : k + 1));
  }
  lines.push_back(LayoutLine(14, 0, 0, 800, 600, 0, 0, 0));
  lines.push_back(LayoutLine(15, 0, 0, 780, 480, 0, 0, 0));
  lines.push_back("Tool Bar=5,406,407,-1,411,413,414,415,416");
  lines.push_back("Status Bar=1");
  lines.push_back("ReSize Status=[0,0]");
  lines.push_back("OptWin Status=[0,0,0,0,0,1,100]");
  for (const char* s : {"%BRK", "%OPT", "%DIR", "@Current", "%PRJ", "%END"}) lines.push_back(s);
  return lines;
}

int FrameTest::Start(const std::vector<std::string>& arguments) {
  std::vector<std::string> all = {std::string(KESTRAM_BINARY_DIR) + "/frontend/kestram"};
  all.insert(all.end(), arguments.begin(), arguments.end());
  int code = StartKestram(all, &app);
  HostInterface.startSetupProgram = RecordSetupRun;
  // Current is looked up at each call, so a test may change setupProgramPresent after Start.
  SetupProgramAvailable = [] { return Current && Current->setupProgramPresent; };
  // A code of 0 or more means the program is not running, so there is no frame to paint.
  if (code >= 0) return code;
  Frame()->FirstPaint();
  Settle();
  return code;
}

void FrameTest::Settle() {
  // Several passes, because handling one event can post another.
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

void FrameTest::Tick(int ticks) {
  for (int i = 0; i < ticks; ++i) RunHeartbeat();
}

void FrameTest::TickUntilStopped() {
  QElapsedTimer clock;
  clock.start();
  // Ticks at least once before looking at the state, so that a command just given can set the
  // target going. Running out of time is not reported; the caller has to check the result.
  do {
    QTest::qWait(2);
    Tick();
  } while (((TargetRunState & 1) || (CoreWaitState & 8)) && clock.elapsed() < 5000);
  Tick(2);
  Settle();
}

void FrameTest::TypeLine(const std::string& text) {
  std::string line = text + "\r";
  for (char c : line) {
    // There is one key slot, so each character is run before the next is stored. "G" with its
    // return takes two rounds, each waiting at most ten ticks while the status word is 0x4000.
    for (int i = 0; i < 10 && CoreStatusWord == 0x4000; ++i) Tick();
    KeySlots.character = static_cast<u8>(c);
    KeySlots.keyCode = 0;
    KeySlots.modifiers = 0;
    RunInterpreter();
  }
  Tick();
}

void FrameTest::Exit(int answer) {
  // Joins the back of the queue: answers left over from earlier are used first.
  answers.push_back(answer);
  Action(24310)->trigger();
  Settle();
}

bool FrameTest::FrameOpen() const { return app && app->Frame() && app->Frame()->isVisible(); }

KS_Frame* FrameTest::Frame() const { return app ? app->Frame() : nullptr; }

// Needs a started application, as app is not checked here.
QAction* FrameTest::Action(int id) const { return app->Action(id); }

bool FrameTest::Enabled(int id) const {
  // Brings the action's state up to date before it is read.
  app->UpdateEnablers();
  return Action(id)->isEnabled();
}

PaintRecorder::PaintRecorder(QWidget* widget) : widget_(widget) { widget->installEventFilter(this); }

// Touches the widget, which must therefore outlive the recorder.
PaintRecorder::~PaintRecorder() { widget_->removeEventFilter(this); }

bool PaintRecorder::eventFilter(QObject*, QEvent* event) {
  // Adds up the regions of successive paints. Returning false lets the widget handle the event as
  // usual.
  if (event->type() == QEvent::Paint) region += static_cast<QPaintEvent*>(event)->region();
  return false;
}

QImage OnScreen(QWidget* widget) {
  QWidget* top = widget->window();
  // grabWindow counts from the window's corner, so the widget's origin is mapped there first.
  const QPoint at = widget->mapTo(top, QPoint(0, 0));
  return top->screen()->grabWindow(top->winId(), at.x(), at.y(), widget->width(), widget->height()).toImage();
}

QImage FrameTest::SaveGrab(QWidget* widget, const std::string& name) const {
  QDir().mkpath(QString(KESTRAM_BINARY_DIR) + "/tests/artefacts");
  QImage image = widget->grab().toImage();
  image.save(QString(KESTRAM_BINARY_DIR) + "/tests/artefacts/" + QString::fromStdString(name) + ".png");
  return image;
}

bool FrameTest::HelpTopicExists(const QString& topic) {
  // "a.html#b" gives file "a.html" and anchor "b". Without a "#" the anchor is empty, and it is
  // enough that the file opens.
  const QString file = topic.section('#', 0, 0), anchor = topic.section('#', 1);
  QFile f(HelpDirectory() + file);
  if (!f.open(QIODevice::ReadOnly)) return false;
  return anchor.isEmpty() || QString::fromUtf8(f.readAll()).contains("name=\"" + anchor + "\"");
}
