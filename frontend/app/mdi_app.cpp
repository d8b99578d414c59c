// The application object: assembling the frame, and the main menu's own
// commands.
#include "frontend/app/mdi_app.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFontDialog>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QStatusBar>
#include <QToolBar>
#include <unistd.h>

#include <climits>

#include "core/runtime/code_view_state.h"
#include "core/runtime/parse.h"
#include "core/host/host_interface.h"
#include "core/host/work_directory.h"
#include "core/run/break_commands.h"
#include "core/run/break_table.h"
#include "core/program/load_driver.h"
#include "core/console/banner.h"
#include "core/console/text_screen.h"
#include "core/runtime/core_messages.h"
#include "core/runtime/core_status.h"
#include "core/session/exec_gui_request.h"
#include "core/runtime/front_end_protocol.h"
#include "core/runtime/progress_state.h"
#include "core/runtime/startup_options.h"
#include "core/stack/frame_walker.h"
#include "core/target/register_window_lines.h"
#include "frontend/app/app_icon.h"
#include "frontend/app/command_table.h"
#include "frontend/app/core_bridge.h"
#include "core/plugin/plugin_host.h"
#include "core/plugin/plugin_interface.h"
#include "frontend/app/ks_frame.h"
#include "frontend/app/mdi_client.h"
#include "frontend/app/project.h"
#include "frontend/app/status_bar.h"
#include "frontend/dialogs/about_dialog.h"
#include "frontend/dialogs/file_load_dialog.h"
#include "frontend/dialogs/fixed_pitch_fonts.h"
#include "frontend/dialogs/progress_dialog.h"
#include "frontend/host/message_box.h"
#include "frontend/host/qt_host_interface.h"
#include "frontend/host/qt_text.h"
#include "frontend/windows/tio_window.h"
#include "frontend/windows/kmdi_child.h"
#include "frontend/windows/tbtrace_window.h"
#include "frontend/windows/tcode_window.h"
#include "frontend/windows/window_table.h"
#include "resources/string_table.h"

namespace {
// The filter argument is dropped here, so the string LoadCommand builds reaches only a chooser set
// in place of this one.
QString DefaultChooseLoadFile(QWidget* owner, const QString&, const QString& directory) {
  return ChooseProgramFile(owner, directory);
}

// "text (*.A;*.B)|*.A;*.B" as a Qt file-dialog filter, either letter case.
QString QtFilterOf(const QString& filter) {
  // Worked through: "text (*.A;*.B)|*.A;*.B" gives the label "text (*.A;*.B)" and the patterns
  // "*.A" and "*.B". The label is cut at its first bracket, each pattern is followed by its
  // lower-case form, and the result is "text (*.A *.a *.B *.b)".
  QString label = filter.section('|', 0, 0);
  QStringList patterns = filter.section('|', 1, 1).split(';', Qt::SkipEmptyParts);
  QStringList both;
  for (const QString& p : patterns) both << p << p.toLower();
  return label.section('(', 0, 0).trimmed() + " (" + both.join(' ') + ")";
}

// Converts a core message for a message box without its leading line break, control characters and
// blanks. The lower bound of 1 stops the loop at the terminating zero, so an all-blank text gives
// an empty string. Bytes from 0x80 up fail the range test whether char is signed or not, so a
// leading Japanese character is kept.
QString SkipLeadingBreak(const char* text) {
  if (*text == '\n') ++text;
  while (*text >= 1 && *text <= 32) ++text;
  return FromCp932(text);
}

// Gives the window kind a "show window" command stands for, or -1 for every other command, which
// Command takes as the sign to go on looking.
int WindowKindOfCommand(int id) {
  switch (id) {
    case CmShowCode:
      return KindCode;
    case CmShowCode1:
      return KindCode1;
    case CmShowCommand:
      return KindCommand;
    case CmShowIo:
      return KindIo;
    default:
      // The subtraction needs the ids from CmShowWatch to CmShowHistory to run in the same order
      // as the window kinds from 0: CmShowWatch gives 0, the next id 1. A kind added to one
      // numbering must be added to the other.
      return id >= CmShowWatch && id <= CmShowHistory ? id - CmShowWatch : -1;
  }
}
}  // namespace

