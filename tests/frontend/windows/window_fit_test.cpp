// What the windows show within their frames: the Inspect window opened
// from the Watch and Local windows below the cursor line and inside the
// client, the Memo window's title, lines wider than a line-list window
// reached through its horizontal scroll bar, and the fonts the Font
// dialog offers.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QFontDialog>
#include <QListView>
#include <QMdiArea>
#include <QScrollBar>
#include <QStringListModel>
#include <functional>

#include "core/runtime/front_end_protocol.h"
#include "core/target/register_file.h"
#include "core/target/target_run_state.h"
#include "frontend/app/command_table.h"
#include "frontend/app/ks_frame.h"
#include "frontend/app/mdi_app.h"
#include "frontend/app/mdi_client.h"
#include "frontend/windows/kmdi_child.h"
#include "frontend/windows/layout_font.h"
#include "frontend/windows/tins_window.h"
#include "frontend/windows/tmain_window.h"
#include "frontend/windows/tsub_window.h"
#include "frontend/windows/watch_local_windows.h"
#include "frontend/windows/window_table.h"
#include "tests/frontend/support/demo_windows_support.h"

namespace {

class WindowFit : public DemoWindowsTest {
 protected:
  void TickUntil(const std::function<bool()>& done) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 5000) Tick();
  }
  TSubWindow* SubWindow(int kind) const { return AsSubWindow(WindowOfKind(kind)); }
};

// F6 in the Watch and in the Local window (the command line holding the
// core's keys) opens the Inspect window one row below the cursor line, one
// character in, inside the client, also when the window stands low in it.
TEST_F(WindowFit, InspectFromTheWatchAndLocalWindowsOpensBelowTheCursorLine) {
  StartDemo({KindWatch, KindLocal});
  TypeLine("W ?stats.sum");
  TypeLine("P");  // main's local is there after the prologue
  Tick(2);
  const QRect client = MdiClient->viewport()->rect();
  struct Case {
    int kind;
    int top;  // where the window stands in the client
  };
  const Case cases[] = {{KindWatch, 0}, {KindLocal, 150}, {KindWatch, client.height() / 2}};
  for (const Case& c : cases) {
    TSubWindow* w = SubWindow(c.kind);
    ASSERT_TRUE(w);
    w->move(w->x(), c.top);
    // the command line has the core's keys, as after a typed command
    Focus(static_cast<TKSWindow*>(CommandWindow));
    Focus(w);
    ASSERT_EQ(0, CodeViewFocus);
    w->Refresh(1);
    ASSERT_GT(w->LineCount, 0u) << c.kind;
    const QPoint expected =
        w->View()->mapTo(MdiClient->viewport(), QPoint(w->CellWidth(), (w->CursorRow + 1) * w->CellHeight()));
    w->KeyF6();
    Settle();
    TickUntil([] { return !InspectWindowChain.empty(); });
    ASSERT_EQ(1u, InspectWindowChain.size()) << c.kind;
    KMDIChild* inspect = InspectWindowChain.front();
    const QRect g = inspect->geometry();
    SaveGrab(Frame(), "inspect_from_kind" + std::to_string(c.kind));
    EXPECT_TRUE(client.contains(g)) << c.kind << ": " << g.x() << "," << g.y() << " " << g.width() << "x"
                                    << g.height();
    if (expected.y() + g.height() <= client.height()) {
      EXPECT_EQ(expected.y(), g.y()) << "one row below the cursor line, kind " << c.kind;
      EXPECT_EQ(std::min(expected.x(), client.width() - g.width()), g.x()) << c.kind;
    }
    CloseInspectWindow();
    Settle();
  }
}

// The Memo window is named after its file, open and minimised.
TEST_F(WindowFit, TheMemoWindowHasATitle) {
  StartDemo({});
  KMDIChild* memo = WindowOfKind(KindMemo);
  ASSERT_TRUE(memo);
  EXPECT_EQ("Memo.KS", memo->windowTitle());
  ActivateWindowKind(KindMemo);
  if (memo->isMinimized()) ActivateWindowKind(KindMemo);
  Settle();
  ASSERT_FALSE(memo->isMinimized());
  EXPECT_EQ("Memo.KS", memo->windowTitle());
  SaveGrab(Frame(), "memo_title");
}

// The Register window's columns (decimal, memory, float) make its lines
// wider than the window: a horizontal scroll bar shows, its end shows the
// lines' ends, and it goes again when the columns are switched off.
TEST_F(WindowFit, WideRegisterLinesScrollSideways) {
  StartDemo({KindRegister});
  TSubWindow* reg = SubWindow(KindRegister);
  ASSERT_TRUE(reg);
  Focus(reg);
  Settle();
  // the window just wide enough for the plain lines
  int plain = 0;
  for (int r = 0; r < reg->Rows(); ++r) plain = std::max(plain, static_cast<int>(Row(reg, r).size()));
  reg->resize(reg->width() - reg->View()->width() + (plain + 2) * reg->CellWidth(), reg->height());
  Settle();
  Settle();
  ASSERT_FALSE(reg->SidewaysBar()->isVisibleTo(reg)) << "the plain lines fit";
  // decimal, memory and float columns (the Register window's menu ids)
  const int commands[] = {458, 459, 490};
  for (int command : commands) {
    if (reg->CommandState(command) <= 0) continue;  // a CPU without floating point
    reg->RunCommand(command);
    Settle();
    Settle();
    ASSERT_TRUE(reg->SidewaysBar()->isVisibleTo(reg)) << "command " << command;
    QScrollBar* bar = reg->SidewaysBar();
    bar->setValue(bar->maximum());
    Settle();
    // the widest row ends at the window's edge
    int longest = 0;
    for (int r = 0; r < reg->Rows(); ++r) longest = std::max(longest, static_cast<int>(Row(reg, r).size()));
    const int fit = reg->View()->width() / reg->CellWidth();
    EXPECT_GE(longest, fit - 1) << "command " << command;
    EXPECT_LE(longest, fit) << "command " << command;
    SaveGrab(reg, "register_sideways_" + std::to_string(command));
    reg->RunCommand(command);
    Settle();
    Settle();
    EXPECT_FALSE(reg->SidewaysBar()->isVisibleTo(reg)) << "command " << command;
    EXPECT_EQ(0, reg->FirstColumnShown());
  }
}

