// File names between the core's code page 932 and the host's UTF-8 file
// system: a Japanese name the user typed or chose reaches the right file,
// and a directory the host reports reads as Japanese in the core.
#pragma once
#include <string>

// The UTF-8 form of a code page 932 name that holds non-ASCII bytes; false
// (out untouched) for a pure ASCII name, a name that already reads as UTF-8
// (the host's own, from the command line) or bytes that are not code page 932.
bool Cp932NameToHost(const std::string& name, std::string* out);
// The code page 932 form of a UTF-8 host name that holds non-ASCII bytes;
// false (out untouched) for a pure ASCII name or one code page 932 cannot
// spell.
bool HostNameToCp932(const std::string& name, std::string* out);
