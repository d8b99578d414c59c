// Where a step by source line stands and where it stops: the statement rows
// of the line table, and the inlined bodies P steps over as over calls.
#pragma once
#include "core/runtime/core_types.h"

// The line at an address as a step sees it.
struct StepLine {
  bool atRow;      // a row of the line table starts at the address (or, stepping over calls, a piece of an inlined body)
  bool statement;  // a statement row starts there (or an inlined body's call)
  u32 module;      // kAnyStepModule: the call of an inlined body (its file is not kept)
  u32 line;
  // Inlined bodies with a call line that hold the address, not counting
  // those the address enters (the first address of one of a body's pieces
  // stands for its call, as the debugger shows no frames of inlined
  // bodies). A body without a call line (older GCC's DWARF 2 names none)
  // stands for no call: it counts nowhere, and its rows show its own lines.
  u32 inlineDepth;
};
constexpr u32 kAnyStepModule = 0xFFFFFFFFu;

constexpr u32 kNoStepStart = 0xFFFFFFFFu;

// The line at the address: the row that starts there (AddressToLine's
// choice). Stepping over calls (`calls`), also the inlined bodies there;
// where the address enters one (starts a piece of it, with or without a row
// of its own), the line of its call instead, a statement of its own. A body
// that holds `stepStart` (where the step started) is entered by no piece.
StepLine StepLineAt(u32 address, bool calls, u32 stepStart = kNoStepStart);
// The inlined bodies with a call line that hold the address without being
// entered there.
u32 InlineDepthAt(u32 address);
// Whether a step that started at `from` stops at `at`: a statement row of
// another line (any line when the step started inside one); stepping over
// calls, not in an inlined body deeper than the start.
bool StepStopsAt(const StepLine& from, const StepLine& at, bool over);
