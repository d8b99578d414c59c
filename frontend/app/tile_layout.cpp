// The tiling arithmetic, with integer divisions throughout.
#include "frontend/app/tile_layout.h"

#include "frontend/app/window_layout.h"

// Turns the ordered list of visible windows into one rectangle each, filling the client area
// column by column. TileLayout counts the main group, asks TileColumnCount for the columns and
// walks the list once; pos and x carry the next window and the next left edge from column to
// column. The list must keep this order: the main group has to come first, because the first g
// entries become the first column, and the code window has to lead it to get its larger height.
const int TileOrder[13] = {KindCode, KindCode1, KindCommand, KindWatch, KindMemory, KindRegister, KindStack,
                           KindLocal, KindBackTrace, KindBreak, KindMemo, KindHistory, KindIo};

namespace {
// Must name the same kinds as the first five entries of TileOrder, since TileLayout only counts
// them and then takes that many from the front.
bool IsMainGroup(int kind) {
  return kind == KindCode || kind == KindCode1 || kind == KindCommand || kind == KindWatch || kind == KindMemory;
}
}  // namespace

// The smallest c from 2 up whose square reaches m, less one when no main-group column is needed: m
// = 5 gives 3 columns with a main group and 2 without.
int TileColumnCount(int g, int m) {
  if (m == 0) return 1;
  int c = 2;
  while (c * c < m) ++c;
  return g == 0 ? c - 1 : c;
}

std::vector<TileRect> TileLayout(const std::vector<int>& kinds, int W, int H) {
  int n = static_cast<int>(kinds.size());
  std::vector<TileRect> rects(n);
  if (n == 0) return rects;
  int g = 0;
  for (int k : kinds)
    if (IsMainGroup(k)) ++g;
  int m = n - g;
  int c = TileColumnCount(g, m);
  int p = n / c;
  int cw = W / c;
  int x = 0;
  int pos = 0;
  int rh = 0;
  bool registerSplit = false;
  for (int k = 0; k < c && pos < n; ++k) {
    if (g > 0) {
      if (k == 0) {
        p = g;
        // With a single column beside it the main group gets about two thirds: W = 1000 gives 666,
        // less 15, so 651.
        if (c == 2) {
          cw = 2 * W / 3;
          if (cw > 100) cw -= 15;
        } else {
          cw = W / 2;
        }
      } else if (k == 1) {
        // The other windows are shared out evenly and the last column takes the remainder: m = 5
        // in two columns gives 2, then 3.
        p = m / (c - 1);
        cw = (W - cw) / (c - 1);
      }
      // Height of a leading code window, twice an even share: g = 4 and H = 900 give 360, and the
      // three windows below it get 180 each.
      rh = 2 * H / (g + 1);
    }
    int right;
    if (k == c - 1) {
      p = n - pos;
      right = W;
      cw = W - x;
    } else {
      right = x + cw;
    }
    if (p > n - pos) p = n - pos;
    if (p <= 0) continue;
    if (kinds[pos] != KindCode) rh = H / p;
    int top = 0;
    for (int i = 0; i < p; ++i, ++pos) {
      int bottom = i == p - 1 ? H : top + rh;
      TileRect& r = rects[pos];
      // Needs a following window in the same column to pair with; the pair uses up two slots,
      // hence the extra steps of i and pos.
      if (kinds[pos] == KindRegister && !registerSplit && p > 1 && i + 1 < p) {
        // the register window takes the left half of a double slot, the
        // next window the right half beside it
        registerSplit = true;
        // A pair that ends the column runs down to H, so the rounding of rh leaves no gap.
        bottom = (p == 2 || i + 2 >= p) ? H : top + 2 * rh;
        r = {x, top, x + cw / 2, bottom};
        ++i;
        ++pos;
        rects[pos] = {x + cw / 2, top, right, bottom};
        top = bottom;
        continue;
      }
      r = {x, top, right, bottom};
      if (kinds[pos] == KindCode && p > 1) rh = (H - (bottom - top)) / (p - 1);
      top = bottom;
    }
    x += cw;
  }
  return rects;
}
