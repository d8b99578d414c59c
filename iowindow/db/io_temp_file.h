// The temporary file that holds a preprocessed definition file.
#pragma once
#include <string>

#include "core/runtime/core_types.h"

// The directory for it: "TMP", else "TEMP", else the current directory.
std::string IoTempDirectory();
// A new file of a unique name in that directory, created exclusively with
// mode 0600 (a name that exists, a symbolic link too, is never opened) and
// removed from the directory at once, so that it goes with its handle. The
// handle for reading and writing, or -1.
i32 IoCreateTempFile();
