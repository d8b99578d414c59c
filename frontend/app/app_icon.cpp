// The program's icon: a "K" on a dark blue chip.
#include "frontend/app/app_icon.h"

#include <QPainter>
#include <QPixmap>

// Draws the icon afresh at 16, 32 and 48 pixels, with corners and letter scaled to the size; the
// QApplication must exist first, because QPixmap needs it.
QIcon KestramIcon() {
  QIcon icon;
  for (int size : {16, 32, 48}) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(0, 51, 128));
    p.setPen(Qt::NoPen);
    // At 48 pixels the chip spans 0.5 to 47.5 with a corner radius of 8.
    p.drawRoundedRect(QRectF(0.5, 0.5, size - 1, size - 1), size / 6.0, size / 6.0);
    QFont font("DejaVu Sans");
    font.setBold(true);
    font.setPixelSize(size * 3 / 4);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, "K");
    icon.addPixmap(pixmap);
  }
  return icon;
}
