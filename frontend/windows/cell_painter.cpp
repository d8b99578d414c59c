// Drawing the core's character cells.
#include "frontend/windows/cell_painter.h"

#include <QHash>
#include <QPainter>

#include "core/console/text_screen.h"
#include "frontend/host/qt_text.h"

namespace {
QColor Complement(const QColor& c) { return QColor(255 - c.red(), 255 - c.green(), 255 - c.blue()); }

struct AttributeRow {
  u8 attribute;
  int background;  // 0 B, 1 T, 2 L, 3 complement of B, 4 complement of T
  int text;
  bool trim;
};
// Attributes not listed: background B, text T, blanks trimmed. 0xF0 is the
// code window's block cursor on a break-point row (15 with its halves
// swapped), inverted like 0x70 so that it stays visible.
constexpr AttributeRow AttributeTable[] = {
    {0x03, 0, 2, false}, {0x20, 2, 0, false}, {0x30, 2, 0, false},
    {0x60, 3, 4, false}, {0x70, 1, 0, false}, {0xF0, 1, 0, false},
};

QColor Pick(int which, const CellColours& c) {
  switch (which) {
    case 1: return c.text;
    case 2: return c.lineNumber;
    case 3: return Complement(c.background);
    case 4: return Complement(c.text);
    default: return c.background;
  }
}
}  // namespace

void AttributeColours(u8 attribute, const CellColours& colours, QColor* background, QColor* text, bool* trimBlanks) {
  for (const AttributeRow& row : AttributeTable) {
    if (row.attribute != attribute) continue;
    *background = Pick(row.background, colours);
    *text = Pick(row.text, colours);
    *trimBlanks = row.trim;
    return;
  }
  *background = colours.background;
  *text = colours.text;
  *trimBlanks = true;
}

QString CellCharacter(const u8* bytes, int available, int* used) {
  const u8 c = bytes[0];
  *used = 1;
  if (c < 0x80) return QString(QChar(c >= 0x20 && c != 0x7F ? c : ' '));
  if (c >= 0xA1 && c <= 0xDF) return QString(QChar(0xFF61 + (c - 0xA1)));  // half-width katakana
  if (!IsLeadByte(c)) return QStringLiteral(" ");
  if (available < 2 || bytes[1] == 0) return QStringLiteral(" ");
  *used = 2;
  static QHash<u16, QString> cache;
  const u16 key = static_cast<u16>(c << 8 | bytes[1]);
  auto it = cache.find(key);
  if (it != cache.end()) return *it;
  const char pair[2] = {static_cast<char>(c), static_cast<char>(bytes[1])};
  QString s = FromCp932(std::string_view(pair, 2));
  if (s.isEmpty()) s = QStringLiteral("  ");
  cache.insert(key, s);
  return s;
}

void DrawCellRun(QPainter& painter, int first, int y, int cellWidth, int cellHeight, const char* text, int count,
                 const QColor& background, const QColor& textColour, bool trimBlanks) {
  if (count <= 0) return;
  painter.fillRect(first * cellWidth, y, count * cellWidth, cellHeight, background);
  const u8* bytes = reinterpret_cast<const u8*>(text);
  int begin = 0, end = count;
  if (trimBlanks) {
    while (begin < end && (bytes[begin] == ' ' || bytes[begin] == 0)) ++begin;
    while (end > begin && (bytes[end - 1] == ' ' || bytes[end - 1] == 0)) --end;
  }
  painter.setPen(textColour);
  const int baseline = y + painter.fontMetrics().ascent();
  for (int i = begin; i < end;) {
    int used = 1;
    QString ch = CellCharacter(bytes + i, end - i, &used);
    if (ch != QLatin1String(" ")) {
      const int x = (first + i) * cellWidth;
      const int width = used * cellWidth;
      const int advance = painter.fontMetrics().horizontalAdvance(ch);
      if (advance > width && advance > 0) {
        // a glyph wider than its cells is squeezed into them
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
