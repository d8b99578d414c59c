/* The emulator library's C interface (zyn4w32).
 *
 * Every call returns a 32-bit result code, 0 = success. Every call except
 * ZynSetIFNo, ZynOpen and ZynGetErrorString takes the handle that ZynOpen
 * returned as its first argument. Records are little-endian with the offsets
 * asserted below.
 *
 * Behind this interface stands a simulated V850/V850E chip (see
 * docs/simulated-target.md, "The emulator library"): the CPU runs on a worker thread
 * of the library while the target runs, and every call is thread-safe.
 */
#ifndef KESTRAM_ZYN4W32_H
#define KESTRAM_ZYN4W32_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Result codes ------------------------------------------------------ */
enum {
  ZYN_OK = 0,
  ZYN_ERR_HANDLE = 1,          /* the handle is not the open connection's */
  ZYN_ERR_NULL = 2,            /* a required pointer is null */
  ZYN_ERR_ALREADY_OPEN = 3,    /* ZynOpen while a connection is open */
  ZYN_ERR_OPEN_BLOCK = 5,      /* the open block's first word is not 1 */
  ZYN_ERR_SETTINGS = 6,        /* the settings file or variables are bad */
  ZYN_ERR_RUNNING = 10,        /* the call needs a stopped target */
  ZYN_ERR_UNIT = 11,           /* access unit not 1, 2 or 4 */
  ZYN_ERR_ALIGN = 12,          /* address not aligned to the unit */
  ZYN_ERR_LENGTH = 13,         /* length not a multiple of the unit, or too long */
  ZYN_ERR_REGISTER = 14,       /* register number out of range */
  ZYN_ERR_TRIGGER_ID = 15,     /* trigger id out of range */
  ZYN_ERR_PARAM = 16,          /* a record field holds a value not allowed */
  ZYN_ERR_BREAK_FULL = 17,     /* every execution break point is in use */
  ZYN_ERR_RTRM_RANGE = 18,     /* outside the 1024-byte real-time RAM window */
  ZYN_STEP_STOPPED = 22,       /* ZynStep: the step ended with a stop cause */
  ZYN_ERR_MAP_INTERNAL = 23,   /* ZynMap over the chip's internal memory */
  ZYN_ERR_GUARD = 30,          /* access to guarded (GARD) memory */
  ZYN_ERR_UNMAPPED = 31,       /* access outside every memory (bus error) */
  ZYN_ERR_COMMAND = 40,        /* unknown monitor command */
  ZYN_TRACE_BEYOND = 46,       /* ZynOpenTrace: frame beyond the stored data */
  ZYN_TRACE_BUSY = 95,         /* ZynOpenTrace: the trace is still sampling */
  ZYN_ERR_NO_RESPONSE = 101,   /* emulator not responding; needs ZynInit */
  ZYN_WARN_STATUS = 116,       /* warning, shown as the status */
  ZYN_ERR_HARDWARE = 117,      /* emulator hardware fault; needs ZynInit */
  ZYN_TRACE_NO_DATA = 229      /* no (more) trace data */
};
/* Stop-cause codes 0xA0..0xAF (ZynGetErrorString) come from the break status
 * bits below: the lowest set bit n among bits 0..15 gives code 0xA0 + n. No
 * result code lies in 160..175. */

/* ---- Break status (ZynGetBreakStatus) ------------------------------------ */
enum {
  ZYN_STOP_GUARD_FETCH = 1u << 1,   /* 0xA1 fetch from guarded memory */
  ZYN_STOP_BUS_ERROR = 1u << 2,     /* 0xA2 data access to unmapped/guarded memory */
  ZYN_STOP_UNMAPPED_FETCH = 1u << 3,/* 0xA3 fetch from unmapped memory */
  ZYN_STOP_ILLEGAL = 1u << 4,       /* 0xA4 illegal opcode (PC at it) */
  ZYN_STOP_RESET = 1u << 5,         /* 0xA5 the running target was reset */
  ZYN_STOP_HALT = 1u << 6,          /* 0xA6 HALT executed (PC behind it) */
  ZYN_STOP_EXIT = 1u << 7,          /* 0xA7 exit call (TRAP 31 with r6 = 1) */
  ZYN_STOP_HW_EVENT = 1u << 11,     /* 0xAB hardware break event (ids 6..9) */
  ZYN_STOP_BREAK = 1u << 12,        /* 0xAC execution break point (silent) */
  ZYN_STOP_STEP = 1u << 14,         /* 0xAE step done (silent) */
  ZYN_STOP_FORCED = 1u << 15,       /* 0xAF stopped by ZynBreak (silent) */
  ZYN_STATUS_TRACE_STOPPED = 1u << 24 /* while running: a trace event stopped sampling */
};

