// The core's start-up options and the state they set.
#pragma once
#include "core/runtime/core_types.h"

extern u32 DebugAreaScale;
extern u32 MacroStoreSize;
constexpr u32 DefaultSourceExtensionSize = 10;
extern char DefaultSourceExtension[DefaultSourceExtensionSize];
extern i16 TabWidth;
extern i16 ObjectKind;
extern i16 DirectoryNamesFlag;
extern i16 FrameRegister;
extern u16 PrologueAddiPattern;
extern u16 PrologueMovPattern;
extern i32 EmulatorInterfaceNumber;
extern i16 SetupOnQuitOption;
extern i16 ExecOptionBits;

// "-KEY" asks for playback, "-LOG" for recording; the key files are opened
// later in start-up (handles 0 until then).
enum KeyFileModeValue : i16 { KeyFileNone = 0, KeyFilePlayback = 1, KeyFileRecord = 2 };
extern i16 KeyFileMode;
extern i16 KeyRecordFile;
extern i16 KeyPlaybackFile;
constexpr u32 OptionFileNameSize = 260;
extern char KeyFileName[OptionFileNameSize];
extern char LoadFileName[OptionFileNameSize];
extern i16 LoadFileGiven;
// The source search list of "-SD" (null: the "ZUVOD" environment value).
extern const char* SourceDirList;
// "-TVEZO": the key reader rebinds Ctrl+E and Ctrl+X in key mode 1.
extern i16 VezoKeyBinding;

// Bounds of the sizes "-B"/"-G" accept (the numbers before scaling by 64).
constexpr u32 DebugAreaOptionLimit = 1000000;
// The debug-information budget without "-B" (before the division by 64,000
// at start-up): room for a program of some 20 MB of debug information. The
// store's blocks are mapped as they are needed and their pages touched as
// they are used, so the room costs nothing until a program fills it.
constexpr u32 DefaultStoreBudget = 100;
constexpr u32 DefaultDebugAreaScale = DefaultStoreBudget * 64000;
constexpr u32 MacroStoreOptionLimit = 16384;

// Restores the values the options have at load.
void ResetStartupOptions();
// Parses the option text at ParsePointer. On an error sets ErrorWord and
// returns the start of the offending option; otherwise null.
const char* ParseStartupOptions();
