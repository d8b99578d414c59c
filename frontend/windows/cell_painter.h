// Drawing the core's character cells: the colours of an attribute, code
// page 932 bytes to characters, and runs of cells drawn one cell per byte so
// that a double-byte character covers exactly two cells whatever the font.
#pragma once
#include <QColor>
#include <QString>

#include "core/runtime/core_types.h"

class QPainter;

struct CellColours {
  QColor background, text, lineNumber;
};

// The one colour table of every grid window: background and text of an
// attribute, and whether blanks at the run's ends are left as background.
void AttributeColours(u8 attribute, const CellColours& colours, QColor* background, QColor* text, bool* trimBlanks);
// The character at bytes (a lead byte takes its trail byte); *used gets 1
// or 2. A lead byte without a trail byte gives a blank.
QString CellCharacter(const u8* bytes, int available, int* used);
// Draws count bytes of text from cell column first on the row whose top is
// y, filled with background; characters in text colour.
void DrawCellRun(QPainter& painter, int first, int y, int cellWidth, int cellHeight, const char* text, int count,
                 const QColor& background, const QColor& textColour, bool trimBlanks);
