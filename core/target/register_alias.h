// The register aliases of V850 assembly text.
#pragma once

// "sp", "gp", "tp", "ep", "lp" in either letter case, not followed by an
// identifier character: the register number (3, 4, 5, 30, 31), else -1.
int LookupRegisterAlias(const char* text);
