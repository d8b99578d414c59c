// The main frame's life: project file and emulator at construction, the core
// at set-up, the children at the first paint, the exit at closing.
#include "frontend/app/ks_frame.h"
#include "frontend/app/app_main.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <unistd.h>

#include <climits>
#include <cstring>

#include "core/commands/execute_line.h"
#include "core/console/text_screen.h"
#include "core/host/work_directory.h"
#include "core/keys/key_reader.h"
#include "core/runtime/parse.h"
#include "core/run/break_commands.h"
#include "core/host/host_interface.h"
#include "core/runtime/core_messages.h"
#include "core/target/emulator_error.h"
#include "core/runtime/coroutine.h"
#include "core/runtime/front_end_protocol.h"
#include "core/runtime/startup_options.h"
#include "core/stack/decoding_cache.h"
#include "core/target/emulator_interface.h"
#include "frontend/app/command_table.h"
#include "frontend/app/core_bridge.h"
#include "frontend/app/front_end_options.h"
#include "frontend/app/mdi_app.h"
#include "frontend/app/mdi_client.h"
#include "frontend/app/menu_bar_keys.h"
#include "frontend/app/project.h"
#include "frontend/app/status_bar.h"
#include "frontend/app/version_info.h"
#include "frontend/host/help_viewer.h"
#include "frontend/host/message_box.h"
#include "frontend/host/qt_host_interface.h"
#include "frontend/host/qt_text.h"
#include "frontend/windows/kmdi_child.h"
#include "frontend/windows/tins_window.h"
#include "frontend/windows/window_kinds.h"
#include "frontend/windows/window_table.h"
#include "resources/string_table.h"

KS_Frame* MainFrame = nullptr;
u16 SetupAtExit = 0;
bool KS_Frame::HeartbeatTimerEnabled = true;

namespace {
constexpr int StartupResumeLimit = 1000;
constexpr int ExitResumeLimit = 10;
constexpr int InspectWindowLimit = 21;

QString CurrentDirectory() {
  char cwd[PATH_MAX];
  return getcwd(cwd, sizeof cwd) ? QString::fromLocal8Bit(cwd) : QString();
}

void CantOpenProject(QWidget* owner) {
  ShowMessageBox(owner, QString("Can't Open %1").arg(QString::fromStdString(ProjectFilePath())), "KESTRAM ERROR",
                 BoxButtons::Ok, BoxIcon::Stop);
  EndStartWithoutProjectFile(ProjectFilePath());
}

QString SkipLeadingBreak(const char* text) {
  if (*text == '\n') ++text;
  while (*text >= 1 && *text <= 32) ++text;
  return FromCp932(text);
}

// The help context of each help index of the core: the given ones, else
// the help set's topic of the built-in command with that index (4000 + n).
int HelpContextOf(int index) {
  static const int Contexts[128] = {2017, 2053, 2017, 2017, 2017, 2017, 2017, 2017, 2017, 2017, 2017, 2017, 1015};
  if (index < 0 || index >= 128) return 2017;
  return Contexts[index] ? Contexts[index] : 4000 + index;
}
}  // namespace

KS_Frame::KS_Frame(TMDIApp* app, const QString& title, TMDICltNEW* client) : app_(app), client_(client) {
  setWindowTitle(title);
  setObjectName("KS_Frame");
  setCentralWidget(client_);
  MdiClient = client_;
  setGeometry(0, 50, 1000, 700);
  Project.currentDirectory = CurrentDirectory().toStdString();

  // "%OPT" goes in front of the command line's options, then "%SYS"
  std::string path = ProjectFilePath();
  ProjectFile::Status status = Project.ReadSection(path, SectionOption);
  if (status == ProjectFile::Status::CantOpen) {
    CantOpenProject(this);
  } else {
    if (Project.optionTextRead && !PrependSharedOptionText(*Project.optionTextRead + " ")) {
      ShowMessageBox(this, FromCp932(SharedTextBuffer), "OPTION ERROR", BoxButtons::Ok, BoxIcon::Stop);
      QuitFlag = 1;
    }
    if (!QuitFlag) {
      if (Project.ReadSection(path, SectionSys) == ProjectFile::Status::CantOpen) CantOpenProject(this);
    }
    // the start-up step: the emulator opens whether or not "%SYS" ended well
    if (!QuitFlag) TakeVersionIntoBanner();
    if (!QuitFlag && OpenEmulator() != 0) QuitFlag = 1;
  }
  if (!QuitFlag) TakePlacement();

  GiveUnusedMenuBarKeysToChild(menuBar());
  connect(client_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* w) {
    if (auto* child = qobject_cast<KMDIChild*>(w)) ChildActivated(child);
  });
  statusBar_ = new TKSStatusBar(this);
  setStatusBar(statusBar_);
}

