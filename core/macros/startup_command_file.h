// How the key reader runs the start-up macro file "init.mcr": as a command
// file of the macro language, through the "<" statement.
#pragma once

// The text "<name" and CR become pending input of the key reader, so the
// line runs as if typed.
void RunStartupCommandFile(const char* name);
