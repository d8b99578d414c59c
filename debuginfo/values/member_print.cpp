// The member printer and the value listings' new line.
#include "debuginfo/values/member_print.h"
#include "debuginfo/values/listing_mode.h"

#include "core/console/console_output.h"
#include "core/console/paged_newline.h"
#include "core/console/text_screen.h"
#include "debuginfo/types/struct_tags.h"
#include "debuginfo/types/type_name.h"
#include "debuginfo/types/type_size.h"
#include "debuginfo/values/piece_value.h"
#include "debuginfo/values/value_access.h"
#include "debuginfo/values/value_print.h"
#include "debuginfo/values/value_text.h"

// Clears *member first, so even on false it holds no stale place, only the type. Static members go
// by their symbol's address, and the owner's place is used for the others alone. A pieced owner
// has to be sorted out before ValueAddress, because it has no place to ask for.
bool MemberValue(const ValueRecord& owner, const MemberEntry& entry, ValueRecord* member) {
  *member = ValueRecord{};
  member->type = entry.type;
  if (entry.placement == PlaceStatic) {
    const u32 address = LookupStaticMember(entry.className, entry.classNameLength, entry.name, entry.nameLength);
    if (address == 0) return false;
    member->kind = LocStatic;
    member->location = address;
    return true;
  }
  if (IsPiecedAggregate(owner))
    return PiecedMember(owner, entry.offset, entry.type, entry.placement == PlaceBitField ? entry.bitField : 0, member);
  u32 registerValue = 0;
  int isRegister = 0;
  // ValueAddress takes a pointer to a record it may change, so it works on a copy and owner stays
  // as it was.
  ValueRecord place = owner;
  const u32 base = HasAddress(owner) ? owner.value : ValueAddress(&place, &registerValue, &isRegister);
  // A member of an owner held in registers has no base address to add the offset to, so its place
  // is worked out from the owner's registers.
  if (isRegister || (owner.kind & KindSplitArgument)) {
    PlaceRegisterMember(owner, entry.offset, TypeSize(entry.type),
                        entry.placement == PlaceBitField ? entry.bitField : 0, member);
    return true;
  }
  member->kind = LocAbsolute;
  member->location = base + entry.offset;
  // The upper byte of bitField is the width and the lower the position: 0x0305 is three bits from
  // bit 5. With a width of 0 the member stays an ordinary one.
  if (entry.placement == PlaceBitField && (entry.bitField >> 8) != 0) member->auxiliary = entry.bitField;
  return true;
}

bool ValueListingNewLine() {
  if (LocalsListingMode == 2) return false;
  // Window lines (another region, or output captured) take a plain newline:
  // no pause and no key polling there.
  if (ScreenArea != AreaCommand || CaptureActive()) {
    ConPutChar('\n');
    return false;
  }
  return NewLinePaged() != 0;
}

int PrintMember(const ValueRecord& owner, const MemberEntry& entry, i16 mode, bool comma, const char* qualifier) {
  if (entry.nameLength == 0) return MemberSkipped;
  ValueRecord member{};
  // Resolved before anything is written, so a skipped member leaves no stray comma or empty line
  // behind.
  if (!MemberValue(owner, entry, &member)) return MemberSkipped;
  const bool qualified = qualifier != nullptr && qualifier[0] != 0;
  if (mode == PrintCompact) {
    if (comma) ValuePutChar(',');
    if (qualified) {
      ValuePutString(qualifier);
      ValuePutString("::");
    }
    ValuePutCounted(entry.name, entry.nameLength);
    ValuePutChar('=');
    FormatValue(&member, PrintCompact);
    // Tested after the text went out: MemberLineFull here means that this member was written,
    // while from the full form below it means that none of it was.
    return ValueLineFull() ? MemberLineFull : MemberPrinted;
  }
  if (ValueListingNewLine()) return MemberLineFull;
  ValuePutString("  ");
  PrintValueType(&member);
  if (qualified) {
    ValuePutString(qualifier);
    ValuePutString("::");
  }
  ValuePutCounted(entry.name, entry.nameLength);
  ValuePutString(" = ");
  FormatValue(&member, PrintFull);
  return MemberPrinted;
}
