// The port commands "PI" and "PO" and their line eraser.
#pragma once

// Prints n times backspace, blank, backspace.
void PrintErase(int n);

void CmdPortIn();
void CmdPortOut();
