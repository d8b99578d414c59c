// Stand-in key poll until the key reader with playback exists.
#include "core/front_end_protocol.h"
#include "core/user_break.h"

u8 PollKey() { return PollGuiInput() ? KeyEvent.character : 0; }
