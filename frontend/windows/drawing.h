// Drawing helpers the windows share: a rectangle filled with a layout colour
// and the extent of a run of fixed-pitch cells.
#pragma once
#include <QFontMetrics>
#include <QPainter>
#include <QRect>

#include "core/runtime/core_types.h"

// Fills left..right, top..bottom (exclusive) with a colour value 0x00BBGGRR.
void FillRectColour(QPainter& painter, int left, int top, int right, int bottom, u32 colour);
// Width and height of count cells of text drawn one byte per cell.
QSize TextExtent(const QFontMetrics& metrics, int count);
