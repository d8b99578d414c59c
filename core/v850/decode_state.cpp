// The one shared record of the V850 disassembler and line assembler.
#include "core/v850/decode_state.h"

DecodeStateRecord DecodeState;