// These two are plain function pointers, so a replacement must be a free function or a lambda
// without captures.
QString (*TMDIApp::ChooseLoadFile)(QWidget*, const QString&, const QString&) = DefaultChooseLoadFile;
int (*TMDIApp::RunFontDialog)(QFontDialog& dialog) = [](QFontDialog& dialog) { return dialog.exec(); };

TMDIApp::TMDIApp() = default;

// The actions and tool bars are children of the frame and go with it, so actions_, enablerSlots_
// and toolBars_ must not be used after this.
TMDIApp::~TMDIApp() { delete frame_; }

// The order of the steps matters. The frame's constructor reads the project file, so
// Project.settings counts only after it; BuildMenus creates the actions that BuildToolBar looks
// up; and positions_ must be set before PlaceToolBar reads it.
void TMDIApp::InitMainWindow() {
  QApplication::setWindowIcon(KestramIcon());
  client_ = new TMDICltNEW;
  client_->setObjectName("TMDICltNEW");
  frame_ = new KS_Frame(this, "KESTRAM", client_);
  BuildMenus();
  // Mode 2 agrees with the tool tips BuildMenus has just put on the actions.
  hintMode_ = 2;
  const ProjectSettings& s = Project.settings;
  positions_[0] = (s.toolBarBits & ToolBar1Left) ? 1 : 0;
  positions_[1] = (s.toolBarBits & ToolBar2Left) ? 1 : 0;
  for (int n = 0; n < 2; ++n) {
    toolBars_[n] = BuildToolBar(n);
    PlaceToolBar(n);
  }
  frame_->statusBar()->setVisible(s.statusBarShown != 0);
  // From here on the running program works on these globals, not on the settings;
  // SaveProjectAtExit copies them back.
  RegisterViewFlags = s.registerViewFlags;
  StackViewFlags = s.stackViewFlags;
  BacktraceViewFlags = s.backtraceViewFlags;
  IoWindowState = s.ioWindowState;
  IoSplitterPos = s.ioSplitterPos;
}

// ---- menus and tool bars -----------------------------------------------------------

void TMDIApp::BuildMenus() {
  // This pass covers all popups, not just the first MenuPopupCount that go on the menu bar,
  // because FillPopup and BuildPopup expect an action for every item. Ids of 0 or less are
  // separators and nested popups. A command found in several popups gets one action, so its state
  // is the same everywhere.
  for (int p = 0; p < MenuPopupTotal; ++p)
    for (int i = 0; i < MenuPopups[p].count; ++i) {
      int id = MenuPopups[p].items[i];
      if (id <= 0 || actions_.contains(id)) continue;
      const CommandEntry* c = FindCommand(id);
      auto* action = new QAction(QString::fromUtf8(c->menuText), frame_);
      actions_.insert(id, action);
    }
  // the tool-bar buttons that have no menu item
  for (int id : ToolBar2Buttons)
    if (id > 0 && !actions_.contains(id)) actions_.insert(id, new QAction(QString::fromUtf8(FindCommand(id)->menuText), frame_));
  // An id without a command entry gets no action here, and the tool bar code then passes over it
  // because its lookup gives null.
  for (int id : ToolBar1Choices)
    if (id > 0 && !actions_.contains(id) && FindCommand(id))
      actions_.insert(id, new QAction(QString::fromUtf8(FindCommand(id)->menuText), frame_));
  for (auto it = actions_.begin(); it != actions_.end(); ++it) {
    int id = it.key();
    QAction* action = it.value();
    action->setObjectName(QString("cm%1").arg(id));
    // The text-only tool bar buttons show the icon text, so the button's wording can differ from
    // the menu's.
    action->setIconText(CommandButtonText(id));
    action->setStatusTip(CommandHint(id));
    action->setToolTip(CommandToolTip(id));
    // Only commands with a check rule are checkable; for the others UpdateEnablers leaves the mark
    // alone.
    action->setCheckable(FindCommand(id)->check != CheckMark::None);
    connect(action, &QAction::triggered, this, [this, id] { Command(id); });
  }
  // The slots hold bare pointers to the actions, so this list must be rebuilt whenever actions_
  // changes.
  enablerSlots_.clear();
  for (auto it = actions_.begin(); it != actions_.end(); ++it) enablerSlots_.push_back({FindCommand(it.key()), it.value()});
  QMenuBar* bar = frame_->menuBar();
  for (int p = 0; p < MenuPopupCount; ++p) {
    QMenu* menu = bar->addMenu(QString::fromUtf8(MenuPopups[p].title));
    menu->setObjectName(QString("popup%1").arg(p));
    FillPopup(menu, p);
  }
}

