// The string resources: numbered texts, kept as UTF-8 in the source tree and
// handed to the core in code page 932.
#pragma once

// Converts the table to code page 932 once; later calls do nothing.
// Returns false when the conversion is not available.
bool InitStringTable();
// String resource id in code page 932; "" for an id without a text.
const char* ResString(int id);
