// Inspect windows that close while their own handlers run: the keys that
// activate another window or load a layout, Esc and minimising, which go
// back to the opener, closing a window in the middle of the chain, the
// Watch command with the Watch window minimised, the limit of open windows,
// and INS typed with real keys under several layouts.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTest>
#include <functional>

#include "frontend/app/command_table.h"
#include "frontend/app/ks_frame.h"
#include "frontend/app/mdi_client.h"
#include "frontend/windows/tcode_window.h"
#include "frontend/windows/tins_window.h"
#include "frontend/windows/tks_window.h"
#include "frontend/windows/window_table.h"
#include "tests/frontend/support/demo_windows_support.h"

namespace {

class InspectWindowClosing : public DemoWindowsTest {
 public:
  // Replaces the layout line of kind in a project's lines.
  static void SetLayout(std::vector<std::string>* lines, int kind, int left, int top, int right, int bottom,
                        int state, int rank) {
    const std::string line = LayoutLine(kind, left, top, right, bottom, state, rank);
    const std::string key = line.substr(0, line.find('=') + 1);
    for (std::string& l : *lines)
      if (l.rfind(key, 0) == 0) l = line;
  }

 protected:
  // Inspects an expression as the command line's INS does.
  TInsWindow* Inspect(const std::string& expression) {
    const size_t before = InspectWindowChain.size();
    TypeLine("INS " + expression);
    Tick(2);
    Settle();
    if (InspectWindowChain.size() != before + 1) return nullptr;
    return AsInspectWindow(InspectWindowChain.back());
  }
  // A child window on the line below the cursor of w.
  TInsWindow* InspectMember(TInsWindow* w) {
    const size_t before = InspectWindowChain.size();
    w->CursorDown();
    w->InspectLine();
    Settle();
    if (InspectWindowChain.size() != before + 1) return nullptr;
    return AsInspectWindow(InspectWindowChain.back());
  }
  // A key pressed as the user presses it, in the widget with the keyboard
  // (the current window's grid when the frame is not the active window).
  static void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = QApplication::focusWidget();
    if (auto* w = qobject_cast<TKSWindow*>(CurrentWindow()); !target && w) target = w->View();
    ASSERT_TRUE(target);
    QTest::keyClick(target, key, modifiers);
  }
  // Types text with real keys, a heartbeat after each.
  void TypeKeys(const std::string& text) {
    for (char c : text) {
      QWidget* target = QApplication::focusWidget();
      if (auto* w = qobject_cast<TKSWindow*>(CurrentWindow()); !target && w) target = w->View();
      ASSERT_TRUE(target);
      QTest::keyClick(target, c);
      Tick();
      Settle();
    }
  }
  // The demo started with the given windows open, the frame having the
  // keyboard as on the user's screen.
  void StartActive(const std::vector<int>& openKinds) {
    StartDemo(openKinds);
    QApplication::setActiveWindow(Frame());
    Settle();
  }
  // Heartbeat ticks until done() or five seconds have passed.
  void TickUntil(const std::function<bool()>& done) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 5000) {
      Tick();
      Settle();
    }
  }
};

