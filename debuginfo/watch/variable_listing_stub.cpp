// Placeholder listings that list nothing, until the listings are built.
#include "debuginfo/watch/variable_listing.h"

i16 LocalsListingMode = 0;

u32 ListMatchingVariables(const char*, u32) { return 0; }
int ListScopeVariables(u32, const char*) { return 0; }
int ListBlockVariables(u32, const char*) { return 0; }
int ListFileStatics(u32, const char*) { return 0; }
int ListGlobalVariables(const char*) { return 0; }
int PrintVariableLine(ValueRecord*, const char*, const char*) { return 0; }
