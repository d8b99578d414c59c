// The application object: it assembles the frame with its client, menus,
// tool bars and status bar, and answers the main menu's commands that do
// not depend on the current window.
#pragma once
#include <QHash>
#include <QObject>
#include <QString>
#include <vector>

class QAction;
struct CommandEntry;
class QFontDialog;
class QMenu;
class QToolBar;
class KS_Frame;
class TMDICltNEW;

class TMDIApp : public QObject {
  Q_OBJECT

 public:
  TMDIApp();
  ~TMDIApp() override;

  // Builds the client and the frame (which reads the project file and opens
  // the emulator), the menus, the tool bars and the status bar.
  void InitMainWindow();
  KS_Frame* Frame() const { return frame_; }
  TMDICltNEW* Client() const { return client_; }

  // The command's action (shared by menu and tool bars), or null.
  QAction* Action(int id) const { return actions_.value(id); }
  // Runs a command as its menu item does.
  void Command(int id);
  // Greys and checks the actions as the program's state says.
  void UpdateEnablers();
  // A popup of the menu table (the console windows' own menus) on the
  // commands' actions.
  QMenu* BuildPopup(int p, QWidget* parent);
  // The menu bar's popup p (the Run popup for the code windows).
  QMenu* MenuBarPopup(int p) const;

  QToolBar* ToolBar(int n) const { return toolBars_[n]; }
  // Tool bar n's position flag: 0 at the top, 1 at the left.
  int ToolBarPosition(int n) const { return positions_[n]; }
  void ToggleToolBarPosition(int n);
  // Rebuilds tool bar 1 from the project's button list.
  void RebuildToolBar1();
  // Shows or hides the tool bars as the project's tool-bar bits say.
  void ApplyToolBarVisibility();
  int HintMode() const { return hintMode_; }
  void SetHintMode(int mode) { hintMode_ = mode; }
  void ToggleHintMode();

  // The loader of the Load and Reload commands: "L " or "LP " and the file
  // through the core's bridge, a failure in a box, then the windows refreshed.
  void LoadProgramCommand(const QString& fileName, bool reload);
  // Rewrites the project file's sections at exit.
  void SaveProjectAtExit();
  // Re-reads a layout section and re-applies it to the windows.
  void ReadLayoutSection(int n);
  // Writes the current layout as user layout n (1-3).
  void WriteUserLayout(int n);
  // Starts the set-up program after the frame has gone.
  void LaunchSetupAtExit();

  // The file the Load dialog chose; tests and scripts can set a chooser.
  static QString (*ChooseLoadFile)(QWidget* owner, const QString& filter, const QString& directory);
  // Runs the Font dialog (tests look at it instead).
  static int (*RunFontDialog)(QFontDialog& dialog);

 private:
  void BuildMenus();
  void FillPopup(QMenu* menu, int p);
  QToolBar* BuildToolBar(int n);
  void PlaceToolBar(int n);
  void LoadCommand();
  void ReloadCommand();
  void FontCommand();
  void EnvironmentSetupCommand();
  void AboutCommand();
  // Shows "Can't Write %s" for a failed rewrite.
  void WriteSectionOrSay(int n);

  KS_Frame* frame_ = nullptr;
  TMDICltNEW* client_ = nullptr;
  QHash<int, QAction*> actions_;
  // Each action with its command entry and the enabled state the enablers
  // last gave it (-1: none yet), so that only a change reaches the action.
  struct EnablerSlot {
    const CommandEntry* command;
    QAction* action;
    signed char enabled = -1;
  };
  std::vector<EnablerSlot> enablerSlots_;
  // The code view mode whose names the switch commands last took (-1: none).
  int switchNamesMode_ = -1;
  QToolBar* toolBars_[2] = {nullptr, nullptr};
  int positions_[2] = {0, 0};
  int hintMode_ = 2;
};
