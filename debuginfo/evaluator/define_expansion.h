// The defines substituted into C expressions before they are evaluated.
#pragma once

constexpr unsigned DefineExpansionSize = 1024;
// The text with every identifier that names a define replaced by the
// define's text (not scanned again); the text itself when there are no
// defines. The expansion holds at most 1023 characters.
const char* ExpandDefines(const char* text);
