// Raw monitor commands: '&' lines and the NC command.
#pragma once

// text begins with '&': sends the rest once, or with nothing after it
// enters the interactive mode ('#' prompt, a line beginning with '&' ends).
void PassEmulatorCommand(const char* text);
void CmdNc();
