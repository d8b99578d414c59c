// What a new user met in the windows, each tried as the user does it: the
// status bar's legend, cascading, the Code-1 window, a watch typed in the
// command window, the mouse wheel, Settings > Environment without the
// set-up program, the Font dialog, Shift+F6 completion, File > Load's
// filters and what a menu load does to the break points.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFontDatabase>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QListWidget>
#include <QTest>
#include <QWheelEvent>
#include <QFile>
#include <filesystem>

#include "core/host/host_interface.h"
#include "core/runtime/core_status.h"
#include "core/runtime/front_end_protocol.h"
#include "core/target/register_file.h"
#include "frontend/app/command_table.h"
#include "frontend/app/core_bridge.h"
#include "frontend/app/ks_frame.h"
#include "frontend/app/mdi_app.h"
#include "frontend/app/mdi_client.h"
#include "frontend/app/status_bar.h"
#include "frontend/dialogs/dialog_support.h"
#include "frontend/dialogs/file_load_dialog.h"
#include "frontend/dialogs/hist_sym_ext_dialog.h"
#include "frontend/host/help_viewer.h"
#include "frontend/host/qt_text.h"
#include "frontend/windows/heartbeat.h"
#include "frontend/windows/tcmd_window.h"
#include "frontend/windows/tcode_window.h"
#include "frontend/windows/window_table.h"
#include "resources/string_table.h"
#include "tests/frontend/support/frame_test_support.h"

namespace {

class NewUserFaults : public FrameTest {
 protected:
  void TearDown() override {
    DialogExecHook = nullptr;
    TMDIApp::RunFontDialog = [](QFontDialog& dialog) { return dialog.exec(); };
    FrameTest::TearDown();
  }
  void CopyDemo() {
    for (const char* name : {"demo.elf", "demo.c", "crt0.S"})
      std::filesystem::copy_file(std::string(KESTRAM_SOURCE_DIR) + "/examples/demo/" + name, dir + "/" + name);
  }
  // The standard project with a window's state and rectangle replaced.
  std::vector<std::string> ProjectWith(int kind, int left, int top, int right, int bottom, int state, int rank) {
    std::vector<std::string> lines = StandardProject();
    lines[1 + kind] = LayoutLine(kind, left, top, right, bottom, state, rank);
    return lines;
  }
  void StartDemo(const std::vector<std::string>& project) {
    CopyDemo();
    WriteProject(project);
    ASSERT_EQ(Start({"-XC", "demo.elf"}), -1);
  }
  void Focus(TMainWindow* w) {
    Frame()->activateWindow();
    QApplication::setActiveWindow(Frame());
    Frame()->Client()->setActiveSubWindow(w);
    w->View()->setFocus();
    w->ViewFocusIn();
    Settle();
  }
  // Typed as key events into whatever widget has the keyboard.
  void TypeIntoFocus(const QString& text, bool enter = true) {
    for (QChar c : text) {
      QWidget* target = QApplication::focusWidget();
      ASSERT_TRUE(target);
      QTest::keyClicks(target, QString(c));
    }
    if (enter) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    Tick();
  }
  static std::vector<std::string> Rows(TMainWindow* w) {
    std::vector<std::string> rows;
    for (int r = 0; r < w->Rows(); ++r) {
      const int length = w->FetchRow(r);
      rows.push_back(FromCp932(std::string_view(RowTextBuffer, length)).toStdString());
    }
    return rows;
  }
  static bool Shows(TMainWindow* w, const std::string& text) {
    for (const std::string& row : Rows(w))
      if (row.find(text) != std::string::npos) return true;
    return false;
  }
  static int NonEmptyRows(TMainWindow* w) {
    int n = 0;
    for (const std::string& row : Rows(w)) n += row.empty() ? 0 : 1;
    return n;
  }
  // The rows as the window paints them (a passive code window draws its
  // kept picture or the live area).
  static QImage Picture(TMainWindow* w) { return w->View()->grab().toImage(); }
  static bool PlainPicture(const QImage& image) {
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); y += 2)
      for (int x = 0; x < image.width(); x += 2)
        if (image.pixel(x, y) != first) return false;
    return true;
  }
  TCMDWindow* Command() const { return AsCommandWindow(CommandWindow); }
};