// Fills a menu from entry p of the popup table: 0 is a separator, a positive id a command, and a
// negative number a nested popup, so -7 opens entry 7 as a submenu by calling this method again.
// Entry 0 can't be nested, as its number already means a separator. The actions must exist, so
// BuildMenus creates them all first.
void TMDIApp::FillPopup(QMenu* menu, int p) {
  for (int i = 0; i < MenuPopups[p].count; ++i) {
    int id = MenuPopups[p].items[i];
    if (id == 0)
      menu->addSeparator();
    else if (id < 0)
      FillPopup(menu->addMenu(QString::fromUtf8(MenuPopups[-id].title)), -id);
    else
      menu->addAction(actions_.value(id));
  }
  // Nested menus connect too, so the greying and check marks are brought up to date each time a
  // menu or submenu is about to open.
  connect(menu, &QMenu::aboutToShow, this, [this] { UpdateEnablers(); });
}

// The new menu belongs to parent, while its actions are the frame's shared ones: deleting the menu
// leaves them in place.
QMenu* TMDIApp::BuildPopup(int p, QWidget* parent) {
  auto* menu = new QMenu(QString::fromUtf8(MenuPopups[p].title), parent);
  menu->setObjectName(QString("popup%1").arg(p));
  FillPopup(menu, p);
  return menu;
}

// Finds the menu by the object name BuildMenus gave it; a p that is not on the bar gives null.
// Submenus have no such name and are not found.
QMenu* TMDIApp::MenuBarPopup(int p) const { return frame_->menuBar()->findChild<QMenu*>(QString("popup%1").arg(p)); }

// Creates and fills the bar but doesn't put it in the frame, which is PlaceToolBar's part. Bar 0
// follows the project's button list, bar 1 a fixed table.
QToolBar* TMDIApp::BuildToolBar(int n) {
  auto* bar = new QToolBar(n == 0 ? "ツールバー" : "ウインドウバー", frame_);
  bar->setObjectName(n == 0 ? "ToolBar1" : "ToolBar2");
  bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  // As the user can't drag the bar, positions_ stays the true record of where it is.
  bar->setMovable(false);
  QFont font = bar->font();
  font.setPointSize(10);
  bar->setFont(font);
  if (n == 0) {
    const i32* list = Project.settings.toolBarButtons;
    // The list ends at its end mark or, when full, at its size. An id without an action is
    // skipped.
    for (int i = 0; i < ToolBarButtonListSize && list[i] != ToolBarListEnd; ++i) {
      if (list[i] == ToolBarSeparator)
        bar->addSeparator();
      else if (QAction* a = actions_.value(list[i]))
        bar->addAction(a);
    }
  } else {
    for (int id : ToolBar2Buttons) {
      if (id == 0)
        bar->addSeparator();
      else
        bar->addAction(actions_.value(id));
    }
  }
  return bar;
}

void TMDIApp::PlaceToolBar(int n) {
  frame_->addToolBar(positions_[n] ? Qt::LeftToolBarArea : Qt::TopToolBarArea, toolBars_[n]);
}

