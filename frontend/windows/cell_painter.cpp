// Drawing the core's character cells.
#include "frontend/windows/cell_painter.h"

#include <QGlyphRun>
#include <QHash>
#include <QPainter>
#include <QRawFont>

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

namespace {
// The character at bytes as a number that tells characters apart without
// making their text: a one-byte character is its byte, a double-byte one its
// two bytes (0x8140 and up); 0 is a blank. *used as CellCharacter gives it.
u16 CellCode(const u8* bytes, int available, int* used) {
  const u8 c = bytes[0];
  *used = 1;
  if (c < 0x80) return c > 0x20 && c != 0x7F ? c : 0;
  if (c >= 0xA1 && c <= 0xDF) return c;
  if (!IsLeadByte(c) || available < 2 || bytes[1] == 0) return 0;
  *used = 2;
  return static_cast<u16>(c << 8 | bytes[1]);
}

// One character as the cells draw it: its glyph in the font (0: none, the
// character is drawn as text) and its advance (-1: not looked up yet).
struct CellGlyph {
  quint32 glyph = 0;
  int advance = -1;
};

// The glyphs of the characters drawn so far, per font: shaping a single
// character again at every repaint is most of a grid's paint. One-byte
// characters are found by their byte, double-byte ones by their code.
struct FontGlyphs {
  QRawFont raw;
  CellGlyph single[256];
  QHash<u16, CellGlyph> pairs;
};

FontGlyphs& GlyphsOf(const QFont& font) {
  static QHash<QString, FontGlyphs> fonts;
  // the grids paint run after run in one font: the last one is kept at hand
  // instead of making the font's key for every run
  static QFont* lastFont = nullptr;  // never destroyed: fonts outlive no application
  static FontGlyphs* last = nullptr;
  if (last && font == *lastFont) return *last;
  const QString key = font.key();
  auto it = fonts.find(key);
  if (it == fonts.end()) {
    it = fonts.insert(key, FontGlyphs());
    it->raw = QRawFont::fromFont(font);
  }
  if (lastFont)
    *lastFont = font;
  else
    lastFont = new QFont(font);
  last = &*it;
  return *it;
}

CellGlyph LookUpGlyph(const FontGlyphs& cache, const QFontMetrics& metrics, const QString& ch) {
  CellGlyph g;
  g.advance = metrics.horizontalAdvance(ch);
  if (cache.raw.isValid() && ch.size() == 1 && cache.raw.supportsCharacter(ch[0])) {
    const QList<quint32> indexes = cache.raw.glyphIndexesForString(ch);
    if (indexes.size() == 1) g.glyph = indexes[0];
  }
  return g;
}

CellGlyph GlyphOf(FontGlyphs& cache, const QFontMetrics& metrics, u16 code, const u8* bytes, int available) {
  if (code < 0x100) {
    CellGlyph& g = cache.single[code];
    if (g.advance < 0) {
      int used = 1;
      g = LookUpGlyph(cache, metrics, CellCharacter(bytes, available, &used));
    }
    return g;
  }
  auto it = cache.pairs.find(code);
  if (it != cache.pairs.end()) return *it;
  int used = 2;
  const CellGlyph g = LookUpGlyph(cache, metrics, CellCharacter(bytes, available, &used));
  cache.pairs.insert(code, g);
  return g;
}

// A character drawn on its own: centred in its cells, or squeezed into them
// when its glyph is wider.
void DrawCellText(QPainter& painter, int x, int width, int baseline, const QString& ch, int advance) {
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
}  // namespace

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
  const QFontMetrics metrics = painter.fontMetrics();
  const int baseline = y + metrics.ascent();
  FontGlyphs& cache = GlyphsOf(painter.font());
  // The characters that fit their cells go out as one run of glyphs at
  // their cells' places; the others are drawn one by one.
  static QList<quint32> indexes;
  static QList<QPointF> positions;
  indexes.clear();
  positions.clear();
  for (int i = begin; i < end;) {
    int used = 1;
    const u16 code = CellCode(bytes + i, end - i, &used);
    if (code != 0) {
      const int x = (first + i) * cellWidth;
      const int width = used * cellWidth;
      const CellGlyph g = GlyphOf(cache, metrics, code, bytes + i, end - i);
      if (g.glyph != 0 && g.advance <= width) {
        indexes.append(g.glyph);
        positions.append(QPointF(x + (width - g.advance) / 2, baseline));
      } else {
        DrawCellText(painter, x, width, baseline, CellCharacter(bytes + i, end - i, &used), g.advance);
      }
    }
    i += used;
  }
  if (indexes.isEmpty()) return;
  QGlyphRun run;
  run.setRawFont(cache.raw);
  run.setGlyphIndexes(indexes);
  run.setPositions(positions);
  painter.drawGlyphRun(QPointF(0, 0), run);
}
