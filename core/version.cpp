/*
 * Hands out the fixed version text, a literal callers must not free.
 */
#include "core/version.h"

const char* KestramVersionText() { return "KESTRAM 0.1.0"; }
