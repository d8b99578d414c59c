// The core's host services on Qt: boxes, beep, clocks, clipboard, help and
// the setup program.
#pragma once
#include <QString>

// Fills HostInterface with the Qt services.
void InstallQtHostInterface();
// Help: the help window at a context's topic; context 0 the keyword
// search (key: the keyword to begin with).
void ShowHelpTopic(unsigned context, const QString& keyword = QString());
// Starts the setup program from the program's directory with arguments
// (not waited for); false when it cannot be started.
bool StartSetupProgram(const QString& arguments);
// Whether the setup program is there to be started (tests answer it).
extern bool (*SetupProgramAvailable)();
