// The console windows' place in the frame: their constructors for kinds
// 11 to 13, their answers to the core's requests, the repaint after every
// resume and the heartbeat.
#pragma once

void RegisterConsoleWindows();
