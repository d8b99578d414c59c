// The V850E CALLT table read through the emulator's CTBP.
#include "core/target/callt_table.h"

#include "core/target/emulator_interface.h"
#include "core/target/memory_map.h"
#include "core/target/register_file.h"
#include "core/target/target_memory.h"

// Adds the zero-extended halfword in the index's slot to CTBP: with CTBP 0x1000, index 3 reads
// 0x1006, and 0x0200 there gives 0x1200.
bool ReadCalltEntry(unsigned index, u32* target) {
  u32 base = 0;
  if (EmuGetRegister(static_cast<u32>(ZYN_REG_SYSTEM) + SysCTBP, &base) != 0) return false;
  base &= ~1u;
  // Cleared to catch this read's fault alone; the caller's value is put back afterwards.
  const i16 savedFault = MemoryFault;
  MemoryFault = 0;
  const u32 offset = ReadTargetHalf(base + 2u * (index & 0x3F)) & 0xFFFF;
  const bool readable = MemoryFault == 0;
  MemoryFault = savedFault;
  if (!readable) return false;
  *target = base + offset;
  return true;
}
