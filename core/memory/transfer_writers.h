// The writers of WR: a range of target memory as Motorola S3 records,
// Intel HEX records or raw bytes.
#pragma once
#include "core/memory/transfer_file.h"
#include "core/memory/transfer_readers.h"

// Each writer reads the range start..end (inclusive) 1024 bytes at a time,
// stops at the first memory fault (MemoryFault tells) and shows progress.
// Record addresses are the memory addresses minus offset.
TransferOutcome WriteSRecords(TransferOutput* out, u32 start, u32 end, u32 offset);
TransferOutcome WriteIntelHex(TransferOutput* out, u32 start, u32 end, u32 offset);
TransferOutcome WriteBinary(TransferOutput* out, u32 start, u32 end);