/* ---- Register numbers (ZynSetReg, ZynGetReg, ZynReadAllReg order) -------- */
enum {
  ZYN_REG_PC = 32, ZYN_REG_EIPC = 33, ZYN_REG_EIPSW = 34, ZYN_REG_FEPC = 35,
  ZYN_REG_FEPSW = 36, ZYN_REG_ECR = 37, ZYN_REG_PSW = 38,
  ZYN_REG_EXTRA = 39,            /* block value 39: always 0 */
  ZYN_REG_COUNT = 40,            /* ZynReadAllReg fills 40 x u32 (160 bytes) */
  /* ZynGetReg only: system register n (0..31, e.g. 20 CTBP) as
     ZYN_REG_SYSTEM + n; not part of the register block */
  ZYN_REG_SYSTEM = 0x100
};

/* ---- Map kinds, access codes, sizes -------------------------------------- */
enum { ZYN_MAP_GARD = 0, ZYN_MAP_TARGET = 1, ZYN_MAP_ROM = 2, ZYN_MAP_RAM = 3,
       ZYN_MAP_INTERNAL = 4 };
enum { ZYN_ACCESS_READ = 10, ZYN_ACCESS_WRITE = 11, ZYN_ACCESS_READ_WRITE = 12,
       ZYN_ACCESS_EXEC = 13, ZYN_ACCESS_ANY = 77 };
enum { ZYN_SIZE_BYTE = 0, ZYN_SIZE_HALF = 1, ZYN_SIZE_WORD = 2, ZYN_SIZE_ANY = 3 };
enum { ZYN_TRIG_DISABLE = 0x80 };
/* Comparison codes of trigger id 5 (applied to the event's address). */
enum { ZYN_CMP_IN = 0, ZYN_CMP_OUT = 1, ZYN_CMP_LT = 2, ZYN_CMP_GT = 3,
       ZYN_CMP_NE = 4, ZYN_CMP_EQ = 5, ZYN_CMP_LE = 6, ZYN_CMP_GE = 7,
       ZYN_CMP_NONE = 8 };

enum { ZYN_RTRM_SIZE = 1024, ZYN_TRACE_FRAMES = 32768, ZYN_FILL_MAX = 65536,
       ZYN_COMMAND_BUFFER = 4096, ZYN_MAX_BREAKS = 64, ZYN_MAP_LIST_MAX = 64 };

/* ---- Records ------------------------------------------------------------- */
typedef struct ZynOpenBlock {    /* 44 bytes */
  uint32_t version;              /* +0  must be 1 */
  uint16_t reserved4[3];         /* +4  0 */
  uint16_t error_code;           /* +10 written by a failed ZynOpen */
  uint8_t reserved12[32];        /* +12 0 */
} ZynOpenBlock;

typedef struct ZynMemDesc {      /* 8 bytes */
  uint16_t unit;                 /* +0 access unit 1, 2 or 4 */
  uint16_t reserved;             /* +2 0 */
  uint32_t address;              /* +4 */
} ZynMemDesc;

typedef struct ZynBreakDesc {    /* 8 bytes */
  uint16_t reserved0;            /* +0 0 */
  uint16_t reserved2;            /* +2 0 */
  uint32_t address;              /* +4 */
} ZynBreakDesc;

typedef struct ZynMapEntry {     /* 12 bytes */
  uint16_t kind;                 /* +0 ZYN_MAP_* */
  uint16_t reserved;             /* +2 0 */
  uint32_t start;                /* +4 */
  uint32_t size;                 /* +8 bytes */
} ZynMapEntry;

typedef struct ZynTrigPoint {    /* 32 bytes (30 used) */
  uint16_t id;                   /* +0  1..5 trace, 6..9 break; | 0x80 disable */
  uint16_t reserved2;            /* +2 */
  uint32_t address;              /* +4 */
  uint16_t compare;              /* +8  ZYN_CMP_* (id 5) */
  uint16_t pad10;                /* +10 */
  uint32_t end_address;          /* +12 */
  uint16_t access;               /* +16 ZYN_ACCESS_* */
  uint16_t pad18;                /* +18 */
  uint32_t data;                 /* +20 */
  uint32_t inverted_mask;        /* +24 1 bits are not compared */
  uint16_t size;                 /* +28 ZYN_SIZE_* */
  uint16_t pad30;                /* +30 */
} ZynTrigPoint;