// Keys in an Inspect window that make another window current (or load a
// layout) close every Inspect window, the one that took the key included.
TEST_F(InspectWindowClosing, KeysThatLeaveTheWindowCloseIt) {
  StartActive({});
  const struct {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool maximised;
    int nowCurrent;  // the kind current after the key (-1: any)
  } cases[] = {
      {"Ctrl+Alt+W", Qt::Key_W, Qt::ControlModifier | Qt::AltModifier, false, KindWatch},
      {"Ctrl+Alt+M on a minimised kind", Qt::Key_M, Qt::ControlModifier | Qt::AltModifier, false, KindMemory},
      {"Ctrl+Alt+C", Qt::Key_C, Qt::ControlModifier | Qt::AltModifier, false, KindCommand},
      {"Ctrl+Alt+W while maximised", Qt::Key_W, Qt::ControlModifier | Qt::AltModifier, true, KindWatch},
      {"Home", Qt::Key_Home, Qt::NoModifier, false, KindCode},
      {"Ctrl+0 (the layout)", Qt::Key_0, Qt::ControlModifier, false, -1},
      {"Ctrl+1 while maximised", Qt::Key_1, Qt::ControlModifier, true, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TInsWindow* parent = Inspect("stats");
    ASSERT_TRUE(parent);
    TInsWindow* child = InspectMember(parent);
    ASSERT_TRUE(child);
    if (c.maximised) child->showMaximized();
    Focus(child);
    ASSERT_EQ(child, CurrentWindow());
    Press(c.key, c.modifiers);
    Settle();
    EXPECT_TRUE(InspectWindowChain.empty());
    KMDIChild* current = CurrentWindow();
    ASSERT_TRUE(current);
    if (c.nowCurrent >= 0) {
      EXPECT_EQ(WindowOfKind(c.nowCurrent), current);
    }
  }
}

// The Window menu's tile, cascade and layouts close the Inspect windows,
// also a maximised one with the keyboard.
TEST_F(InspectWindowClosing, WindowMenuCommandsCloseThem) {
  StartActive({});
  for (int id : {CmTile, CmCascade, CmUserLayout1}) {
    SCOPED_TRACE(id);
    TInsWindow* parent = Inspect("stats");
    ASSERT_TRUE(parent);
    TInsWindow* child = InspectMember(parent);
    ASSERT_TRUE(child);
    child->showMaximized();
    Focus(child);
    QAction* action = Action(id);
    ASSERT_TRUE(action);
    action->trigger();
    Settle();
    EXPECT_TRUE(InspectWindowChain.empty());
    EXPECT_TRUE(CurrentWindow());
  }
}

// Esc, and minimising, go back to the opener: a parent Inspect window keeps
// its place, any other opener closes the chain.
TEST_F(InspectWindowClosing, EscAndMinimisingGoBackToTheOpener) {
  StartActive({KindWatch});
  for (bool minimise : {false, true}) {
    SCOPED_TRACE(minimise ? "minimised" : "Esc");
    KMDIChild* watch = WindowOfKind(KindWatch);
    Focus(AsCodeWindow(WindowOfKind(KindCode)));
    Frame()->Client()->setActiveSubWindow(watch);
    Settle();
    TInsWindow* parent = Inspect("stats");
    ASSERT_TRUE(parent);
    ASSERT_EQ(watch, parent->Opener());
    TInsWindow* child = InspectMember(parent);
    ASSERT_TRUE(child);
    ASSERT_EQ(parent, child->Opener());
    QPointer<TInsWindow> childAlive = child;
    Focus(child);
    if (minimise)
      child->showMinimized();
    else
      Press(Qt::Key_Escape);
    Settle();
    EXPECT_FALSE(childAlive);
    ASSERT_EQ(1u, InspectWindowChain.size());
    EXPECT_EQ(parent, CurrentWindow());
    // the parent's opener is the Watch window: the chain closes
    Focus(parent);
    if (minimise)
      parent->showMinimized();
    else
      Press(Qt::Key_Escape);
    Settle();
    EXPECT_TRUE(InspectWindowChain.empty());
    EXPECT_EQ(watch, CurrentWindow());
  }
}

// The close button of a window in the middle of the chain closes it and
// the windows opened from it; the windows before it stay.
TEST_F(InspectWindowClosing, ClosingAMiddleWindowClosesTheLaterOnes) {
  StartActive({});
  TInsWindow* first = Inspect("stats");
  ASSERT_TRUE(first);
  TInsWindow* second = Inspect("squares");
  ASSERT_TRUE(second);
  TInsWindow* third = InspectMember(second);
  ASSERT_TRUE(third);
  Focus(third);
  second->close();
  Settle();
  ASSERT_EQ(1u, InspectWindowChain.size());
  EXPECT_EQ(first, InspectWindowChain.front());
  // and the last one alone
  Focus(first);
  first->close();
  Settle();
  EXPECT_TRUE(InspectWindowChain.empty());
  EXPECT_TRUE(CurrentWindow());
}

// W in an Inspect window puts the line on the watch list; the minimised
// Watch window comes into view while the Inspect window stays open with
// the keyboard.
TEST_F(InspectWindowClosing, WatchWithTheWatchWindowMinimised) {
  StartActive({});
  KMDIChild* watch = WindowOfKind(KindWatch);
  ASSERT_TRUE(watch);
  watch->showMinimized();
  Settle();
  TInsWindow* w = Inspect("stats");
  ASSERT_TRUE(w);
  Focus(w);
  ASSERT_EQ(w->View(), QApplication::focusWidget());
  Press(Qt::Key_W);
  TickUntil([&] { return !watch->isMinimized(); });
  EXPECT_FALSE(watch->isMinimized());
  ASSERT_EQ(1u, InspectWindowChain.size());
  EXPECT_EQ(w, CurrentWindow());
  EXPECT_EQ(w->View(), QApplication::focusWidget());
}

// No more than 21 windows open; the keys still close them all.
TEST_F(InspectWindowClosing, TheLimitOfOpenWindows) {
  StartActive({});
  for (int n = 0; n < 23; ++n) {
    TypeLine("INS stats");
    Tick(2);
  }
  Settle();
  ASSERT_EQ(21u, InspectWindowChain.size());
  TInsWindow* last = AsInspectWindow(InspectWindowChain.back());
  Focus(last);
  Press(Qt::Key_W, Qt::ControlModifier | Qt::AltModifier);
  Settle();
  EXPECT_TRUE(InspectWindowChain.empty());
  EXPECT_EQ(WindowOfKind(KindWatch), CurrentWindow());
}

// The layouts INS is typed under: the standard one and others.
struct LayoutCase {
  const char* name;
  void (*edit)(std::vector<std::string>* lines);
};
const LayoutCase Layouts[] = {
    {"Standard", nullptr},
    {"CommandWindowMinimised",
     [](std::vector<std::string>* l) {
       InspectWindowClosing::SetLayout(l, KindCommand, 0, 300, 400, 450, 1, 12);
     }},
    {"CodeWindowMaximised",
     [](std::vector<std::string>* l) { InspectWindowClosing::SetLayout(l, KindCode, 0, 0, 400, 300, 2, 13); }},
    {"InspectKindOnTopMaximised",
     [](std::vector<std::string>* l) {
       InspectWindowClosing::SetLayout(l, KindInspect, 0, 0, 300, 200, 2, 13);
       InspectWindowClosing::SetLayout(l, KindCode, 0, 0, 400, 300, 0, 12);
       InspectWindowClosing::SetLayout(l, KindCommand, 0, 300, 400, 450, 0, 11);
     }},
    {"InspectKindMinimised",
     [](std::vector<std::string>* l) { InspectWindowClosing::SetLayout(l, KindInspect, 0, 0, 300, 200, 1, 5); }},
};

class InsTypedWithRealKeys : public InspectWindowClosing, public ::testing::WithParamInterface<LayoutCase> {};

// INS typed with real keys in the code window, the keys going to the
// command line: the Inspect window opens and is the current window; the
// hot key of the command window closes it again.
TEST_P(InsTypedWithRealKeys, OpensTheWindowAndLeavesIt) {
  editProject = GetParam().edit;
  StartActive({});
  TCODEWindow* code = AsCodeWindow(WindowOfKind(KindCode));
  ASSERT_TRUE(code);
  for (int round = 0; round < 2; ++round) {
    Focus(code);
    TypeKeys("INS stats");
    Press(Qt::Key_Return);
    TickUntil([] { return !InspectWindowChain.empty(); });
    ASSERT_EQ(1u, InspectWindowChain.size());
    EXPECT_EQ(InspectWindowChain.back(), CurrentWindow());
    Press(Qt::Key_C, Qt::ControlModifier | Qt::AltModifier);
    Settle();
    EXPECT_TRUE(InspectWindowChain.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Layouts, InsTypedWithRealKeys, ::testing::ValuesIn(Layouts),
                         [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

}  // namespace
