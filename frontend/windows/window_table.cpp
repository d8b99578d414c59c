// The window table and its helpers.
#include "frontend/windows/window_table.h"

#include <QApplication>
#include <QMdiArea>
#include <QPointer>

#include "frontend/windows/kmdi_child.h"

// Keeps the child windows by kind, with the factories that build them and the helpers that
// activate, cycle and close them. Inspect windows are kept apart in a chain, and closing them is
// suppressed while InspectOpening or InspectCloseHold is set. Creating a window does not enter it
// in the table, and the helpers do nothing for a kind whose slot is null.
KMDIChild* WindowTable[WindowKindCount];
QMdiArea* MdiClient = nullptr;
u16 CurrentWindowKind = 0;
u16 LegendCode = 0;
KMDIChild* ActiveCodeWindow = nullptr;
KMDIChild* CommandWindow = nullptr;
std::vector<KMDIChild*> InspectWindowChain;
u16 InspectOpening = 0;
u16 InspectCloseHold = 0;
u16 ChildWindowsCreated = 0;

namespace {
// Null until registered, which CreateWindowOfKind turns into a null window.
WindowFactory Factories[WindowKindCount];
}

void RegisterWindowFactory(int kind, WindowFactory factory) {
  if (kind >= 0 && kind < WindowKindCount) Factories[kind] = factory;
}

KMDIChild* CreateWindowOfKind(int kind, const QString& title) {
  if (kind < 0 || kind >= WindowKindCount) return nullptr;
  return Factories[kind] ? Factories[kind](kind, title) : nullptr;
}

KMDIChild* WindowOfKind(int kind) { return kind >= 0 && kind < WindowKindCount ? WindowTable[kind] : nullptr; }

KMDIChild* CurrentWindow() {
  return MdiClient ? qobject_cast<KMDIChild*>(MdiClient->activeSubWindow()) : nullptr;
}

KMDIChild* ActivateWindowKind(int kind) {
  // (an Inspect window that was current closes when another is activated)
  QPointer<KMDIChild> current = CurrentWindow();
  KMDIChild* w = WindowOfKind(kind);
  // Nothing to activate: the current window is returned and keeps its selection.
  if (!w || !MdiClient) return current;
  if (w->isMinimized()) {
    w->showNormal();
    MdiClient->setActiveSubWindow(w);
    // the window kept the keyboard while minimised: its content takes it
    if (QApplication::focusWidget() == w && w->widget()) w->widget()->setFocus();
  } else if (w == current) {
    w->showMinimized();
  } else {
    MdiClient->setActiveSubWindow(w);
    w->raise();
  }
  // The guarded pointer turns null if the activation deleted the previous window, so neither this
  // call nor the caller gets a dangling one.
  if (current) current->ClearSelectionState();
  return current;
}

void ShowWindowKindPassively(int kind) {
  KMDIChild* w = WindowOfKind(kind);
  if (!w || !MdiClient || !w->isMinimized()) return;
  const QPointer<KMDIChild> current = CurrentWindow();
  const QPointer<QWidget> focus = QApplication::focusWidget();
  // the restored window takes the activation for a moment all the same: the
  // Inspect windows stay open through it (the current one may be one)
  const u16 opening = InspectOpening;
  InspectOpening = 1;
  w->setAttribute(Qt::WA_ShowWithoutActivating, true);
  w->showNormal();
  w->setAttribute(Qt::WA_ShowWithoutActivating, false);
  // The former value is put back rather than 0, so an opening already in progress stays protected.
  InspectOpening = opening;
  if (current && current != w && CurrentWindow() != current) MdiClient->setActiveSubWindow(current);
  if (focus && QApplication::focusWidget() != focus) focus->setFocus();
}

void CycleWindow(int direction) {
  if (!MdiClient || CurrentWindowKind == KindInspect) return;
  int kind = CurrentWindowKind;
  for (int step = 0; step < WindowKindCount; ++step) {
    // Stepping back adds 13 modulo 14, so kind 0 goes to 13 without a negative remainder. The loop
    // reaches the starting kind last.
    kind = (kind + (direction == 0 ? 1 : WindowKindCount - 1)) % WindowKindCount;
    KMDIChild* w = WindowTable[kind];
    if (kind == KindInspect || !w || w->isMinimized()) continue;
    MdiClient->setActiveSubWindow(w);
    w->raise();
    w->ClearSelectionState();
    return;
  }
}

void ToggleMaximize() {
  KMDIChild* w = CurrentWindow();
  if (!w) return;
  if (w->isMaximized())
    w->showNormal();
  else
    w->showMaximized();
}

void CloseInspectWindow() {
  if (InspectOpening || InspectCloseHold) return;
  std::vector<KMDIChild*> chain;
  // The global chain is emptied before the deletes, so code that runs during them finds no
  // half-deleted windows in it.
  chain.swap(InspectWindowChain);
  // Newest first, the reverse of the opening order.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) delete *it;
}

// Drops the pointers without deleting a window. The registered factories stay, so windows can be
// created again afterwards.
void ClearWindowTable() {
  for (KMDIChild*& w : WindowTable) w = nullptr;
  InspectWindowChain.clear();
  ActiveCodeWindow = nullptr;
  CommandWindow = nullptr;
  MdiClient = nullptr;
  ChildWindowsCreated = 0;
}
