// The front end's own command-line options ("-D" directory, "@" option
// file) and the start-up option text handed to the core.
#pragma once
#include <string>
#include <vector>

struct FrontEndOptions {
  bool ok = true;           // false: an opening quote without its closing one
  std::string upperCased;   // the whole command line, upper-cased (the error box shows it)
  std::string directory;    // "-D": from the original text, quotes removed
  std::string optionFile;   // "@": from the original text, quotes removed
  std::string rest;         // " " + what is left (options blanked, letter case kept) + " "
};

// The command line as one text: the arguments joined by blanks; an argument
// with a blank and no quote of its own is quoted (for "-D" and "@" the name
// behind the option), so that it stays one option.
std::string JoinCommandLine(const std::vector<std::string>& arguments);
// Parses on an upper-cased copy; names and the rest are taken from the
// original text at the same offsets, since file names here are case-sensitive.
FrontEndOptions ParseFrontEndOptions(const std::string& commandLine);

// An option file's text as the core takes it: a final Ctrl-Z dropped, every
// CR LF two blanks, one blank after it. False when it cannot be read.
bool ReadOptionFileText(const std::string& path, std::string* text);

// The start-up option text is bounded by the core's shared text buffer; these
// refuse (and change nothing) when the result would not fit.
bool SetSharedOptionText(const std::string& text);
bool AppendSharedOptionText(const std::string& text);
bool PrependSharedOptionText(const std::string& text);
