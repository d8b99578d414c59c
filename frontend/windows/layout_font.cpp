// Fonts and colours of the layout records.
#include "frontend/windows/layout_font.h"

#include <cstring>

#include "frontend/host/qt_text.h"

// Translates the font and colour values of layout records into Qt objects, and colours back again.
const char* const FixedSysSubstitute = "IPAGothic";

QFont LayoutFont(const WindowLayoutRecord& r) {
  char face[FaceNameSize];
  std::memcpy(face, r.faceName, FaceNameSize);
  // The stored name may fill its whole field, so the copy is ended by force.
  face[FaceNameSize - 1] = 0;
  QString family = FromCp932(face);
  if (family.isEmpty() || family.compare("FixedSys", Qt::CaseInsensitive) == 0) family = FixedSysSubstitute;
  QFont font(family);
  font.setStyleHint(QFont::TypeWriter);
  font.setFixedPitch(true);
  int height = r.fontHeight < 0 ? -r.fontHeight : r.fontHeight;
  // Either sign is accepted (-20 gives 20 pixels); 0 and heights from 200 up fall back to 16.
  font.setPixelSize(height > 0 && height < 200 ? height : 16);
  if (r.fontWeight >= 100 && r.fontWeight <= 900) font.setWeight(static_cast<QFont::Weight>(r.fontWeight));
  font.setItalic(r.italic != 0);
  return font;
}

// Red is the lowest byte: 0x00FF8000 gives red 0, green 128, blue 255.
QColor LayoutColour(u32 c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

u32 ColourValue(const QColor& c) {
  return static_cast<u32>(c.red()) | static_cast<u32>(c.green()) << 8 | static_cast<u32>(c.blue()) << 16;
}
