// The emulator library's C interface (filled by the simulated target).