KS_Frame::~KS_Frame() {
  // the children go after this body: no activation may reach a frame half gone
  client_->disconnect(this);
  if (!destroyed_) EvDestroy();
  if (MainFrame == this) MainFrame = nullptr;
  ClearWindowTable();
}

void KS_Frame::TakePlacement() {
  const WindowLayoutRecord& r = LayoutRecord(LayoutFrame);
  int x = r.left, y = r.top, w = r.right - r.left, h = r.bottom - r.top;
  QRect screen = QApplication::primaryScreen() ? QApplication::primaryScreen()->geometry() : QRect(0, 0, 1024, 768);
  int W = screen.width(), H = screen.height();
  int m = 2 * style()->pixelMetric(QStyle::PM_TitleBarHeight);
  if (r.right < m || x > W - m) x = 0;
  if (r.top < 0 || y > H - m) y = 0;
  if (w > W) w = W;
  if (h > H) h = H;
  if (w <= 0 || h <= 0) {
    w = 1000;
    h = 700;
  }
  if (r.state == LayoutMaximised) {
    // the normal left and right were kept in the first two colour fields
    int left = static_cast<i32>(r.background), right = static_cast<i32>(r.text);
    if (right > left) {
      x = left;
      w = std::min(right - left, W);
    }
  }
  move(x, y);
  resize(w, h);
  if (r.state == LayoutMinimised)
    setWindowState(Qt::WindowMinimized);
  else if (r.state == LayoutMaximised)
    setWindowState(Qt::WindowMaximized);
}

// ---- the core's start ---------------------------------------------------------

void KS_Frame::SetupWindow() {
  if (!QuitFlag) {
    if (!StartInterpreter()) {
      ShowMessageBox(this, "WINDOWS ERROR Memory full", "KESTRAM ERROR", BoxButtons::Ok, BoxIcon::Stop);
      QuitFlag = 1;
    }
  }
  int resumes = 0;
  while (!QuitFlag) {
    if (++resumes > StartupResumeLimit || !EnterInterpreter()) {
      ShowMessageBox(this, "KESTRAMが起動できませんでした", "KESTRAM ERROR", BoxButtons::Ok, BoxIcon::Stop);
      QuitFlag = 1;
      break;
    }
    if (GuiRequest == RequestMessageBox || PendingMessageId) {
      QString text = GuiRequest == RequestMessageBox || !PendingMessageId ? SkipLeadingBreak(MessageText)
                     : PendingMessageId == PendingEmulatorText ? SkipLeadingBreak(EmulatorErrorText)
                                                              : SkipLeadingBreak(ResString(PendingMessageId));
      PendingMessageId = 0;
      bool quitting = (QuitFlag & 1) != 0;
      QuitFlag = 0;
      SetupAtExit = 0;
      int answer = ShowMessageBox(this, text + "\n" + ResText(803), "KESTRAM ERROR",
                                  quitting ? BoxButtons::Ok : BoxButtons::OkCancelDefaultCancel, BoxIcon::Stop);
      if (answer == HostAnswerOk) {
        QuitFlag = 1;
        SetupAtExit = 1;
        GuiRequest = 0;
        break;
      }
    }
    bool ended = GuiRequest == RequestExit || CoreWaitState == WaitFinished;
    GuiRequest = 0;
    if (QuitFlag) break;
    if (ended) {
      // the core finished (or ended the program) before it ever waited
      ShowMessageBox(this, "KESTRAMが起動できませんでした", "KESTRAM ERROR", BoxButtons::Ok, BoxIcon::Stop);
      QuitFlag = 1;
      break;
    }
    if (CoreWaitState == WaitForKey) break;
  }
  MainFrame = this;
}

