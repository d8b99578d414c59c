/*
 * Defines the global decode state record, which lives for the whole program.
 */
#include "core/decode_state.h"

DecodeStateRecord DecodeState;
