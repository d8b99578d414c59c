// A layout record's font and colours as Qt objects. "FixedSys" (the
// records' default face) is drawn with a Japanese-capable fixed-pitch font.
#pragma once
#include <QColor>
#include <QFont>

#include "frontend/app/window_layout.h"

// The family that stands in for "FixedSys".
extern const char* const FixedSysSubstitute;
QFont LayoutFont(const WindowLayoutRecord& record);
// A colour value 0x00BBGGRR.
QColor LayoutColour(u32 colour);
u32 ColourValue(const QColor& colour);
