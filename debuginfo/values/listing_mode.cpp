// How the variable listings print values: the mode the value printers read.
#include "debuginfo/values/listing_mode.h"

i16 LocalsListingMode = 0;