// ---- the first paint ----------------------------------------------------------

void KS_Frame::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  QTimer::singleShot(0, this, [this] { FirstPaint(); });
}

void KS_Frame::FirstPaint() {
  if (!firstPaintDone_ && !QuitFlag) {
    firstPaintDone_ = true;
    ProjectSettings& s = Project.settings;
    app_->ApplyToolBarVisibility();
    CreateChildWindows();
    ChildWindowsCreated = 1;
    ConsoleWindowsReady = 1;
    heartbeat_ = new QTimer(this);
    heartbeat_->setInterval(55);
    connect(heartbeat_, &QTimer::timeout, this, [] { RunHeartbeat(); });
    if (HeartbeatTimerEnabled) heartbeat_->start();
    FitWindowsToClient();
    std::string path = ProjectFilePath();
    Project.breakListRead.reset();
    Project.ReadSection(path, SectionBreak);
    if (Project.breakListRead && !Project.breakListRead->empty())
      TransferBreakListText(Project.breakListRead->c_str());
    Project.currentDirectory = CurrentDirectory().toStdString();
    Project.workDirectory = Project.currentDirectory;  // an absent "%DIR" means the current one
    Project.ReadSection(path, SectionDirectory);
    SetWorkDirectory(Project.workDirectory.c_str());
    Project.ReadSection(path, SectionProject);
    if (s.savedDecimalRadix & 1) DisplayRadix = 10;
    app_->SetHintMode(s.savedPressHints ? 2 : 1);
    app_->ToggleHintMode();
    if (LoadFileGiven) {
      // the option text's blank behind the name is no part of the file's name
      for (size_t n = std::strlen(LoadFileName); n > 0 && LoadFileName[n - 1] == ' '; --n) LoadFileName[n - 1] = 0;
      app_->LoadProgramCommand(FromCp932(LoadFileName), false);
    }
    UpdateCommandEnablers();
  }
  if (QuitFlag & 1) QTimer::singleShot(0, this, [this] { close(); });
}

void KS_Frame::CreateChildWindows() {
  // Normalise: a kind never saved takes the Watch window's record (built-in
  // defaults when that was never saved either); ranks stay within 1-13.
  WindowLayoutRecord& watch = LayoutRecord(KindWatch);
  if (watch.zRank == 0) {
    watch = DefaultLayoutRecord(KindWatch);
    watch.zRank = 1;
  }
  for (int k = 1; k < WindowKindCount; ++k) {
    WindowLayoutRecord& r = LayoutRecord(k);
    if (r.zRank == 0 && k != KindInspect) r = watch;
  }
  for (int k = 0; k < WindowKindCount; ++k)
    if (LayoutRecord(k).zRank > TopZRank) LayoutRecord(k).zRank = TopZRank;

  // Order by rank: a kind meets a taken position and moves to the first
  // free one; each kind is placed once, in at most 14 positions. The ranks
  // stored stay as they were (a rank of 0 would read as never saved).
  int order[WindowKindCount + 1];
  bool placed[WindowKindCount] = {};
  for (int& o : order) o = -1;
  for (int rank = 1; rank <= TopZRank; ++rank) {
    for (int k = 0; k < WindowKindCount; ++k) {
      const WindowLayoutRecord& r = LayoutRecord(k);
      if (placed[k] || r.zRank != rank) continue;
      int p = rank;
      if (order[p] >= 0) {
        p = 1;
        while (p <= WindowKindCount && order[p] >= 0) ++p;
        if (p > WindowKindCount) continue;
      }
      order[p] = k;
      placed[k] = true;
    }
  }
  KMDIChild* last = nullptr;
  for (int p = 1; p <= WindowKindCount; ++p) {
    int k = order[p];
    if (k < 0 || k == KindInspect) continue;
    KMDIChild* w = CreateWindowOfKind(k, WindowTitleOf(k));
    if (!w) continue;
    WindowTable[k] = w;
    if (k == KindCommand) CommandWindow = w;
    if (k == KindCode) ActiveCodeWindow = w;
    client_->addSubWindow(w);
    w->AttachedToClient();
    const WindowLayoutRecord& r = w->Layout();
    if (r.state == LayoutMinimised)
      w->showMinimized();
    else if (r.state == LayoutMaximised)
      w->showMaximized();
    else
      w->show();
    last = w;
  }
  if (last) client_->setActiveSubWindow(last);
}

