// A child window of a kind whose own window is not built yet: an empty grid
// in the layout's colours under the kind's title, so that layouts, hot keys
// and activation already work for it.
#pragma once
#include "frontend/windows/kmdi_child.h"

class TEmptyGridWindow : public KMDIChild {
  Q_OBJECT

 public:
  TEmptyGridWindow(int kind, const QString& title);
};
