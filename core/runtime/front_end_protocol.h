// The words through which the core and the front end talk: key slots, the
// wait state, the request word with its parameter block, the console
// geometry the front end keeps for the core, and the core's waits for input.
#pragma once
#include "core/runtime/core_types.h"

struct KeySlotsRecord {
  u16 character;         // typed character (Shift-JIS byte or control), 0 none
  u16 keyCode;           // key code, or internal command (>= 0x100), 0 none
  u16 modifiers;         // bit 0 Shift, bit 3 Alt, bit 4 Ctrl
  u16 pendingMessageId;  // message number + 1 of a failure outside the console
  u16 scrollValue;       // thumb position in per mille for 0x8007
  u16 senderKind;        // window kind of the sending console window
};
extern KeySlotsRecord KeySlots;
// Alias of KeySlots.pendingMessageId.
extern u16& PendingMessageId;

enum : u16 {
  KeyShift = 0x01,
  KeyAlt = 0x08,
  KeyCtrl = 0x10,
};

// The core's key event, written only by WaitGuiInput.
struct KeyEventRecord {
  u8 modifiers;
  u8 keyCode;
  u8 character;
};
extern KeyEventRecord KeyEvent;

// Why the core yielded: 0 running, 1 waiting for a key, 5 finished, 9 busy.
enum : u16 { WaitRunning = 0, WaitForKey = 1, WaitFinished = 5, WaitBusy = 9 };
extern u16 CoreWaitState;

// 1 while the synchronous bridge (ExecGuiRequest) runs a core service on
// the front end's stack.
extern u32 ServiceActive;
// 1 while a failure of the periodic target check has been posted and the
// front end has not yet dealt with it.
extern u16 TargetFailureLatched;

// The request block: the request code, two words the core keeps for itself
// and a 64-byte parameter area typed per request. Pointer fields take their
// natural 8 bytes on x86-64, so records with pointers are laid out with the
// pointers aligned to 8 after the 32-bit words (the area stays 64 bytes).
struct InspectRequest {  // 1
  u32 column, row;
  const char* typeAndName;
  const char* expression;
};
// Request 2: the modules offered by the module dialog. The list can hold
// thousands of modules, so the request block carries only a pointer to it.
constexpr u32 NoModuleChosen = 0xFFFF;
struct ModuleChoiceList {
  u32 count;            // modules listed
  u32 current;          // the position of the module shown now
  u32 chosen;           // answer: the position chosen, NoModuleChosen for Cancel
  const i16* modules;   // module numbers, sorted by their file names
};
struct ModuleRequest {  // 2
  ModuleChoiceList* list;
};
// Request 4: what to search and where to start; the disassembly's rows and
// the front end's answer travel in records of their own.
constexpr u32 FindRowCount = 160;
struct FindRows {  // the code area's rows in disassembly
  u32 lastRow;
  u32 cursorRow;
  u32 addresses[FindRowCount];
  u8 kinds[FindRowCount];
};
struct FindResult {  // the front end's answer
  u32 found;   // 1 when the text was found
  u32 line;    // the line (or row) of the hit
  u32 column;  // its first column
  u32 end;     // the column after the match
  u32 backward;  // the direction searched: 1 upward
};
enum : u32 { FindAreaCommand = 1, FindAreaSource = 2, FindAreaDisassembly = 4, FindAreaRepeat = 0x1000 };
struct FindRequest {  // 4
  u32 area;          // FindArea...
  u32 flags;         // bit 0 again, bit 1 backward, bit 15 disassembly
  u32 startLine;
  u32 startColumn;
  u32 continueLine;  // the line after the last hit, 0 none
  u32 fromHistory;   // 1: the lines come from the output history
  const FindRows* rows;  // disassembly only, else null
  FindResult* result;
};
struct ScrollRequest {  // 5
  u32 codeArea;  // 1 the code area, 0 the command area
  u32 oldTop, newTop, lastRow;
};
struct BreakChangeRequest {  // 7
  u16 flag;
};
struct LineVisibleRequest {  // 9
  u32 otherFile;
  u32 callDepth;
  u32 pc;
  u32 answer;  // 1: show the location in the other code window
};
struct ChoiceRequest {  // 12
  u32 historyLines;  // 1 history lines, 0 symbol names
  u32 count;
  char* buffer;  // null after Cancel
};
struct LegendRequest {  // 13
  u16 keyModeTenth;
};
struct HelpRequest {  // 14
  u16 context;
};
struct WindowStepRequest {  // 17
  u16 previous;
};
struct ScrollPositionRequest {  // 22
  u32 commandWindow;
  u32 position;
};
struct ActivateWindowRequest {  // 28
  u16 kind;
  u16 pad;
  u32 address;
  u32 zero;
};
union RequestParams {
  u8 bytes[64];
  u32 words[16];
  InspectRequest inspect;
  ModuleRequest module;
  FindRequest find;
  ScrollRequest scroll;
  BreakChangeRequest breakChange;
  LineVisibleRequest lineVisible;
  ChoiceRequest choice;
  LegendRequest legend;
  HelpRequest help;
  WindowStepRequest windowStep;
  ScrollPositionRequest scrollPosition;
  ActivateWindowRequest activate;
};
static_assert(sizeof(RequestParams) == 64, "the parameter area is 64 bytes");