void TMDIApp::RebuildToolBar1() {
  // Clearing only detaches the command actions, which the frame owns, so they can be added again
  // below.
  bool visible = toolBars_[0]->isVisible();
  toolBars_[0]->clear();
  const i32* list = Project.settings.toolBarButtons;
  for (int i = 0; i < ToolBarButtonListSize && list[i] != ToolBarListEnd; ++i) {
    if (list[i] == ToolBarSeparator)
      toolBars_[0]->addSeparator();
    else if (QAction* a = actions_.value(list[i]))
      toolBars_[0]->addAction(a);
  }
  toolBars_[0]->setVisible(visible);
}

// Both bars are taken out and put back in order, not just the one that moves. Otherwise a bar
// returning to the area of the other would land behind it, and bar 2 could come before bar 1.
void TMDIApp::ToggleToolBarPosition(int n) {
  // Removing a bar from the frame hides it, so the visibility of both is noted first and set again
  // afterwards.
  bool visible[2] = {toolBars_[0]->isVisible(), toolBars_[1]->isVisible()};
  positions_[n] ^= 1;
  for (int i = 0; i < 2; ++i) {
    frame_->removeToolBar(toolBars_[i]);
    PlaceToolBar(i);
    toolBars_[i]->setVisible(visible[i]);
  }
}

void TMDIApp::ApplyToolBarVisibility() {
  u8 bits = Project.settings.toolBarBits;
  toolBars_[0]->setVisible((bits & ToolBar1Shown) != 0);
  toolBars_[1]->setVisible((bits & ToolBar2Shown) != 0);
}

void TMDIApp::ToggleHintMode() {
  hintMode_ = hintMode_ == 2 ? 1 : 2;
  // 2: the hint shows as the pointer enters a button; 1: only on the press
  for (auto it = actions_.begin(); it != actions_.end(); ++it)
    it.value()->setToolTip(hintMode_ == 2 ? CommandToolTip(it.key()) : QString());
  // A hint left over from the old mode is cleared from the status bar.
  frame_->StatusBar()->SetHintText(QString());
}

// ---- enablers -------------------------------------------------------------------------

void TMDIApp::UpdateEnablers() {
  // This is null when no window of the current kind is open; child commands are then greyed and
  // unchecked.
  KMDIChild* current = WindowOfKind(CurrentWindowKind);
  // the code windows' switch names the view it goes to
  if ((CurrentWindowKind == KindCode || CurrentWindowKind == KindCode1) && switchNamesMode_ != (CodeViewMode == 2)) {
    // The member starts at -1, which equals neither 0 nor 1, so the first pass with a code window
    // current sets both texts. After that they are touched only when the view mode changes.
    switchNamesMode_ = CodeViewMode == 2;
    if (QAction* a = actions_.value(CmSourceSwitch)) a->setText(ResText(CodeViewMode == 2 ? 1001 : 1002));
    if (QAction* a = actions_.value(CmLineNumber)) a->setText(ResText(CodeViewMode == 2 ? 1003 : 1004));
  }
  for (EnablerSlot& slot : enablerSlots_) {
    const CommandEntry* c = slot.command;
    bool enabled;
    if (c->enabler == Enabler::ChildCommand) {
      // Command makes the same test before it runs a child command, so what is greyed here is also
      // refused there.
      enabled = current && current->CommandState(c->id) > 0;
    } else {
      enabled = CommandAllowed(c->enabler);
      // The gate is set after CommandAllowed has answered, and whatever the answer was.
      if (c->enabler == Enabler::ForceBreak) ForceBreakGate = 1;
    }
    if ((c->id == CmColour || c->id == CmToolBarSetup || c->id == CmOptions || c->id == CmCpuEnvironment) &&
        !ExternalCommand(c->id))
      enabled = false;  // the dialog is not part of this program yet
    // A new slot holds -1, which matches neither false nor true, so the first pass sets every
    // action.
    if (slot.enabled != enabled) {
      slot.enabled = enabled;
      slot.action->setEnabled(enabled);
    }
    // Stays -1 for a command without a check mark; 0 and 1 are the states to show.
    int checked = -1;
    switch (c->check) {
      case CheckMark::HintOnEnter:
        checked = hintMode_ == 2;
        break;
      case CheckMark::ResizeWindows:
        checked = Project.settings.resizeWindows != 0;
        break;
      case CheckMark::StatusBarShown:
        // isVisibleTo asks whether the bar would show along with the frame, so the answer holds
        // while the frame itself is hidden; isVisible would then say no.
        checked = frame_->statusBar()->isVisibleTo(frame_);
        break;
      case CheckMark::ToolBar1Shown:
        checked = toolBars_[0]->isVisibleTo(frame_);
        break;
      case CheckMark::ToolBar2Shown:
        checked = toolBars_[1]->isVisibleTo(frame_);
        break;
      case CheckMark::ChildCheck:
        checked = current && current->CommandChecked(c->id);
        break;
      case CheckMark::None:
        break;
    }
    // a checkable action's own trigger turns its mark: the action is asked
    if (checked >= 0 && slot.action->isChecked() != (checked != 0)) slot.action->setChecked(checked != 0);
  }
}

