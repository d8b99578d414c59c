// The calls a step tells by their code, as a table of their halfwords.
#include "core/run/call_forms.h"

#include "core/target/cpu_features.h"
#include "core/target/emulator_interface.h"
#include "core/target/memory_map.h"
#include "core/target/register_file.h"
#include "core/target/target_memory.h"

namespace {
constexpr u16 kReturnInstruction = 0x007F;  // JMP [lp]
constexpr u32 kLinkRegister = 31;

// What else makes a form of halfwords a call.
enum class CallCondition : u8 {
  None,
  LinkNotR0,     // JARL links a register (with r0 it is JR, a jump)
  LinkBehind,    // lp holds the address behind the jump
  V850EOpcodes,  // an instruction of the V850E
};
struct CallForm {
  u8 halfwords;
  u16 mask[4];
  u16 value[4];
  u8 returnOffset;  // the return point's distance from the call
  CallCondition condition;
};
constexpr CallForm kCallForms[] = {
    // GCC's call through a register: jarl .+4, lp; add 4, lp; jmp [reg]
    {4, {0xFFFF, 0xFFFF, 0xFFFF, 0xFFE0}, {0xFF80, 0x0004, 0xFA44, 0x0060}, 8, CallCondition::None},
    // jarl disp22, reg (its displacement even: the V850E's ld.bu and ld.hu
    // share the first halfword's opcode bits and carry a 1 there)
    {2, {0x07C0, 0x0001}, {0x0780, 0x0000}, 4, CallCondition::LinkNotR0},
    // jmp [reg], the last of GCC's three (not jmp [lp], the return)
    {1, {0xFFE0}, {0x0060}, 2, CallCondition::LinkBehind},
    // callt imm6: the routine the CALLT table names returns with ctret
    {1, {0xFFC0}, {0x0200}, 2, CallCondition::V850EOpcodes},
};
constexpr const CallForm& kJarlForm = kCallForms[1];

// Whether the halfwords at pc are the form's (its first given).
bool MatchesForm(const CallForm& form, u32 pc, u32 halfword) {
  bool matches = (halfword & form.mask[0]) == form.value[0];
  for (u32 i = 1; matches && i < form.halfwords; ++i) {
    const u32 next = ReadTargetHalf(pc + 2 * i);
    matches = MemoryFault == 0 && (next & form.mask[i]) == form.value[i];
    MemoryFault = 0;  // no halfword there: no such call
  }
  return matches;
}
}  // namespace

u32 CallReturnPoint(u32 pc, u32 halfword, bool readLink) {
  for (const CallForm& form : kCallForms) {
    bool matches = MatchesForm(form, pc, halfword);
    if (!matches) continue;
    switch (form.condition) {
      case CallCondition::None: break;
      case CallCondition::LinkNotR0: matches = (halfword & 0xF800) != 0; break;
      case CallCondition::LinkBehind: {
        u32 link = RegisterFile.r[kLinkRegister];
        if (readLink) EmuGetRegister(kLinkRegister, &link);
        matches = readLink && halfword != kReturnInstruction && link == pc + 2;
        break;
      }
      case CallCondition::V850EOpcodes: matches = HasV850EFeatures(); break;
    }
    if (matches) return pc + form.returnOffset;
  }
  return 0;
}

bool IsJarlCall(u32 pc, u32 halfword) { return MatchesForm(kJarlForm, pc, halfword) && (halfword & 0xF800) != 0; }
