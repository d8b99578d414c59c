// The common failure exit of a command: report message n and abort.
#pragma once

// Drops pending pasted input, ends an output capture, turns console output
// and macro echo on, reports message n (for 34 ErrorWord is cleared again),
// closes the source-file reader's handles, the command file and the output
// log, and abandons the command.
[[noreturn]] void AbortWithError(int n);
// What AbortWithError undoes in the layers above the ground; each layer
// sets its own members (null: nothing to undo there).
struct AbortCleanupCalls {
  void (*endConsoleCapture)();  // the console: capture ended, output on
  void (*echoMacros)();         // the macro runner: echo on
  void (*closeCommandFile)();   // the command file
  void (*closeOutputLog)();     // the output log
};
extern AbortCleanupCalls AbortCleanup;
// The source-file reader's handles; set by the reader when it exists.
extern void (*CloseFileReaderHandles)();