void KS_Frame::ChildActivated(KMDIChild* child) {
  child->Activated();
  // the current window's own popup stands between Run and Window
  QMenu* menu = child->ChildMenu();
  if (childMenuAction_) {
    menuBar()->removeAction(childMenuAction_);
    childMenuAction_ = nullptr;
  }
  if (menu) {
    QList<QAction*> actions = menuBar()->actions();
    QAction* before = ChildMenuPosition < actions.size() ? actions[ChildMenuPosition] : nullptr;
    childMenuAction_ = menuBar()->insertMenu(before, menu);
  }
  UpdateCommandEnablers();
}

// ---- size and placement ----------------------------------------------------------

void KS_Frame::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  if (ChildWindowsCreated) FitWindowsToClient();
}

void KS_Frame::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange && ChildWindowsCreated) FitWindowsToClient();
}

void KS_Frame::FitWindowsToClient() {
  WindowLayoutRecord& f = LayoutRecord(LayoutFrame);
  if (isMinimized()) {
    f.state = LayoutMinimised;
    return;
  }
  if (isMaximized()) {
    if (f.state != LayoutMaximised) {
      f.background = static_cast<u32>(f.left);
      f.text = static_cast<u32>(f.right);
      f.state = LayoutMaximised;
    }
  } else {
    f.state = LayoutNormal;
    QRect g(pos(), size());  // as move() and resize() take them back at the next start
    f.left = g.x();
    f.top = g.y();
    f.right = g.x() + g.width();
    f.bottom = g.y() + g.height();
  }
  client_->ArrangeIcons();
  CloseInspectWindow();
  int width = client_->ClientWidth(), height = client_->ClientHeight();
  WindowLayoutRecord& c = LayoutRecord(LayoutClient);
  int oldWidth = c.right, oldHeight = c.bottom;
  c.left = 0;
  c.top = 0;
  c.right = width;
  c.bottom = height;
  // a client size never stored (or stored as 0) gives nothing to scale by
  if (!Project.settings.resizeWindows || oldWidth <= 0 || oldHeight <= 0) return;
  if (oldWidth == width && oldHeight == height) return;
  long long fx = static_cast<long long>(width) * 10000 / oldWidth;
  long long fy = static_cast<long long>(height) * 10000 / oldHeight;
  for (int k = 0; k < WindowKindCount; ++k) {
    KMDIChild* w = WindowTable[k];
    if (!w || k == KindInspect) continue;
    WindowLayoutRecord& r = LayoutRecord(k);
    r.left = static_cast<i32>((r.left * fx + 5000) / 10000);
    r.right = static_cast<i32>((r.right * fx + 5000) / 10000);
    r.top = static_cast<i32>((r.top * fy + 5000) / 10000);
    r.bottom = static_cast<i32>((r.bottom * fy + 5000) / 10000);
    if (!w->isMinimized() && !w->isMaximized()) {
      r.state = LayoutRescaled;
      w->SaveWindowLayout();
    }
  }
}

// ---- services of the frame --------------------------------------------------------

void KS_Frame::RefreshDataWindows() { RefreshOtherDataWindows(nullptr); }

