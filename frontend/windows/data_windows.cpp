// The data windows' constructors.
#include "frontend/windows/data_windows.h"

#include "frontend/windows/tbreak_window.h"
#include "frontend/windows/tbtrace_window.h"
#include "frontend/windows/thistory_window.h"
#include "frontend/windows/tins_window.h"
#include "frontend/windows/tmemory_window.h"
#include "frontend/windows/treg_window.h"
#include "frontend/windows/tstack_window.h"
#include "frontend/windows/watch_local_windows.h"
#include "frontend/windows/window_table.h"

namespace {
// Turns the data window classes into factory functions of one common signature and registers them
// by kind, so that a window can be built from its kind and title alone. Make is instantiated for
// the class named in a table row, and RegisterDataWindows hands the rows to the window table.
template <class Window>
KMDIChild* Make(int kind, const QString& title) {
  return new Window(kind, title);
}

// A new data window needs a row here, or RegisterDataWindows leaves its kind without a factory.
const struct {
  int kind;
  WindowFactory factory;
} DataWindows[] = {
    {KindRegister, Make<TRegWindow>},
    {KindStack, Make<TStackWindow>},
    {KindBackTrace, Make<TBtraceWindow>},
    {KindBreak, Make<TBreakWindow>},
    {KindWatch, Make<TWatchWindow>},
    {KindLocal, Make<TLocalWindow>},
    {KindMemory, Make<TMemoryWindow>},
    {KindInspect, Make<TInsWindow>},
    {KindHistory, Make<THistoryWindow>},
};
}  // namespace

void RegisterDataWindows() {
  for (const auto& w : DataWindows) RegisterWindowFactory(w.kind, w.factory);
}