struct CoreRequestBlockRecord {
  u16 request;        // GuiRequest
  u16 playbackState;  // the key reader's own words; the front end
  u16 pollCounter;    // never touches them
  u16 pad;
  RequestParams params;
};
static_assert(sizeof(CoreRequestBlockRecord) == 72, "request word, two core words, 64-byte area");
extern CoreRequestBlockRecord CoreRequestBlock;
// Alias of CoreRequestBlock.request: 0 none.
extern u16& GuiRequest;

enum : u16 {
  RequestInspect = 1,
  RequestModuleDialog = 2,
  RequestFind = 4,
  RequestScroll = 5,
  RequestRefreshAll = 6,
  RequestRefreshBreak = 7,
  RequestSwitchCodeWindow = 8,
  RequestLineVisible = 9,
  RequestWatch = 10,
  RequestMessageBox = 11,
  RequestChoice = 12,
  RequestLegend = 13,
  RequestHelp = 14,
  RequestPaste = 15,
  RequestPageCopy = 16,
  RequestNextWindow = 17,
  RequestOptionDialog = 18,
  RequestCopyMessage = 19,
  RequestMaximise = 20,
  RequestResetCodeViews = 21,
  RequestScrollPosition = 22,
  RequestLineNumberDialog = 23,
  RequestReloadLayout = 24,
  RequestShowPc = 26,
  RequestRefreshHistory = 27,
  RequestActivateWindow = 28,
  RequestExit = 100,
};

// Leaves a request for the front end and yields; the answer, if any, is in
// CoreRequestBlock.params when this returns. Outside the coroutine the
// request is dropped (a synchronous service only notes it in GuiRequest for
// the bridge, which restores the word).
void RaiseGuiRequest(u16 code);

// Console geometry kept by the front end.
extern i16 CodeAreaColumns;
extern i16 CommandAreaColumns;
extern i16 CodeAreaRows;
extern i16 CommandAreaRows;
extern u16 MouseColumn, MouseRow;

// Published by the core: the caret cell (-1, -1 none), a new code-window
// title (null none; the front end clears it).
struct CoreCursorRecord {
  i16 column, row;
};
extern CoreCursorRecord CoreCursor;
extern const char* PendingCodeTitle;

// Keys go to the code area (1) or the command line (0).
extern u16 CodeViewFocus;
// Text handed between the front end and the core (paste, inspect, jump).
extern char CommandText[1024];
// Start-up option text and other front-end-to-core texts.
constexpr u32 SharedTextBufferSize = 8192;
extern char SharedTextBuffer[SharedTextBufferSize];
// 1 the program is to end; bit 1: the next core box asks whether to end.
extern u16 QuitFlag;

// Waits for input: records the state, yields (or takes the next key the
// front end queued ahead, see type_ahead.h), takes the key slots.
// Returns 1 when input is present, else 0.
int WaitGuiInput(u16 state);
void ResetPollTimer();
// Yields with state 9 at most once per interval; returns the cached result.
int PollGuiInput();
// Milliseconds from the last PollGuiInput until its next yield, by the core's
// clock as last read there.
u32 TimeToNextGuiPoll();

// A call the front end (or a test driver) leaves for the core to run on its
// own stack right after its next resume, inside an abort bracket unless
// bracketed is false (an abort then reaches the command loop).
using CoreCallFn = void (*)(void*);
void PostCoreCall(CoreCallFn fn, void* arg, bool bracketed = true);
