// The letter and digit keys of the data windows that take them as their
// own commands (the base passes only control characters on).
#pragma once
#include <QKeyEvent>

#include "core/runtime/core_types.h"

// The printable ASCII character of a key typed without Ctrl or Alt, else 0.
inline u16 LetterKeyOf(const QKeyEvent* event) {
  if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return 0;
  const QString text = event->text();
  if (text.size() != 1) return 0;
  const u16 c = text[0].unicode();
  return c > 32 && c < 127 ? c : 0;
}
