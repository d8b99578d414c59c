// The shared drawing helpers.
#include "frontend/windows/drawing.h"

#include "frontend/windows/layout_font.h"

void FillRectColour(QPainter& painter, int left, int top, int right, int bottom, u32 colour) {
  if (right <= left || bottom <= top) return;
  painter.fillRect(QRect(left, top, right - left, bottom - top), LayoutColour(colour));
}

QSize TextExtent(const QFontMetrics& metrics, int count) {
  // one advance per byte: a double-byte character takes two cells
  return QSize(metrics.horizontalAdvance(QLatin1Char('0')) * (count > 0 ? count : 0), metrics.height());
}
