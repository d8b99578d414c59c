// The program's own version text for the banner and the About box.
#include "core/runtime/version.h"

const char* KestramVersionText() { return "KESTRAM 0.1.0"; }