// ---- commands -----------------------------------------------------------------------------

void TMDIApp::Command(int id) {
  // There is no frame until InitMainWindow has made it.
  if (!frame_) return;
  // Commands are tried in a fixed order: child commands, outside handlers, run commands, window
  // commands, then the switch. A child command ends here even when the current window refuses it
  // or there is none.
  if (const CommandEntry* c = FindCommand(id); c && c->enabler == Enabler::ChildCommand) {
    if (KMDIChild* w = WindowOfKind(CurrentWindowKind); w && w->CommandState(id) > 0) w->RunCommand(id);
    return;
  }
  // An outside handler comes before the built-in handling below, so registering one for an id
  // replaces that handling.
  if (auto f = ExternalCommand(id)) {
    f();
    return;
  }
  // The run commands are not carried out here but posted as internal command numbers; CmStep, for
  // example, posts 1.
  static const struct {
    int id;
    u16 internal;
  } RunKeys[] = {{CmGo, 3}, {CmCome, 5}, {CmTrace, 2}, {CmStep, 1}, {CmReturn, 6}, {CmBreakPoint, 7}, {CmForceBreak, 4}};
  for (const auto& k : RunKeys)
    if (k.id == id) {
      PostInternalCommand(k.internal);
      return;
    }
  if (int kind = WindowKindOfCommand(id); kind >= 0) {
    ActivateWindowKind(kind);
    // Only the first code window's command clears the selection state, and only if a code window
    // is active after the activation.
    if (kind == KindCode && ActiveCodeWindow) ActiveCodeWindow->ClearSelectionState();
    return;
  }
  switch (id) {
    case CmLoad:
      LoadCommand();
      break;
    case CmReload:
      ReloadCommand();
      break;
    case CmExit:
      frame_->close();
      break;
    case CmHint:
      ToggleHintMode();
      break;
    case CmUserLayout1:
    case CmUserLayout2:
    case CmUserLayout3:
      // The three layout ids must be consecutive: the second one gives section 2. The saving
      // commands below count the same way.
      ReadLayoutSection(id - CmUserLayout1 + 1);
      break;
    case CmSaveUserLayout1:
    case CmSaveUserLayout2:
    case CmSaveUserLayout3:
      WriteUserLayout(id - CmSaveUserLayout1 + 1);
      break;
    case CmFont:
      FontCommand();
      break;
    case CmResizeWindows:
      Project.settings.resizeWindows ^= 1;
      // The flags of all layout records are cleared whether the option was just turned on or off.
      for (int k = 0; k < WindowKindCount; ++k) LayoutRecord(k).flag = 0;
      break;
    case CmEnvironmentSetup:
      EnvironmentSetupCommand();
      break;
    case CmHelpContents:
      ShowHostHelp(1002);
      break;
    case CmHelpSearch:
      ShowHostHelp(0);
      break;
    case CmAbout:
      AboutCommand();
      break;
    case CmToolBar1Position:
      ToggleToolBarPosition(0);
      break;
    case CmToolBar2Position:
      ToggleToolBarPosition(1);
      break;
    case CmCascade:
      client_->Cascade();
      break;
    case CmTile:
      client_->Tile();
      break;
    case CmArrangeIcons:
      client_->ArrangeIcons();
      break;
    case CmStatusBar:
      frame_->statusBar()->setVisible(!frame_->statusBar()->isVisibleTo(frame_));
      break;
    case CmToolBar1:
    case CmToolBar2:
      // The index needs CmToolBar2 to follow directly after CmToolBar1.
      toolBars_[id - CmToolBar1]->setVisible(!toolBars_[id - CmToolBar1]->isVisibleTo(frame_));
      break;
    default:
      break;
  }
  // Only the commands of the switch get here. A checkable action has already turned its own mark
  // when triggered, and this sets it to the real state.
  UpdateEnablers();
}