typedef struct ZynTracePos {     /* 4 bytes */
  uint16_t frame;                /* +0 frame number, 0 = oldest */
  uint16_t reserved;             /* +2 0 */
} ZynTracePos;

typedef struct ZynTraceMode {    /* 6 bytes */
  uint16_t delay;                /* +0 frames recorded after a trace event, <= 0x7FFF */
  uint16_t three;                /* +2 must be 3 */
  uint16_t tag_mode;             /* +4 divider index 0..14 | 0x80 add */
} ZynTraceMode;

typedef struct ZynEnvRec {       /* 10 bytes: the CPU settings record */
  uint16_t sizes;                /* +0 bits 0-3 ROM index, bits 4-7 RAM code */
  uint16_t cpu_mode;             /* +2 0, 1, 2, 3, 6, 7 */
  uint16_t reserved4;            /* +4 0 */
  uint16_t masks;                /* +6 WAIT 1, HLDRQ 2, NMI 4, RESET 0x20, STOP 0x40 */
  uint16_t wait;                 /* +8 0..5 */
} ZynEnvRec;

typedef struct ZynChipRec {      /* 8 bytes */
  uint16_t interface_no;         /* +0 the number given to ZynSetIFNo */
  uint16_t core;                 /* +2 0 V850, 1 V850E */
  uint16_t chip_code;            /* +4 the chip code (settings, default 0) */
  uint16_t version;              /* +6 library version, 0x0100 */
} ZynChipRec;

enum { ZYN_INFO_RUNNING = 0x08 };
typedef struct ZynRunInfo {      /* 16 bytes */
  uint8_t state;                 /* +0 bit 3: the target runs */
  uint8_t reserved1[3];          /* +1 */
  uint32_t break_status;         /* +4 as ZynGetBreakStatus */
  uint32_t instructions;         /* +8 executed by the current or last run */
  uint32_t pc;                   /* +12 the PC (while running: at the last slice) */
} ZynRunInfo;

enum { ZYN_TF_ACCESS = 0x8000, ZYN_TF_READ = 0x4000, ZYN_TF_SIZE_SHIFT = 12,
       ZYN_TF_FETCH = 0x0800, ZYN_TF_UNREADABLE = 0xFFFF };
enum { ZYN_TF_SIZE_HALF = 0, ZYN_TF_SIZE_BYTE = 1, ZYN_TF_SIZE_WORD = 2, ZYN_TF_SIZE_NONE = 3 };
typedef struct ZynTraceFrame {   /* 40 bytes */
  uint32_t fetch_address;        /* +0 */
  uint32_t fetch_data;           /* +4 first halfword in the low half */
  uint32_t access_address;       /* +8 */
  uint32_t access_data;          /* +12 */
  uint16_t reserved16;           /* +16 0 */
  uint16_t probe;                /* +18 bits 3-0; 0 */
  uint16_t time_stamp;           /* +20 0xFFFF = none */
  uint16_t status;               /* +22 ZYN_TF_* */
  int16_t number;                /* +24 the frame's position, 0 = oldest */
  uint8_t unused26[14];          /* +26 0 */
} ZynTraceFrame;

/* ---- Calls --------------------------------------------------------------- */
uint32_t ZynSetIFNo(int32_t interface_no);
uint32_t ZynOpen(ZynOpenBlock* block);
uint32_t ZynInit(uint32_t h);
uint32_t ZynReset(uint32_t h);
uint32_t ZynClose(uint32_t h);
uint32_t ZynCommand(uint32_t h, char* buffer, uint32_t mode);
uint32_t ZynGetEnv(uint32_t h, ZynChipRec* chip, ZynEnvRec* env);
uint32_t ZynSetEnv(uint32_t h, const ZynEnvRec* env);
uint32_t ZynSetRTRMBase(uint32_t h, const ZynMemDesc* desc);
uint32_t ZynMap(uint32_t h, const ZynMapEntry* entry);
uint32_t ZynMapList(uint32_t h, ZynMapEntry* entries, uint32_t* count);
uint32_t ZynReadMemory(uint32_t h, const ZynMemDesc* desc, uint32_t* length, void* buffer);
uint32_t ZynWriteMemory(uint32_t h, const ZynMemDesc* desc, uint32_t* length, const void* data);
uint32_t ZynFillMemory(uint32_t h, const ZynMemDesc* desc, uint32_t length,
                       uint32_t pattern_length, const void* pattern);
