// Wildcard matching of names: '*' stands for any run of characters, '?'
// for one character (a double-byte character counts as one); letters
// compare exactly.
#pragma once

bool WildcardMatch(const char* pattern, const char* name);
// Symbol-name completion's rule on top: a leading '_' of the name is
// ignored unless the pattern starts with '_'.
bool SymbolNameMatches(const char* pattern, const char* name);