void TMDIApp::LoadCommand() {
  if (ProgressState == 2) return;
  // The Inspect window is closed before the dialog opens, so it stays closed even if the user then
  // cancels.
  CloseInspectWindow();
  QString filter = QtFilterOf(ResText(ObjectKind == 5 ? 901 : 900));
  QString directory = WorkDirectory[0] ? QString::fromLocal8Bit(WorkDirectory) : QString();
  // Any change the chooser makes to the current directory is undone, on a cancel too, because
  // LaunchSetupAtExit builds the project file's path from that directory.
  QString saved = QDir::currentPath();
  QString file = ChooseLoadFile(frame_, filter, directory);
  QDir::setCurrent(saved);
  if (file.isEmpty()) return;
  LoadProgramCommand(file, false);
  // the task-debugging plug-in hears of a load from the menu by itself
  NotifyTaskDebugger(QelNoticeBeforeLoad);
}

void TMDIApp::ReloadCommand() {
  if (ProgressState == 2) return;
  CloseInspectWindow();
  // The name is converted from code page 932 here and converted back when the command line is
  // built.
  LoadProgramCommand(FromCp932(LoadFileName), true);
}

// Sends the load line to the core, then judges the outcome from CoreStatusWord and LoadResult. At
// most one box reports a cancel or an error, and the windows are refreshed in every case, since
// even a failed load may have changed what they show.
void TMDIApp::LoadProgramCommand(const QString& fileName, bool reload) {
  std::string text = (reload ? "LP " : "L ") + ToCp932(fileName);
  // Noted before the request, because afterwards an empty table alone can't tell whether there
  // were break points to lose.
  const bool hadBreakPoints = BreakCount > 0;
  // Override cursors stack up, so each set needs its restore. Around a message box the wait cursor
  // is taken off and put back, which leaves exactly one for the restore at the end.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  ExecGuiRequest(text.c_str(), ServiceLoadProgram);
  if (TakeProgressDialogCancelled()) {
    // a cancelled load leaves no symbols: the box says so
    CoreStatusWord = 0;  // no load error besides
    QApplication::restoreOverrideCursor();
    ShowMessageBox(frame_, ResText(742), ResText(1406), BoxButtons::Ok, BoxIcon::Information);
    QApplication::setOverrideCursor(Qt::WaitCursor);
  } else if (hadBreakPoints && BreakCount == 0 && LoadResult == 0 && CoreStatusWord == 0) {
    // the load took the break points away (a reload too, of a program
    // rebuilt since its symbols were read); BL sets them again
    SetCoreStatus(20, StatusString);
  }
  // Read only now, as the branches above may have cleared or set the status; after a cancel it is
  // 0 and no second box appears.
  u16 w = CoreStatusWord;
  // a text status after a good load ("Sysc ON...") is news for the status
  // bar, not a load error
  const bool news = (w & 0x4000) && LoadResult == 0;
  // With bit 0x8000 set no box appears. Otherwise bit 0x4000 means the text is in MessageText, and
  // without it the low 12 bits are a string number: 0x0123 shows string 0x123. A status of 0x4000
  // with LoadResult 0 is news and stays in CoreStatusWord; with another LoadResult it is shown as
  // an error.
  if (w && !(w & 0x8000) && !news) {
    QString message = (w & 0x4000) ? SkipLeadingBreak(MessageText) : SkipLeadingBreak(ResString(w & 0x0FFF));
    // The message is already copied, so the status can be cleared; the box is its report.
    CoreStatusWord = 0;
    QApplication::restoreOverrideCursor();
    ShowMessageBox(frame_, message, ResText(1018), BoxButtons::Ok, BoxIcon::Exclamation);
    QApplication::setOverrideCursor(Qt::WaitCursor);
  }
  // The code windows' modes are reset before the windows are drawn again, so that they don't
  // repaint in the old ones.
  ResetCodeWindowModes();
  frame_->RefreshDataWindows();
  if (KMDIChild* w = WindowOfKind(KindBreak)) w->Refresh(1);
  PostInternalCommand(0x8009);
  for (int k : {KindCode, KindCode1})
    if (KMDIChild* w = WindowOfKind(k)) w->RepaintWindow();
  QApplication::restoreOverrideCursor();
  UpdateEnablers();
}