// One legend in the message area of every window kind, never a second copy
// (Qt's own temporary message) drawn over it.
TEST_F(NewUserFaults, EveryWindowKindShowsItsLegendOnce) {
  WriteProject(StandardProject());
  ASSERT_EQ(Start(), -1);
  TKSStatusBar* bar = Frame()->StatusBar();
  for (int kind = 0; kind < WindowKindCount; ++kind) {
    if (kind == KindInspect || !WindowOfKind(kind)) continue;
    ActivateWindowKind(kind);
    if (WindowOfKind(kind)->isMinimized()) ActivateWindowKind(kind);
    Settle();
    Tick(4);
    const QString legend = ResText(700 + (kind > 10 ? 11 : kind));
    EXPECT_EQ(bar->StatusText(), legend) << "kind " << kind;
    EXPECT_TRUE(bar->currentMessage().isEmpty()) << "a second copy over it, kind " << kind;
    int copies = 0;
    for (QWidget* child : bar->findChildren<QWidget*>())
      if (auto* text = qobject_cast<TKSText*>(child); text && text->Text() == legend) ++copies;
    EXPECT_EQ(copies, 1) << "kind " << kind;
  }
  SaveGrab(bar, "status_bar_legend");
}

// The address pane is eight characters wide whatever it shows and follows
// the PC; a hint shows only the text before its line break and a core
// message of the second kind gives way to the legend after it.
TEST_F(NewUserFaults, AddressPaneFollowsThePcAndHintsShowTheirLongText) {
  StartDemo(StandardProject());
  TKSStatusBar* bar = Frame()->StatusBar();
  Tick(3);
  const int width = bar->AddressPane()->width();
  EXPECT_EQ(bar->AddressPane()->Text(), QString::asprintf("%08X", ProgramCounter));
  TypeLine("T");
  Tick(2);
  EXPECT_EQ(bar->AddressPane()->Text(), QString::asprintf("%08X", ProgramCounter));
  EXPECT_EQ(bar->AddressPane()->width(), width);
  QFontMetrics metrics(bar->AddressPane()->font());
  EXPECT_GE(width, metrics.horizontalAdvance("FFFFFFFF"));

  StatusTextCode = 0x2001;
  bar->SetHintText(ResText(CmLoad));
  EXPECT_EQ(bar->HintText(), ResText(CmLoad).section('\n', 0, 0));
  EXPECT_FALSE(bar->HintText().contains('\n'));
  EXPECT_EQ(StatusTextCode, 0) << "the heartbeat puts the legend back";
  SaveGrab(bar, "status_bar_hint");
  bar->SetHintText(QString());
  EXPECT_FALSE(bar->HintShown());
  EXPECT_TRUE(bar->AddressPane()->isVisibleTo(bar));
}

// Window > Cascade: each window keeps three quarters of the client, one
// title bar further down and right than the one below it.
TEST_F(NewUserFaults, CascadeKeepsWindowsAUsableSize) {
  WriteProject(StandardProject());
  ASSERT_EQ(Start(), -1);
  Action(CmCascade)->trigger();
  Settle();
  TMDICltNEW* client = Frame()->Client();
  const int W = client->ClientWidth(), H = client->ClientHeight();
  std::vector<QRect> rects;
  for (int kind = 0; kind < WindowKindCount; ++kind) {
    KMDIChild* w = WindowOfKind(kind);
    if (!w || w->isMinimized()) continue;
    EXPECT_GE(w->width(), std::min(W, W * 3 / 4 - 2)) << "kind " << kind;
    EXPECT_GE(w->height(), std::min(H, H * 3 / 4 - 2)) << "kind " << kind;
    EXPECT_GE(w->width(), 200);
    EXPECT_GE(w->height(), 120);
    rects.push_back(w->geometry());
  }
  ASSERT_EQ(rects.size(), 3u);
  std::sort(rects.begin(), rects.end(), [](const QRect& a, const QRect& b) { return a.top() < b.top(); });
  EXPECT_LT(rects[0].top(), rects[1].top());
  EXPECT_LT(rects[0].left(), rects[1].left());
  SaveGrab(Frame(), "cascade");
}

