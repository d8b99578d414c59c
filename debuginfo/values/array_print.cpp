// The array printer: a character array as a string, any other array as
// its elements in braces, always on one line.
#include "debuginfo/store/type_table.h"
#include "debuginfo/types/type_size.h"
#include "debuginfo/types/value_class.h"
#include "debuginfo/values/inspect_source.h"
#include "debuginfo/values/piece_value.h"
#include "debuginfo/values/value_print.h"
#include "debuginfo/values/value_printers.h"
#include "debuginfo/values/value_text.h"

namespace {
// Elements that print as characters of a string: 1-byte scalars other than
// bool.
bool IsCharacterElement(TypeId element) {
  element = ResolveType(element);
  if (IsBasicType(element)) return TypeSize(element) == 1 && (element & 0x0F) != NibbleBool;
  TypeRecordView record{};
  return GetTypeRecord(element, &record) && record.data[0] == TagEnum && TypeSize(element) == 1;
}
}  // namespace

void PrintArray(const ValueRecord& v, const TypeRecordView& record, const ValuePlace& place) {
  const TypeId element = RecordElementType(record);
  const u32 elementSize = TypeSize(element);
  u32 length = 0;
  GetTypeLength(record.data, record.data + record.length, &length);
  const u32 total = (TypeRecordStyle & 1) ? length * elementSize : length;
  if (InspectSource.kind == InspectNothing) {
    InspectSource.kind = InspectArray;
    InspectSource.value = v;
    InspectSource.value.kind &= 0xFF;
    InspectSource.elementSize = elementSize;
    InspectSource.totalSize = total;
  }
  // An array read from its pieces: its elements are its value's bytes.
  const bool placeless = IsPiecedAggregate(v);
  u8 bytes[kAssembledBytes] = {};
  const u32 shown = total < kAssembledBytes ? total : kAssembledBytes;
  // a string where all its bytes are known, else its elements
  if (IsCharacterElement(element) && (!placeless || PiecedBytes(v, 0, shown, bytes))) {
    if (!placeless) {
      PrintTargetString(place.address, total);
      return;
    }
    PrintByteString(bytes, shown);
    return;
  }
  ValuePutChar('{');
  if (elementSize != 0) {
    ValueFaultWatch watch;
    for (u32 offset = 0; offset + elementSize <= total && offset + elementSize > offset; offset += elementSize) {
      if (offset != 0) ValuePutChar(',');
      if (ValueLineFull()) return;
      ValueRecord item{};
      item.kind = LocAbsolute;
      item.location = place.address + offset;
      item.type = element;
      if (placeless && !PiecedMember(v, offset, element, 0, &item)) break;
      FormatValue(&item, PrintCompact);
      if (watch.Faulted() || ValueLineFull()) return;
    }
  }
  ValuePutChar('}');
}
