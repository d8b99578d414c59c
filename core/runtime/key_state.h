// The key reader's state that the layers below the command language read: the
// key mode, the reader's depth and the Esc latch of a running target.
#pragma once
#include "core/runtime/core_types.h"

// 0 keys are not mapped; 1 the line editor's mapping; 2 single-key prompts.
extern u16 KeyMode;
// Raised while a key is fetched; handlers run only at depth 1.
extern u16 KeyReaderDepth;
// Set when Esc arrives while the target runs (a break request).
extern u16 EscLatch;

// Set by Ctrl+'0': ends a running step or go loop.
extern u16 StepStopRequest;