// The Code-1 window shows the program at the start and after a menu load,
// without a tile or a resize.
TEST_F(NewUserFaults, CodeOneWindowShowsTheCodeAtStartAndAfterALoad) {
  std::vector<std::string> project = ProjectWith(KindCode1, 400, 0, 780, 300, 0, 10);
  StartDemo(project);
  TCODEWindow* one = AsCodeWindow(WindowOfKind(KindCode1));
  ASSERT_TRUE(one && !one->isMinimized());
  ASSERT_NE(ActiveCodeWindow, one);
  Settle();
  EXPECT_GT(NonEmptyRows(one), 3);
  EXPECT_FALSE(PlainPicture(Picture(one))) << "nothing drawn at the start";
  Frame()->App()->LoadProgramCommand("demo.elf", false);
  Tick(2);
  Settle();
  EXPECT_GT(NonEmptyRows(one), 3);
  EXPECT_FALSE(PlainPicture(Picture(one))) << "nothing drawn after the load";
  SaveGrab(Frame(), "code1_after_load");
}

// "W ?stats" in the command window: the watch comes into view, but the
// keyboard stays in the command window and the next line typed arrives.
TEST_F(NewUserFaults, AWatchTypedInTheCommandWindowKeepsTheKeyboard) {
  StartDemo(ProjectWith(KindWatch, 400, 0, 600, 300, 1, 11));
  Focus(Command());
  ASSERT_TRUE(WindowOfKind(KindWatch)->isMinimized());
  TypeIntoFocus("W ?stats");
  Settle();
  EXPECT_FALSE(WindowOfKind(KindWatch)->isMinimized()) << "the watch comes into view";
  EXPECT_EQ(CurrentWindowKind, KindCommand);
  EXPECT_EQ(QApplication::focusWidget(), Command()->View());
  TypeIntoFocus("? 1+2");
  EXPECT_TRUE(Shows(Command(), ">? 1+2")) << "the next line was lost";
}

// The mouse wheel scrolls the command window's history and back.
TEST_F(NewUserFaults, TheWheelScrollsTheCommandWindow) {
  WriteProject(StandardProject());
  ASSERT_EQ(Start(), -1);
  Focus(Command());
  for (int i = 0; i < 30; ++i) TypeLine("? " + std::to_string(i));
  const std::vector<std::string> bottom = Rows(Command());
  auto wheel = [&](int delta) {
    QWheelEvent event(QPointF(10, 10), Command()->View()->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, delta),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(Command()->View(), &event);
    Tick();
  };
  wheel(120);
  const std::vector<std::string> up = Rows(Command());
  EXPECT_NE(up, bottom) << "the wheel did not scroll";
  wheel(-120);
  EXPECT_EQ(Rows(Command()), bottom);
}

// Settings > Environment without the set-up program says so and the
// debugger keeps running; with it, it still ends and starts the program.
TEST_F(NewUserFaults, EnvironmentSetUpWithoutTheProgramKeepsRunning) {
  WriteProject(StandardProject());
  ASSERT_EQ(Start(), -1);
  setupProgramPresent = false;
  Action(CmEnvironmentSetup)->trigger();
  Settle();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, ResText(2392));
  EXPECT_TRUE(FrameOpen());
  EXPECT_TRUE(setupRuns.empty());
  EXPECT_EQ(SetupAtExit, 0);
}

// Settings > Font preselects the face in use (IPAGothic for "FixedSys"),
// upright, not some oblique monospace face.
TEST_F(NewUserFaults, FontDialogPreselectsTheFaceInUse) {
  WriteProject(StandardProject());
  ASSERT_EQ(Start(), -1);
  ActivateWindowKind(KindCommand);
  Settle();
  static QFont shown;
  TMDIApp::RunFontDialog = [](QFontDialog& dialog) {
    shown = dialog.currentFont();
    return static_cast<int>(QDialog::Rejected);
  };
  Action(CmFont)->trigger();
  const QFont used = WindowOfKind(KindCommand)->WindowFont();
  EXPECT_EQ(shown.family(), used.family());
  EXPECT_FALSE(shown.italic());
  EXPECT_FALSE(shown.styleName().contains("Oblique")) << shown.styleName().toStdString();
  EXPECT_EQ(shown.pixelSize() > 0 ? shown.pixelSize() : QFontInfo(shown).pixelSize(), QFontInfo(used).pixelSize());
}

