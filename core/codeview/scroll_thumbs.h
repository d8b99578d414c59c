// Scroll-thumb positions in per mille between the core's areas and the
// console windows' scroll bars.
#pragma once
#include "core/runtime/core_types.h"

// The code area's thumb: in disassembly mode the offset of CodeViewAddress
// into its MAP range (0 outside every range); in source mode from the line
// in the area's first row, the file's line count and the area's height.
u32 GetCodeScrollPermille();
// Source mode's thumb for first line l, n lines in the file, h rows.
u32 SourceScrollPermille(u32 l, u32 n, u32 h);
// The command area's thumb for the history line v shown at the bottom, n
// lines in the history and h rows: 0 while the first screenful is shown.
u32 CommandScrollPermille(u32 v, u32 n, u32 h);
// Inside the core: request 22 for the code window (0) or the command
// window (1) with thumb position p, then yield.
void SetCodeScrollPos(u32 p);
void SetCommandScrollPos(u32 p);
// Inside the core: sends the command area's thumb when the output or the
// scroll-back moved it since it was last sent (at the end it stays at 1000
// and is not sent again).
void UpdateCommandScrollThumb();
