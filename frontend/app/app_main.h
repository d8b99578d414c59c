// The program's start and end: the single-instance guard, the front end's
// options, the application object and its frame, and the run loop.
#pragma once
#include <memory>
#include <string>
#include <vector>

class TMDIApp;

// Everything before the run loop: returns the exit code when the program
// ends before it (255 for a second instance or an option error), else -1
// with the application built, the core started and the frame shown.
int StartKestram(const std::vector<std::string>& arguments, std::unique_ptr<TMDIApp>* app);
// The start cannot go on without the project file: the program ends with
// 255, and standard error says where a working folder's first one comes
// from.
void EndStartWithoutProjectFile(const std::string& path);
// The exit code of a program that has left its run loop.
int KestramExitCode(int runResult);
// main(): start, run, end.
int KestramMain(int argc, char** argv);