// Shift+F6 after "? Fi" offers the program's names that begin so.
TEST_F(NewUserFaults, SymbolExtensionCompletesFromTheProgramsNames) {
  StartDemo(StandardProject());
  Focus(Command());
  QStringList offered;
  DialogExecHook = [&offered](QDialog* dialog) {
    auto* list = dialog->findChild<QListWidget*>("list100");
    for (int i = 0; list && i < list->count(); ++i) offered << list->item(i)->text();
    if (list) list->setCurrentRow(static_cast<int>(offered.indexOf("Fill")));
    return static_cast<int>(QDialog::Accepted);
  };
  TypeIntoFocus("? Fi", false);
  QTest::keyClick(Command()->View(), Qt::Key_F6, Qt::ShiftModifier);
  Tick();
  EXPECT_TRUE(offered.contains("Fill")) << offered.join(",").toStdString();
  EXPECT_NE(Frame()->StatusText(), ResText(722)) << "said not found";
  EXPECT_TRUE(Shows(Command(), ">? Fill"));
}

// File > Load: the program filter shows ELF files, "*.out" and names
// without an extension; the second filter every file.
TEST_F(NewUserFaults, LoadDialogOffersTheProgramsUsersHaveHere) {
  struct Case {
    const char* name;
    bool shown;
  } const cases[] = {{"demo.elf", true}, {"DEMO.ELF", true}, {"prog.out", true}, {"a.OUT", true},
                     {"firmware", true}, {"demo.c", false},  {"notes.txt", false}, {"demo.elf.bak", false}};
  for (const Case& c : cases) EXPECT_EQ(TFileLoadKSDialog::IsProgramName(c.name), c.shown) << c.name;

  StartDemo(StandardProject());
  TypeLine("BP Fill");
  QStringList filters;
  DialogExecHook = [&](QDialog* dialog) {
    auto* files = qobject_cast<QFileDialog*>(dialog);
    if (!files) return static_cast<int>(QDialog::Rejected);
    filters = files->nameFilters();
    files->selectFile(QString::fromStdString(dir + "/demo.elf"));
    return static_cast<int>(QDialog::Accepted);
  };
  Action(CmLoad)->trigger();
  ASSERT_EQ(filters.size(), 2);
  EXPECT_TRUE(filters[0].startsWith(ResText(902))) << filters[0].toStdString();
  EXPECT_TRUE(filters[1].startsWith(ResText(903)));
  // the user is told that the load took the break points away
  bool told = false;
  for (int i = 0; i < 5 && !told; ++i) {
    Tick();
    told = Frame()->StatusText() == ResText(741);
  }
  EXPECT_TRUE(told);
}

// Qt's own dialogs and boxes speak Japanese as the program does: File >
// Load's labels and buttons, the font dialog's title and buttons, and the
// OK and Cancel of the message boxes (the exit and second-start boxes).
TEST_F(NewUserFaults, QtsOwnDialogsSpeakJapanese) {
  StartDemo(StandardProject());
  QString lookIn, open, fontTitle, fontCancel;
  DialogExecHook = [&](QDialog* dialog) {
    if (auto* files = qobject_cast<QFileDialog*>(dialog)) {
      if (auto* label = files->findChild<QLabel*>("lookInLabel")) lookIn = label->text();
      if (auto* box = files->findChild<QDialogButtonBox*>("buttonBox"))
        if (QPushButton* b = box->button(QDialogButtonBox::Open)) open = b->text();
    }
    return static_cast<int>(QDialog::Rejected);
  };
  Action(CmLoad)->trigger();
  EXPECT_FALSE(lookIn.isEmpty());
  EXPECT_NE(lookIn, "Look in:");
  EXPECT_FALSE(open.isEmpty());
  EXPECT_NE(open, "&Open");
  ActivateWindowKind(KindCommand);
  Settle();
  static QString* title = &fontTitle;
  static QString* cancel = &fontCancel;
  TMDIApp::RunFontDialog = [](QFontDialog& dialog) {
    *title = dialog.windowTitle();
    if (auto* box = dialog.findChild<QDialogButtonBox*>())
      if (QPushButton* b = box->button(QDialogButtonBox::Cancel)) *cancel = b->text();
    return static_cast<int>(QDialog::Rejected);
  };
  Action(CmFont)->trigger();
  EXPECT_EQ(fontTitle, "ﾌｫﾝﾄの指定");
  EXPECT_FALSE(fontCancel.isEmpty());
  EXPECT_NE(fontCancel, "Cancel");
  QMessageBox box;
  box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
  EXPECT_NE(box.button(QMessageBox::Cancel)->text(), "Cancel");
}

