// The common failure exit of a command: report message n and abort.
#pragma once

[[noreturn]] void AbortWithError(int n);
