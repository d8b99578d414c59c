// The main frame: the MDI frame with menus, tool bars and status bar. It
// reads the project file, starts the core, creates the child windows on its
// first paint in their saved order, keeps their layouts when it is resized,
// confirms the exit, saves the project file and lets the core finish.
#pragma once
#include <QHash>
#include <QMainWindow>
#include <QPointer>

#include "core/runtime/core_types.h"

class QAction;
class QLabel;
class QMenu;
class QTimer;
class QToolBar;
class TMDIApp;
class TMDICltNEW;
class TKSStatusBar;
class KMDIChild;

class KS_Frame : public QMainWindow {
  Q_OBJECT

 public:
  // Reads the project file's "%OPT" and "%SYS" sections and opens the
  // emulator (a failure sets QuitFlag), then takes the saved placement.
  KS_Frame(TMDIApp* app, const QString& title, TMDICltNEW* client);
  ~KS_Frame() override;

  TMDICltNEW* Client() const { return client_; }
  TMDIApp* App() const { return app_; }

  // Starts the core and resumes it until it waits for a key.
  void SetupWindow();
  // The first paint: the child windows, the heartbeat and the sections read
  // after them. Runs once; later calls only close a quitting frame.
  void FirstPaint();
  // Records the frame's placement and rescales the children to the client.
  void FitWindowsToClient();
  void RefreshDataWindows();
  // After a data window changed the target (memory, a register): the other
  // data windows and the Inspect windows show the new state.
  void RefreshOtherDataWindows(const KMDIChild* changed);
  void OpenInspectWindow();
  void ShowHelpContext(int index);
  // Greys the commands that cannot run now and sets their check marks.
  void UpdateCommandEnablers();
  // The status bar's message area: text and colour mode (0 the legend,
  // 1 a message, 2 a message of the core's own text).
  void ShowStatusText(const QString& text, int mode = 1);
  QString StatusText() const;
  TKSStatusBar* StatusBar() const { return statusBar_; }

  // The frame's heartbeat timer (started by the first paint).
  QTimer* HeartbeatTimer() const { return heartbeat_; }
  static bool HeartbeatTimerEnabled;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  // Asks whether the program may end; on OK saves and closes the emulator.
  bool CanClose();
  // The core's end and the set-up program (the frame is going away).
  void EvDestroy();
  void CreateChildWindows();
  void ChildActivated(KMDIChild* child);
  void TakePlacement();

  TMDIApp* app_;
  TMDICltNEW* client_;
  QTimer* heartbeat_ = nullptr;
  TKSStatusBar* statusBar_ = nullptr;
  QMenu* childMenu_ = nullptr;
  QPointer<QAction> childMenuAction_;  // gone with a window that closed
  bool destroyed_ = false;
  bool firstPaintDone_ = false;
};

// The frame once its set-up step has started the core; dialogs centre on it.
extern KS_Frame* MainFrame;
// Set by the Environment set-up command and by a start-up error the user
// confirmed: the set-up program runs when the frame goes away.
extern u16 SetupAtExit;
