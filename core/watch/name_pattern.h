// Matching variable names against a listing's pattern: '*' any run of
// characters, '?' one character; letters compare without regard to case
// unless names are case-sensitive.
#pragma once

// 0 no match, 1 a match without wildcards, 2 a match with wildcards.
int MatchNamePattern(const char* pattern, const char* name);
