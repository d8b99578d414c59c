// Text at the front end's edge: the core's code page 932 to and from Qt's
// strings, and the string resources as Qt strings.
#pragma once
#include <QString>
#include <string>
#include <string_view>

// Undecodable bytes become U+FFFD; characters without a code page 932 form
// become '?'.
QString FromCp932(std::string_view cp932);
std::string ToCp932(const QString& text);
// String resource id as written in the string table ("" when there is none).
QString ResText(int id);