uint32_t ZynReadRTRM(uint32_t h, const ZynMemDesc* desc, uint32_t* length, void* buffer);
uint32_t ZynReadAllReg(uint32_t h, uint32_t* regs /* [ZYN_REG_COUNT] */);
uint32_t ZynGetReg(uint32_t h, uint32_t number, uint32_t* value);
uint32_t ZynSetReg(uint32_t h, uint32_t number, uint32_t value);
uint32_t ZynSetBreakpoint(uint32_t h, const ZynBreakDesc* desc);
uint32_t ZynRemoveBreakPoint(uint32_t h, const ZynBreakDesc* desc);
uint32_t ZynSetTrigPoint(uint32_t h, const ZynTrigPoint* trig);
uint32_t ZynRemoveTrigPoint(uint32_t h, uint32_t id);
uint32_t ZynSetTraceMode(uint32_t h, const ZynTraceMode* mode);
uint32_t ZynRun(uint32_t h);
uint32_t ZynStep(uint32_t h);
uint32_t ZynBreak(uint32_t h);
/* Blocks until the running target stops or timeout_ms pass (at once when it
 * is stopped); ZynInfo then tells which. */
uint32_t ZynWaitStop(uint32_t h, uint32_t timeout_ms);
uint32_t ZynInfo(uint32_t h, ZynRunInfo* info);
uint32_t ZynGetBreakStatus(uint32_t h, uint32_t* status);
uint32_t ZynGetTimer(uint32_t h, uint32_t* count);
uint32_t ZynTrace(uint32_t h, int32_t on);
uint32_t ZynOpenTrace(uint32_t h, const ZynTracePos* pos);
uint32_t ZynReadTrace(uint32_t h, ZynTraceFrame* frame);
uint32_t ZynGetErrorString(uint32_t h, int32_t code, char* buffer, int32_t size);

#ifdef __cplusplus
}  /* extern "C" */

#include <cstddef>
static_assert(sizeof(ZynOpenBlock) == 44 && offsetof(ZynOpenBlock, error_code) == 10);
static_assert(sizeof(ZynMemDesc) == 8 && offsetof(ZynMemDesc, address) == 4);
static_assert(sizeof(ZynBreakDesc) == 8 && offsetof(ZynBreakDesc, address) == 4);
static_assert(sizeof(ZynMapEntry) == 12 && offsetof(ZynMapEntry, start) == 4 &&
              offsetof(ZynMapEntry, size) == 8);
static_assert(sizeof(ZynTrigPoint) == 32 && offsetof(ZynTrigPoint, address) == 4 &&
              offsetof(ZynTrigPoint, compare) == 8 && offsetof(ZynTrigPoint, end_address) == 12 &&
              offsetof(ZynTrigPoint, access) == 16 && offsetof(ZynTrigPoint, data) == 20 &&
              offsetof(ZynTrigPoint, inverted_mask) == 24 && offsetof(ZynTrigPoint, size) == 28);
static_assert(sizeof(ZynTracePos) == 4);
static_assert(sizeof(ZynTraceMode) == 6 && offsetof(ZynTraceMode, tag_mode) == 4);
static_assert(sizeof(ZynEnvRec) == 10 && offsetof(ZynEnvRec, masks) == 6 &&
              offsetof(ZynEnvRec, wait) == 8);
static_assert(sizeof(ZynChipRec) == 8 && offsetof(ZynChipRec, chip_code) == 4);
static_assert(sizeof(ZynRunInfo) == 16 && sizeof(ZynRunInfo) <= 50);
static_assert(sizeof(ZynTraceFrame) == 40 && offsetof(ZynTraceFrame, access_data) == 12 &&
              offsetof(ZynTraceFrame, probe) == 18 && offsetof(ZynTraceFrame, time_stamp) == 20 &&
              offsetof(ZynTraceFrame, status) == 22 && offsetof(ZynTraceFrame, number) == 24);
#endif

#endif /* KESTRAM_ZYN4W32_H */
