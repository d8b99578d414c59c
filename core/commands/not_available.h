// Commands and services whose parts of the core are not built yet.
#pragma once

// In the synchronous bridge: status string 740 "この機能はまだ使用できません",
// ErrorWord 1 and an abort to the bridge's abort point. Elsewhere: the
// command error (message 34) and a normal return.
void CommandNotBuilt();
// The bridge's failure: status 740, ErrorWord 1, abort.
[[noreturn]] void ServiceNotAvailable();