// Settings > Font offers the fixed-pitch faces only (the layouts' own
// IPAGothic among them, preselected); the code window redrawn in another of
// them, or resized, still draws its "[EOF]" line.
TEST_F(WindowFit, TheFontDialogOffersFixedPitchFacesOnly) {
  StartDemo({});
  TMainWindow* code = AsConsole(WindowOfKind(KindCode));
  ASSERT_TRUE(code);
  Frame()->activateWindow();
  QApplication::setActiveWindow(Frame());
  Focus(code);
  code->ViewFocusIn();
  Settle();
  ASSERT_EQ(ActiveCodeWindow, code);
  ASSERT_EQ(QString(FixedSysSubstitute), code->WindowFont().family());
  ASSERT_TRUE(Shows(code, "[EOF]"));
  static QStringList offered;
  static QString preselected;
  static QString chosen;
  static bool chosenItalic = true;
  static std::string slantKept;
  offered.clear();
  TMDIApp::RunFontDialog = [](QFontDialog& dialog) {
    const QList<QListView*> lists = dialog.findChildren<QListView*>();
    if (lists.isEmpty()) return static_cast<int>(QDialog::Rejected);
    offered = qobject_cast<QStringListModel*>(lists.first()->model())->stringList();
    preselected = dialog.currentFont().family();
    // another face, clicked in the list: its upright style comes with it
    for (const QString& face : offered)
      if (face != preselected) {
        QListView* faces = lists.first();
        faces->setCurrentIndex(faces->model()->index(static_cast<int>(offered.indexOf(face)), 0));
        chosen = dialog.currentFont().family();
        chosenItalic = dialog.currentFont().italic();
        break;
      }
    // A slanted style the user picks stays with the next face that has one,
    // and an upright one picked again stays with the face chosen last.
    slantKept.clear();
    QListView* faces = lists.first();
    auto pickFace = [&](const QString& face) {
      faces->setCurrentIndex(faces->model()->index(static_cast<int>(offered.indexOf(face)), 0));
    };
    auto styleRow = [&lists](bool slanted) {
      const QAbstractItemModel* styles = lists.at(1)->model();
      for (int row = 0; row < styles->rowCount(); ++row) {
        const QString style = styles->index(row, 0).data().toString();
        const bool slant = style.contains("Italic") || style.contains("Oblique");
        if (slant == slanted && !style.contains("Bold")) return row;
      }
      return -1;
    };
    QStringList slanting;
    for (const QString& face : offered) {
      pickFace(face);
      if (styleRow(true) >= 0 && styleRow(false) >= 0) slanting << face;
    }
    if (slanting.size() >= 2) {
      pickFace(slanting[0]);
      lists.at(1)->setCurrentIndex(lists.at(1)->model()->index(styleRow(true), 0));
      pickFace(slanting[1]);
      slantKept = dialog.currentFont().italic() ? "kept" : "lost";
      lists.at(1)->setCurrentIndex(lists.at(1)->model()->index(styleRow(false), 0));
    }
    pickFace(chosen);
    dialog.accept();
    return dialog.result();
  };
  Action(CmFont)->trigger();
  TMDIApp::RunFontDialog = [](QFontDialog& dialog) { return dialog.exec(); };
  const bool endShown = Shows(code, "[EOF]");  // as the font change left it
  Settle();
  ASSERT_FALSE(offered.isEmpty());
  EXPECT_EQ(QString(FixedSysSubstitute), preselected) << "the face in use";
  EXPECT_TRUE(offered.contains(FixedSysSubstitute)) << offered.join(",").toStdString();
  for (const QString& face : offered) {
    QFont font(face);
    font.setPixelSize(16);
    const QFontMetrics metrics(font);
    EXPECT_EQ(metrics.horizontalAdvance('i'), metrics.horizontalAdvance('W')) << face.toStdString();
  }
  ASSERT_FALSE(chosen.isEmpty());
  EXPECT_EQ(chosen, code->WindowFont().family());
  EXPECT_FALSE(chosenItalic) << chosen.toStdString();
  if (!slantKept.empty()) {
    EXPECT_EQ("kept", slantKept);
  }
  EXPECT_FALSE(code->WindowFont().italic());
  EXPECT_TRUE(endShown) << chosen.toStdString();
  EXPECT_TRUE(Shows(code, "[EOF]")) << chosen.toStdString();
  SaveGrab(code, "code_in_another_fixed_face");
  // the window made taller draws the row after the last line too
  code->resize(code->width(), code->height() + 3 * code->CellHeight());
  EXPECT_TRUE(Shows(code, "[EOF]"));
}

}  // namespace
