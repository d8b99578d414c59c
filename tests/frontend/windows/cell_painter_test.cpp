// The character cells as the grids draw them: a run of cells drawn as one
// run of glyphs gives the same pixels as each character drawn as text on its
// own, centred in its cells or squeezed into them, in the grids' font and in
// a proportional one.
#include <gtest/gtest.h>

#include <QFont>
#include <QImage>
#include <QPainter>
#include <string>

#include "frontend/windows/cell_painter.h"
#include "frontend/windows/layout_font.h"

namespace {

// Each character drawn as text by itself, the way the cells were drawn
// before they became glyph runs.
void DrawEachCharacter(QPainter& painter, int cellWidth, int y, const std::string& text) {
  const u8* bytes = reinterpret_cast<const u8*>(text.data());
  const int baseline = y + painter.fontMetrics().ascent();
  const int count = static_cast<int>(text.size());
  for (int i = 0; i < count;) {
    int used = 1;
    const QString ch = CellCharacter(bytes + i, count - i, &used);
    if (ch != QLatin1String(" ")) {
      const int x = i * cellWidth, width = used * cellWidth;
      const int advance = painter.fontMetrics().horizontalAdvance(ch);
      if (advance > width && advance > 0) {
        painter.save();
        painter.translate(x, 0);
        painter.scale(static_cast<double>(width) / advance, 1.0);
        painter.drawText(0, baseline, ch);
        painter.restore();
      } else {
        painter.drawText(x + (width - advance) / 2, baseline, ch);
      }
    }
    i += used;
  }
}

QImage Draw(const QFont& font, int cellWidth, int cellHeight, const std::string& text, bool asRun) {
  QImage image(cellWidth * static_cast<int>(text.size()) + 8, cellHeight, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setFont(font);
  if (asRun) {
    DrawCellRun(painter, 0, 0, cellWidth, cellHeight, text.data(), static_cast<int>(text.size()), Qt::white, Qt::black,
                false);
  } else {
    painter.setPen(Qt::black);
    DrawEachCharacter(painter, cellWidth, 0, text);
  }
  return image;
}

TEST(CellPainter, ARunOfGlyphsDrawsWhatEachCharacterDrawnAloneDraws) {
  QFont fixed(FixedSysSubstitute);
  fixed.setPixelSize(16);
  QFont proportional("DejaVu Sans");
  proportional.setPixelSize(16);
  // ASCII, a wide and a narrow letter, half-width katakana (0xB1 0xB2),
  // a double-byte pair (0x82 0xA0, "あ") and a control byte shown blank
  const std::string text = std::string("ST.W r10,8[r29] MWil ") + "\xB1\xB2" + " \x82\xA0" + "\x01" + "~{}|";
  for (const QFont& font : {fixed, proportional}) {
    const QFontMetrics metrics(font);
    const int cellWidth = std::max(1, metrics.horizontalAdvance(QLatin1Char('0')));
    const int cellHeight = metrics.height() + metrics.height() / 4;
    const QImage run = Draw(font, cellWidth, cellHeight, text, true);
    const QImage each = Draw(font, cellWidth, cellHeight, text, false);
    EXPECT_EQ(each, run) << font.family().toStdString();
    EXPECT_NE(run, Draw(font, cellWidth, cellHeight, std::string(text.size(), ' '), true)) << "something drawn";
  }
}

}  // namespace
