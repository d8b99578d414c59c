// The child windows by kind and the helpers that activate, cycle, maximise
// and close them; the constructors of each kind are registered here.
#pragma once
#include <QString>
#include <vector>

#include "core/runtime/core_types.h"
#include "frontend/app/window_layout.h"

class KMDIChild;
class QMdiArea;

// The window of each kind 0-13 (null: not created; kind 9 stays null, its
// windows are in InspectWindowChain).
extern KMDIChild* WindowTable[WindowKindCount];
// The MDI client the windows live in.
extern QMdiArea* MdiClient;
// The kind of the active child (set on activation).
extern u16 CurrentWindowKind;
// The status bar's legend: 0x4000 | (kind, or 11 for the console windows),
// 0x400E while Ctrl+Alt is held; other values come from the core.
extern u16 LegendCode;
// The code window that shows the core's code area, and the command window.
extern KMDIChild* ActiveCodeWindow;
extern KMDIChild* CommandWindow;
// Open Inspect windows, oldest first.
extern std::vector<KMDIChild*> InspectWindowChain;
// While either is non-zero, CloseInspectWindow does nothing.
extern u16 InspectOpening;
extern u16 InspectCloseHold;
// 0 until the frame's first paint has created the windows.
extern u16 ChildWindowsCreated;

// The constructor of a kind's window (every kind registers one at start-up;
// a kind without one gets no window).
using WindowFactory = KMDIChild* (*)(int kind, const QString& title);
void RegisterWindowFactory(int kind, WindowFactory factory);
KMDIChild* CreateWindowOfKind(int kind, const QString& title);

// The window of kind (null when none).
KMDIChild* WindowOfKind(int kind);
// The active child, or null.
KMDIChild* CurrentWindow();
// Restores a minimised window, minimises the current one, brings any other
// to top; returns the window that was current.
KMDIChild* ActivateWindowKind(int kind);
// Shows a minimised window of kind without taking the activation or the
// keyboard focus from the window that has them.
void ShowWindowKindPassively(int kind);
// Brings the next (0) or previous (1) window that is not minimised to top.
void CycleWindow(int direction);
void ToggleMaximize();
// Closes every Inspect window (unless opening or held).
void CloseInspectWindow();
// Re-reads a layout section and re-applies it (0x100 + section).
void ReloadProjectSection(int n);
// Forgets every window (the frame is going away).
void ClearWindowTable();
