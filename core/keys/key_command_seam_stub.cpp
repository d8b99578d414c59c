// Stand-ins for the side panel and the background-access report, as far as the
// key handlers use them.
#include "core/keys/key_command_seam_stub.h"

void RedrawSidePanelIfPending() {}

void ReportBackgroundAccessFailure() {}