void TMDIApp::FontCommand() {
  // The window is taken before the dialog opens, and the chosen font goes to that one.
  KMDIChild* w = WindowOfKind(CurrentWindowKind);
  if (!w) return;
  // fixed-pitch faces only, by their advances: the layouts' own face
  // (IPAGothic for "FixedSys") is not fixed-pitch to fontconfig, and a list
  // without it would preselect some other face and style
  QFontDialog dialog(w->WindowFont(), frame_);
  dialog.setWindowTitle(JapaneseMessages ? "ﾌｫﾝﾄの指定" : "Font");
  dialog.setCurrentFont(w->WindowFont());
  OfferGridFacesOnly(dialog);
  if (RunFontDialog(dialog) == QDialog::Accepted) w->SetWindowFont(dialog.selectedFont());
}

void TMDIApp::EnvironmentSetupCommand() {
  // without the set-up program there is nothing to end the program for
  if (!SetupProgramAvailable || !SetupProgramAvailable()) {
    ShowMessageBox(frame_, ResText(2392), "KESTRAM", BoxButtons::Ok, BoxIcon::Exclamation);
    return;
  }
  if (ShowMessageBox(frame_, ResText(2390), "KESTRAM", BoxButtons::OkCancel, BoxIcon::Information) != HostAnswerOk)
    return;
  // This must be set before the frame closes, because it is looked at when the frame goes away.
  SetupAtExit = 1;
  frame_->close();
}

void TMDIApp::AboutCommand() { ShowAboutBox(frame_); }

// ---- the project file ------------------------------------------------------------------

void TMDIApp::WriteSectionOrSay(int n) {
  std::string path = ProjectFilePath();
  if (Project.WriteSection(path, n) != ProjectFile::Status::Done)
    ShowMessageBox(frame_, QString("Can't Write %1").arg(QString::fromStdString(path)), "KESTRAM ERROR", BoxButtons::Ok,
                   BoxIcon::Stop);
}

// The counterpart of InitMainWindow: it gathers the state of bars and views into the settings,
// then writes the sections. It needs the frame and tool bars to exist still.
void TMDIApp::SaveProjectAtExit() {
  ProjectSettings& s = Project.settings;
  bool shown[2] = {toolBars_[0]->isVisibleTo(frame_), toolBars_[1]->isVisibleTo(frame_)};
  // The position is stored only for a shown bar. With bar 1 shown at the left and bar 2 hidden at
  // the left, the bits are ToolBar1Shown and ToolBar1Left alone, and bar 2 starts at the top next
  // time.
  s.toolBarBits = static_cast<u8>((shown[0] ? ToolBar1Shown | (positions_[0] ? ToolBar1Left : 0) : 0) |
                                  (shown[1] ? ToolBar2Shown | (positions_[1] ? ToolBar2Left : 0) : 0));
  s.statusBarShown = frame_->statusBar()->isVisibleTo(frame_) ? 1 : 0;
  s.savedPressHints = hintMode_ == 1 ? 1 : 0;
  s.savedDecimalRadix = DisplayRadix == 10 ? 1 : 0;
  s.registerViewFlags = RegisterViewFlags;
  s.stackViewFlags = StackViewFlags;
  s.backtraceViewFlags = BacktraceViewFlags;
  s.ioWindowState = IoWindowState;
  s.ioSplitterPos = IoSplitterPos;
  // The list must be taken before the loop, which writes the break section.
  Project.breakListToWrite = TransferBreakListText(nullptr);
  Project.workDirectory = WorkDirectory;  // the loader moves it to each program's directory
  std::string path = ProjectFilePath();
  // The first failure ends the loop, so the user sees one box and not one for each section.
  for (int n : {SectionSys, SectionBreak, SectionOption, SectionDirectory, SectionProject, SectionEnd}) {
    if (Project.WriteSection(path, n) != ProjectFile::Status::Done) {
      ShowMessageBox(frame_, QString("Can't Write %1").arg(QString::fromStdString(path)), "KESTRAM ERROR",
                     BoxButtons::Ok, BoxIcon::Stop);
      break;
    }
  }
}

