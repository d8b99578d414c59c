// Stand-in for the source-file service of the console requests.
#include "core/console/console_request_seam.h"

bool ShowSourceFileLine(const char*, u32) { return false; }
