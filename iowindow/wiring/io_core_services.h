// Connects the I/O register database to the core services above it: the
// command parser for typed numbers and the error word its guard keeps.
#pragma once

void InstallIoCoreServices();
