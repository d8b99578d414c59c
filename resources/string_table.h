// The string resources: numbered texts, kept as UTF-8 in resources/strings.txt
// and handed to the core in code page 932. Message n of the core is resource
// n + 1.
#pragma once

// Converts the whole table to code page 932 (the texts not converted yet).
// Returns false when any text cannot be converted (or the conversion is not
// available); the texts that did convert are still served.
bool InitStringTable();
// String resource id in code page 932; "" for an id without a text (or one
// that cannot be converted). Safe for any id; converts the text on its first
// use.
const char* ResString(int id);
// The same resource as UTF-8, as written in the table (for the front end).
const char* ResStringUtf8(int id);
// Message n of the core (resource n + 1) in code page 932; "" when none.
const char* CoreMessage(int n);
