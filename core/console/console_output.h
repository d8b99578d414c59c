// The console character sink: one character routed to the trace-text hook,
// the capture buffer, the screen, the output history and the output log.
#pragma once
#include "core/runtime/core_types.h"

extern u8 LastOutputChar;
extern u8 ConsoleOutputOn;
// The output log's file handle, 0 none.
extern u16 OutputLogHandle;
// Writes the log's bytes; filled by the file services.
extern void (*OutputLogWriter)(u16 handle, const u8* bytes, u32 count);

// While set, every character goes to this sink only (trace-frame text).
extern void (*CaptureHook)(u8 c);

// Output capture for window lines: at most ScreenColumns - 1 characters.
void BeginCaptureBuffer(char* buffer, u32 size);
// Terminates the captured text; returns its length.
u32 EndCaptureBuffer();
bool CaptureActive();
// Characters held by the capture buffer so far, and whether it takes no
// more (ScreenColumns - 1 characters, or its size).
u32 CaptureLength();
bool CaptureFull();

void ConPutChar(u8 c);
void ConPutString(const char* text);
// The text from its n-th character on; a start on a trail byte prints a blank.
void ConPutStringFrom(const char* text, u32 n);
void ConPutSigned(const char* text);
void PrintHexWord(u32 value);
void NewLineHexWord(u32 value);

// The log's encoding: '\n' becomes CR LF, a lead byte goes out with the byte
// that follows it, BS and TAB are kept, other control characters dropped.
void WriteOutputLogChar(u8 c);
