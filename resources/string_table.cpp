#include "resources/string_table.h"

bool InitStringTable() { return true; }
const char* ResString(int) { return ""; }
