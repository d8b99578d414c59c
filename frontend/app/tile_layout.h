// Tiling the visible child windows: the main group (code, second code,
// command, watch, memory) in the first column, the data windows in the
// columns beside it.
#pragma once
#include <vector>

struct TileRect {
  int left, top, right, bottom;
  bool operator==(const TileRect&) const = default;
};

// The order in which windows are tiled.
extern const int TileOrder[13];
// The rectangles for the visible kinds (in TileOrder, missing ones left
// out) in a client of width and height (the client size less 2).
std::vector<TileRect> TileLayout(const std::vector<int>& kinds, int width, int height);
// The column count for g main-group windows and m others.
int TileColumnCount(int g, int m);