void TMDIApp::ReadLayoutSection(int n) {
  CloseInspectWindow();
  std::string text;
  std::string path = ProjectFilePath();
  // The whole file is kept in memory because the section is read from it twice.
  if (!ReadWholeFile(path, &text)) {
    ShowMessageBox(frame_, QString("Can't Open %1").arg(QString::fromStdString(path)), "KESTRAM ERROR", BoxButtons::Ok,
                   BoxIcon::Stop);
    return;
  }
  // Only the low byte of n picks the section, so 0x102 reads section 2. If the section is missing,
  // the windows stay as they are.
  if (Project.ReadSectionText(text, n & 0xFF) == ProjectFile::Status::NoSection) return;
  // windows in rank order: first minimise or restore them all, then place them
  std::vector<KMDIChild*> ordered;
  // Ranks count from 1, so a record of rank 0 is left out, as is a kind whose window isn't open.
  // With ranks 2, 0 and 1 for kinds 0, 1 and 2, the order is kind 2, then kind 0. If two kinds
  // share a rank, only the lower kind is taken.
  for (int rank = 1; rank <= TopZRank; ++rank)
    for (int k = 0; k < WindowKindCount; ++k)
      if (LayoutRecord(k).zRank == rank) {
        if (KMDIChild* w = WindowOfKind(k)) ordered.push_back(w);
        break;
      }
  // The list is complete before the first window is touched, because applying a layout changes the
  // ranks it was sorted by.
  for (KMDIChild* w : ordered) w->ApplyWindowLayout(1);
  for (KMDIChild* w : ordered) w->ApplyWindowLayout(2);
  // the activation above moved ranks and rectangles: read the section again
  Project.ReadSectionText(text, n & 0xFF);
  // The records now hold the section's own rectangles again, and this fits them to the client's
  // present size.
  frame_->FitWindowsToClient();
}

void TMDIApp::WriteUserLayout(int n) { WriteSectionOrSay(n); }

// There are three cases: a normal end passes the switch and the quoted project path, a quit with
// SetupOnQuitOption set passes the path alone, and any other quit starts nothing.
void TMDIApp::LaunchSetupAtExit() {
  char cwd[PATH_MAX];
  // getcwd gives null on failure, for instance when the path doesn't fit; the path then starts
  // with "." instead.
  std::string path = std::string(getcwd(cwd, sizeof cwd) ? cwd : ".") + "/" + ProjectFileName;
  std::string arguments;
  if (!QuitFlag)
    arguments = "/DRUVO \"" + path + "\"";
  else if (SetupOnQuitOption)
    arguments = "\"" + path + "\"";
  else
    return;
  if (!StartHostSetupProgram(arguments.c_str()))
    ShowMessageBox(frame_, ResText(2391), "KESTRAM ERROR", BoxButtons::Ok, BoxIcon::Stop);
}

// Lets code without access to the application object apply a layout section. Until MainFrame is
// set the call does nothing.
void ReloadProjectSection(int n) {
  if (MainFrame && MainFrame->App()) MainFrame->App()->ReadLayoutSection(n);
}
