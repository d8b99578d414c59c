// "RD" and "WR": target memory from and to S-record, Intel HEX and binary
// files.
#pragma once

void CmdRead();
void CmdWrite();
