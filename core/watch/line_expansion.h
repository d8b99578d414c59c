// Expanding and collapsing window lines: a line's flags decide whether its
// children follow it; the lines below keep their own state when children
// come or go.
#pragma once
#include <memory>

#include "core/watch/display_lines.h"
#include "core/watch/value_lines.h"

// The lines below a line that was expanded just now, kept aside while its
// children are built.
struct SavedLines {
  int count = 0;
  std::unique_ptr<LineRecord[]> records;
  std::unique_ptr<char[][DisplayLineWidth]> text;
};

// Applies a line's requested toggle and the limits to its flags and writes
// its marker into text[markerColumn]. Returns true when the line is to be
// followed by its children; a line expanded just now has the lines below
// it moved into saved (put back by RestoreLinesBelow), a line collapsed
// just now loses its old children.
bool UpdateLineExpansion(LineBlock* block, int line, bool expandable, char* text, int markerColumn,
                         SavedLines* saved);
// Puts the lines saved by UpdateLineExpansion back from line on.
void RestoreLinesBelow(LineBlock* block, int line, SavedLines* saved);
// The number of lines after line whose level is above its own.
int ChildLineCount(const LineBlock& block, int line, int lineCount);

// Builds the children of a parent at depth (its children's records get
// level depth + 1) from *count on, expanding those that are expanded;
// false when the lines ran out.
// preset, when given, sets a child's flags (its record and line number
// given) before they decide whether it is expanded.
using PresetLineFlags = void (*)(int line, LineRecord* record);
bool ExpandLines(LineBlock* block, int* count, const char* parentExpression, const ExpandInfo& parent, int depth,
                 u32 scope, PresetLineFlags preset = nullptr);
