// The single-instance guard: a lock file in the user's runtime directory,
// held for the life of the process.
#pragma once
#include <string>

// The lock file's path: $XDG_RUNTIME_DIR/KESTRAM.lock, or in the temporary
// directory with the user id when there is no runtime directory.
std::string SingleInstanceLockPath();
// Takes the lock; false when another process holds it. The lock is kept
// until the process ends.
bool AcquireSingleInstance();
