// The task-debugging plug-in's interface: its four entries, the call-back
// table the debugger hands to QelInit and the call-backs' result codes. A
// plug-in compiles against this header alone.
#pragma once
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum {
  QelOk = 0,
  QelWriteFailed = 0x200,
  QelReadFailed = 0x201,
  QelBadRegister = 0x300,
  QelRegisterReadFailed = 0x301,
  QelRegisterWriteFailed = 0x302,
  QelTargetExecuting = 0x402,
  QelRequestPending = 0x403,  // an earlier request is not carried out yet
  QelNoSourceLine = 0x500,
  QelNoSymbol = 0x501,
  QelNotProvided = 0x1000,
};

// State codes of QelNtcStsChg.
enum { QelNoticeBeforeLoad = 0x50, QelNoticeRunStart = 4, QelNoticeStopped = 0x68 };

enum { QelCallbackCount = 43 };

typedef int (*QelNoArgs)(void);
typedef int (*QelTwoValues)(uint32_t, uint32_t, uint32_t* out);
typedef int (*QelReadMemory)(uint32_t address, uint16_t count, uint16_t* done, void* buffer);
typedef int (*QelWriteMemory)(uint32_t address, uint16_t count, const void* buffer, uint16_t* done);
typedef int (*QelGetRegister)(uint32_t number, uint32_t* value);
typedef int (*QelSetRegister)(uint32_t number, uint32_t value);
typedef int (*QelSymbolAddress)(const char* name, uint32_t* address);
// Names are written NUL-terminated within size bytes.
typedef int (*QelSymbolName)(uint32_t address, char* name, uint32_t size, uint32_t* offset);
typedef int (*QelOutU16)(uint16_t* out);
typedef int (*QelAddress)(uint32_t address);
typedef int (*QelLineOf)(uint32_t address, char* file, uint32_t fileSize, char* function, uint32_t functionSize,
                         uint16_t* line);

// The call-back table: size is the table's size in bytes, entries in the
// order of their numbers (see the host for each).
struct QelCallbackTable {
  uint32_t size;
  uint32_t count;
  void* entries[QelCallbackCount];
};

typedef int (*QelInitEntry)(void* instance, uint32_t argument, const struct QelCallbackTable* table);
typedef int (*QelExitEntry)(void);
typedef int (*QelGetImpLvlEntry)(void);
typedef int (*QelNtcStsChgEntry)(uint16_t code);

#ifdef __cplusplus
}
#endif