// Ctrl+Alt with a window's letter on the window that is already active
// minimises it, and the same keys bring it back active with the keyboard:
// the help of the keys says both, so that the first surprises nobody.
TEST_F(NewUserFaults, CtrlAltOnTheActiveWindowTogglesItAsItsHelpSays) {
  WriteProject(StandardProject());
  ASSERT_EQ(Start(), -1);
  const struct {
    int kind;
    Qt::Key key;
  } cases[] = {{KindCommand, Qt::Key_C}, {KindCode, Qt::Key_0}};
  for (const auto& c : cases) {
    auto* w = static_cast<TMainWindow*>(WindowOfKind(c.kind));
    ASSERT_TRUE(w);
    Focus(w);
    ASSERT_EQ(c.kind, CurrentWindowKind);
    QTest::keyClick(QApplication::focusWidget(), c.key, Qt::ControlModifier | Qt::AltModifier);
    Settle();
    EXPECT_TRUE(w->isMinimized()) << c.kind << ": the active window's own key minimises it";
    QTest::keyClick(QApplication::focusWidget(), c.key, Qt::ControlModifier | Qt::AltModifier);
    Settle();
    EXPECT_FALSE(w->isMinimized()) << c.kind << ": the same keys bring it back";
    EXPECT_EQ(c.kind, CurrentWindowKind);
    EXPECT_TRUE(QApplication::focusWidget() && w->isAncestorOf(QApplication::focusWidget())) << c.kind;
  }
  QFile keys(HelpDirectory() + "/keys.html");
  ASSERT_TRUE(keys.open(QIODevice::ReadOnly));
  const QString page = QString::fromUtf8(keys.readAll());
  const qsizetype at = page.indexOf("key_CtrlAlt");
  ASSERT_GE(at, 0);
  const QString topic = page.mid(at, page.indexOf("</p>", at) - at);
  EXPECT_TRUE(topic.contains("ウィンドウを選びます")) << topic.toStdString();
  EXPECT_TRUE(topic.contains("アクティブなウィンドウ") && topic.contains("アイコン") && topic.contains("もう一度"))
      << "the help says that the active window's own key minimises it: " << topic.toStdString();
  // the window bar's buttons do the same, and their help says so too
  Focus(Command());
  Action(CmShowCommand)->trigger();
  Settle();
  EXPECT_TRUE(Command()->isMinimized());
  Action(CmShowCommand)->trigger();
  Settle();
  EXPECT_FALSE(Command()->isMinimized());
  EXPECT_EQ(KindCommand, CurrentWindowKind);
  QFile windows(HelpDirectory() + "/windows.html");
  ASSERT_TRUE(windows.open(QIODevice::ReadOnly));
  const QString windowsPage = QString::fromUtf8(windows.readAll());
  const qsizetype bar = windowsPage.indexOf("win_toolbars");
  ASSERT_GE(bar, 0);
  const QString barTopic = windowsPage.mid(bar, windowsPage.indexOf("</p>", bar) - bar);
  EXPECT_TRUE(barTopic.contains("アイコン") && barTopic.contains("もう一度")) << barTopic.toStdString();
  SaveGrab(Frame(), "ctrl_alt_toggle");
}

}  // namespace