void KS_Frame::RefreshOtherDataWindows(const KMDIChild* changed) {
  if (!ChildWindowsCreated) return;
  // the windows that walk the stack share the frames' decodings
  const DecodingCacheScope decodings;
  // the History window re-reads the trace that the run sampled
  static const int Kinds[] = {KindWatch,     KindMemory, KindRegister, KindStack, KindLocal,
                              KindBackTrace, KindBreak,  KindHistory,  KindIo};
  for (int k : Kinds)
    if (KMDIChild* w = WindowTable[k]; w && w != changed && !w->isMinimized()) w->Refresh(1);
  RepaintInspectWindows();
}

void KS_Frame::OpenInspectWindow() {
  if (static_cast<int>(InspectWindowChain.size()) >= InspectWindowLimit) {
    HostBeep();
    return;
  }
  InspectOpening = 1;
  // the window adds the place of its value to the title
  KMDIChild* w = CreateWindowOfKind(KindInspect, ResText(1007));
  if (w) {
    InspectWindowChain.push_back(w);
    // where the window placed itself (below the line it inspects), not
    // where the client would find room for it
    const QRect planned = w->geometry();
    client_->addSubWindow(w);
    w->AttachedToClient();
    w->setGeometry(planned);
    w->show();
  }
  InspectOpening = 0;
}

void KS_Frame::ShowHelpContext(int index) { ShowHostHelp(static_cast<u32>(HelpContextOf(index))); }

void KS_Frame::ShowStatusText(const QString& text, int mode) { statusBar_->SetStatusText(text, mode); }

QString KS_Frame::StatusText() const { return statusBar_->StatusText(); }

void KS_Frame::UpdateCommandEnablers() {
  if (app_) app_->UpdateEnablers();
}

// ---- the end ------------------------------------------------------------------------

bool KS_Frame::CanClose() {
  if (!ChildWindowsCreated || QuitFlag) return true;
  CommandBreakCode = static_cast<i16>(0xFF);
  int answer = ShowMessageBox(this, ResText(1023), "Exit KESTRAM", BoxButtons::OkCancel, BoxIcon::Information);
  if (answer != HostAnswerOk) {
    CommandBreakCode = 0;
    return false;
  }
  for (KMDIChild* w : WindowTable)
    if (w && !w->CanClose()) {
      CommandBreakCode = 0;
      return false;
    }
  if (LayoutRecord(LayoutFrame).state == LayoutNormal) {
    QRect g(pos(), size());  // as move() and resize() take them back at the next start
    WindowLayoutRecord& f = LayoutRecord(LayoutFrame);
    f.left = g.x();
    f.top = g.y();
    f.right = g.x() + g.width();
    f.bottom = g.y() + g.height();
  }
  app_->SaveProjectAtExit();
  CloseEmulator();
  return true;
}

void KS_Frame::closeEvent(QCloseEvent* event) {
  if (destroyed_) {
    event->accept();
    return;
  }
  if (!CanClose()) {
    event->ignore();
    return;
  }
  EvDestroy();
  event->accept();
}

void KS_Frame::EvDestroy() {
  destroyed_ = true;
  CloseHelpViewer();
  if (heartbeat_) heartbeat_->stop();
  if (InterpreterExists()) {
    // the core writes its state file and ends with request 100
    PendingMessageId = 0;
    bool ended = false;
    for (int i = 0; i < ExitResumeLimit && !ended; ++i) {
      KeySlots.character = 0;
      KeySlots.keyCode = 0xFFFF;
      GuiRequest = 0;
      if (!EnterInterpreter()) break;
      ended = GuiRequest == RequestExit;
      // a state file that could not be written is told before the program ends
      if (GuiRequest == RequestMessageBox)
        ShowMessageBox(this, SkipLeadingBreak(MessageText), "KESTRAM ERROR", BoxButtons::Ok, BoxIcon::Stop);
      GuiRequest = 0;
    }
    if (!ended && !QuitFlag)
      ShowMessageBox(this, "KSTDRUVO.DATを書き込めませんでした", "KESTRAM ERROR", BoxButtons::Ok, BoxIcon::Stop);
    StopInterpreter();
  }
  if (EmulatorConnected()) CloseEmulator();
  if (SetupAtExit) app_->LaunchSetupAtExit();
}
