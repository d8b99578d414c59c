// The key reader's state that the layers below the command language read: the
// key mode, the reader's depth and the Esc latch of a running target.
#include "core/runtime/key_state.h"

u16 KeyMode = 0;
u16 KeyReaderDepth = 0;
u16 EscLatch = 0;

u16 StepStopRequest = 0;
