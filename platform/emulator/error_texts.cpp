// Texts of the library's result codes and of the stop-cause codes 0xA0..0xAF
// (break status bit n gives code 0xA0 + n).
#include "emulator/target_state.h"

namespace zyn {
namespace {

// Maps numeric codes to fixed English messages through one table that is searched from the top.
// Library results and stop causes share the table and the lookup, so a caller can pass either sort
// of code without saying which it is. The texts are string literals: they stay valid for the whole
// run and must not be freed or changed.
struct CodeText {
  int32_t code;
  const char* text;
};

// The search takes the first match, so a code entered twice would show only its upper text. Order
// has no other meaning, and a new code needs just a row. For the stop causes, break status bit 12
// gives 0xA0 + 12 = 0xAC, the execution break point.
constexpr CodeText kTexts[] = {
    {ZYN_OK, "No error"},
    {ZYN_ERR_HANDLE, "Emulator is not open (invalid handle)"},
    {ZYN_ERR_NULL, "Invalid parameter (null pointer)"},
    {ZYN_ERR_ALREADY_OPEN, "Emulator is already open"},
    {ZYN_ERR_OPEN_BLOCK, "Unsupported open block"},
    {ZYN_ERR_SETTINGS, "Invalid emulator settings (zyn4w32.ini or ZYN4W32_* variables)"},
    {ZYN_ERR_RUNNING, "Target CPU is running"},
    {ZYN_ERR_UNIT, "Invalid access unit (1, 2 or 4)"},
    {ZYN_ERR_ALIGN, "Address is not aligned to the access unit"},
    {ZYN_ERR_LENGTH, "Invalid length"},
    {ZYN_ERR_REGISTER, "Invalid register number"},
    {ZYN_ERR_TRIGGER_ID, "Invalid trigger id"},
    {ZYN_ERR_PARAM, "Invalid parameter value"},
    {ZYN_ERR_BREAK_FULL, "Too many break points"},
    {ZYN_ERR_RTRM_RANGE, "Outside the real-time RAM window"},
    {ZYN_STEP_STOPPED, "Step stopped by a break cause"},
    {ZYN_ERR_MAP_INTERNAL, "Emulation memory overlaps the internal memory"},
    {ZYN_ERR_GUARD, "Guarded memory access"},
    {ZYN_ERR_UNMAPPED, "Bus error: no memory at the address"},
    {ZYN_ERR_COMMAND, "Unknown monitor command"},
    {ZYN_TRACE_BEYOND, "Trace frame beyond the stored data"},
    {ZYN_TRACE_BUSY, "Trace is sampling"},
    {ZYN_ERR_NO_RESPONSE, "Emulator does not respond (initialise it again)"},
    {ZYN_WARN_STATUS, "Emulator warning: target clock stopped"},
    {ZYN_ERR_HARDWARE, "Emulator hardware error (initialise it again)"},
    {ZYN_TRACE_NO_DATA, "No trace data"},
    // Stop causes.
    {0xA0, "Break"},
    {0xA1, "Break: fetch from guarded memory"},
    {0xA2, "Break: bus error (data access outside memory)"},
    {0xA3, "Break: fetch from unmapped memory"},
    {0xA4, "Break: illegal opcode"},
    {0xA5, "Break: target reset"},
    {0xA6, "Break: HALT instruction"},
    {0xA7, "Break: program exit (TRAP 31)"},
    {0xA8, "Break: reserved cause 8"},
    {0xA9, "Break: reserved cause 9"},
    {0xAA, "Break: reserved cause 10"},
    {0xAB, "Break: hardware break event"},
    {0xAC, "Break: execution break point"},
    {0xAD, "Break: reserved cause 13"},
    {0xAE, "Break: step"},
    {0xAF, "Break: forced stop"},
};

}  // namespace

const char* ErrorText(int32_t code) {
  for (const CodeText& entry : kTexts)
    if (entry.code == code) return entry.text;
  // An unknown code gives null, not an empty text, so callers must test the result before they
  // print it.
  return nullptr;
}

}  // namespace zyn
