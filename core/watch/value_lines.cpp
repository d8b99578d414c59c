// Value lines: expandability and child lines.
#include "core/watch/value_lines.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/runtime/parse.h"
#include "core/console/console_output.h"
#include "debuginfo/evaluator/evaluate.h"
#include "debuginfo/types/member_list.h"
#include "debuginfo/types/type_name.h"
#include "debuginfo/types/type_records.h"
#include "debuginfo/types/type_size.h"
#include "debuginfo/types/value_class.h"
#include "debuginfo/values/value_print.h"
#include "core/watch/child_expression.h"
#include "core/watch/display_lines.h"
#include "core/watch/inspect_expression.h"
#include "core/watch/output_capture.h"

namespace {
// A data member of a member list: a typed entry with a name that is not a
// static member.
bool IsDataMember(const MemberEntry& m) { return m.code == OpType && m.nameLength > 0 && m.placement != PlaceStatic; }

// Fails for a type that is not in the table, a record that cannot be read and any tag but
// structure or class; *record may have been filled even then.
bool StructRecord(TypeId type, TypeRecordView* record) {
  const TypeId id = ResolveType(type);
  if (!IsTableType(id) || !GetTypeRecord(id, record)) return false;
  return record->data[0] == TagStruct || record->data[0] == TagClass;
}

// The data members count those of anonymous structures and unions in
// their place.
u32 DataMemberCount(TypeId type) {
  // Counts with the same walk and the same IsDataMember filter as StructMemberName, so each index
  // below the count finds a name there. Change the two together, or child lines go missing.
  TypeRecordView record{};
  FlatMemberWalk walk{};
  if (!StructRecord(type, &record) || !BeginFlatMemberWalk(record, &walk)) return 0;
  u32 n = 0;
  MemberEntry m{};
  while (NextFlatMember(&walk, &m))
    if (IsDataMember(m)) ++n;
  return n;
}

void PrintIndent(int depth) {
  for (int i = 0; i < 4 + 2 * depth; ++i) ConPutChar(' ');
}

// The value of an evaluated expression after its label, or "???".
void PrintLabelledValue(const char* label, bool evaluated, ValueRecord* value) {
  ConPutString(label);
  ConPutString(" = ");
  if (evaluated)
    PrintValue(value);
  else
    ConPutString("???");
}
}  // namespace

bool EvaluateInScope(const char* expression, u32 scope, ValueRecord* value) {
  const i16 savedError = ErrorWord;
  // Success is judged by ErrorWord as well as by the returned error, so an old error must not
  // remain. The caller's word comes back afterwards, which leaves the result as the only sign of
  // failure.
  ErrorWord = 0;
  ExpressionScopeRange = {0, 0};
  *value = ValueRecord{};
  const i16 error = EvaluateExpression(value, scope, expression, 0);
  const bool ok = error == 0 && ErrorWord == 0;
  ErrorWord = savedError;
  return ok;
}

void DescribeExpandable(ValueRecord* value, ExpandInfo* info) {
  *info = ExpandInfo{};
  // ValueClassCode takes a pointer it could write through; the copy keeps the caller's record
  // unchanged.
  ValueRecord v = *value;
  info->type = v.type;
  const i32 c = ValueClassCode(&v);
  // No display class: info keeps the type, with the kind and count still zero.
  if (c < 0) return;
  if (IsAggregateClass(c)) {
    const TypeId id = ResolveType(v.type);
    TypeRecordView record{};
    if (!IsTableType(id) || !GetTypeRecord(id, &record)) return;
    if (record.data[0] == TagArray) {
      info->kind = InspectArray;
      info->elementSize = TypeSize(RecordElementType(record));
      info->totalSize = TypeSize(id);
      // An element size of 0 gives no children instead of a division by zero; 40 bytes of 4-byte
      // elements give 10.
      const u32 n = info->elementSize ? info->totalSize / info->elementSize : 0;
      info->count = n > DisplayLineLimit ? DisplayLineLimit : n;
    } else if (record.data[0] == TagStruct || record.data[0] == TagClass) {
      info->kind = InspectStruct;
      info->count = DataMemberCount(id);
    }
    return;
  }
  if (IsPointerClass(c)) {
    info->kind = InspectPointer;
    info->count = 1;
  }
}

bool StructMemberName(TypeId type, u32 n, char* out, u32 size) {
  TypeRecordView record{};
  FlatMemberWalk walk{};
  // A size of 0 is refused first because size - 1 below would wrap to a huge length.
  if (size == 0 || !StructRecord(type, &record) || !BeginFlatMemberWalk(record, &walk)) return false;
  MemberEntry m{};
  u32 seen = 0;
  while (NextFlatMember(&walk, &m)) {
    if (!IsDataMember(m)) continue;
    // seen advances on data members only: with a static member between a and b, n = 1 finds b.
    if (seen++ != n) continue;
    const u32 length = m.nameLength < size - 1 ? m.nameLength : size - 1;
    std::memcpy(out, m.name, length);
    out[length] = 0;
    return true;
  }
  return false;
}

bool BuildChildLine(const char* parentExpression, const ExpandInfo& parent, u32 i, int depth, u32 scope,
                    ChildLine* out) {
  *out = ChildLine{};
  char label[128];
  bool built = false;
  if (parent.kind == InspectStruct) {
    built = StructMemberName(parent.type, i, label, sizeof label) &&
            MemberExpression(parentExpression, label, out->expression, sizeof out->expression);
  } else if (parent.kind == InspectArray || parent.kind == InspectPointer) {
    // A pointer has a count of 1, so its single child is labelled "[0]".
    std::snprintf(label, sizeof label, "[%u]", static_cast<unsigned>(i));
    built = parent.kind == InspectArray
                ? ArrayElementExpression(parentExpression, static_cast<i32>(i), out->expression, sizeof out->expression)
                : PointerTargetExpression(parentExpression, 0, false, out->expression, sizeof out->expression);
  }
  if (!built) return false;
  ValueRecord value{};
  out->evaluated = EvaluateInScope(out->expression, scope, &value);
  CaptureWindowLine(out->text, sizeof out->text, [&] {
    PrintIndent(depth);
    PrintLabelledValue(label, out->evaluated, &value);
  });
  if (out->evaluated) DescribeExpandable(&value, &out->info);
  return true;
}

u32 FormatValueLine(u16 flags, const char* text, char* out, u32 size) {
  // With bit 7 set the text is only laid out, not evaluated: flags 0x2080 carry depth 2, so 4 + 2
  // * 2 = 8 blanks come first.
  if (flags & 0x80) {
    const int depth = (flags >> 12) & 0xF;
    return CaptureWindowLine(out, size, [&] {
      PrintIndent(depth);
      ConPutString(text);
    });
  }
  ValueRecord value{};
  const bool evaluated = EvaluateInScope(text, WatchScope, &value);
  return CaptureWindowLine(out, size, [&] {
    if (!evaluated) {
      PrintLabelledValue(text, false, &value);
      return;
    }
    ConPutChar(' ');
    PrintValueType(&value);
    PrintLabelledValue(text, true, &value);
  });
}

u32 FormatElementLine(u16 flags, const char* parentExpression, char* out, u32 size, i32 index) {
  char expression[256];
  const bool range = (flags & 0x0F) == 2;
  const bool built = range ? PointerTargetExpression(parentExpression, index, true, expression, sizeof expression)
                           : ArrayElementExpression(parentExpression, index, expression, sizeof expression);
  ValueRecord value{};
  const bool evaluated = built && EvaluateInScope(expression, WatchScope, &value);
  char label[24];
  // The longest label, for index -2147483648, takes 15 characters and fits.
  std::snprintf(label, sizeof label, "  [%d]", static_cast<int>(index));
  return CaptureWindowLine(out, size, [&] { PrintLabelledValue(label, evaluated, &value); });
}

u32 FormatMemberLine(const char* parentExpression, char* out, u32 size, u32 n) {
  // The returns below come before any capture, so the buffer is emptied here for them.
  if (out && size) out[0] = 0;
  ValueRecord parent{};
  char name[128], expression[256];
  // The parent is evaluated for its type, from which the name of member n is taken.
  if (!EvaluateInScope(parentExpression, WatchScope, &parent)) return 0;
  if (!StructMemberName(parent.type, n, name, sizeof name)) return 0;
  if (!MemberExpression(parentExpression, name, expression, sizeof expression)) return 0;
  ValueRecord value{};
  const bool evaluated = EvaluateInScope(expression, WatchScope, &value);
  return CaptureWindowLine(out, size, [&] {
    ConPutString("  ");
    if (evaluated) PrintValueType(&value);
    PrintLabelledValue(name, evaluated, &value);
  });
}

bool BuildElementExpression(u16 flags, const char* lineText, const char* parentExpression, char* out, u32 size) {
  // The first '[' must be the label's, as in "  [3] = ...", which gives index 3; brackets in the
  // value come later and are not reached.
  const char* open = std::strchr(lineText, '[');
  if (!open) return false;
  char* end = nullptr;
  const long index = std::strtol(open + 1, &end, 10);
  // Without digits, or with anything but ']' right behind them, this is no element label.
  if (end == open + 1 || *end != ']') return false;
  if ((flags & 0x0F) == 2) return PointerTargetExpression(parentExpression, static_cast<i32>(index), true, out, size);
  return ArrayElementExpression(parentExpression, static_cast<i32>(index), out, size);
}

bool BuildMemberExpression(const char* lineText, const char* parentExpression, char* out, u32 size) {
  const char* p = lineText;
  while (*p == ' ') ++p;
  // FindClosing returns the position behind the matching ')', so a type with parentheses of its
  // own is skipped whole.
  if (*p == '(') {
    p = FindClosing(p, '(', ')');
    if (!p) return false;
  }
  // The first " = " after the type ends the name, so one inside the value does no harm. "  (int
  // )Base::count = 5" leaves "count" once the qualifier is dropped.
  const char* end = std::strstr(p, " = ");
  if (!end) return false;
  // A class qualifier ("base::") is dropped.
  for (const char* q = p; q + 1 < end; ++q)
    if (q[0] == ':' && q[1] == ':') p = q + 2;
  char name[128];
  const u32 length = static_cast<u32>(end - p);
  // A name that does not fit is refused rather than cut, since a shortened one could name another
  // member.
  if (length == 0 || length >= sizeof name) return false;
  std::memcpy(name, p, length);
  name[length] = 0;
  return MemberExpression(parentExpression, name, out, size);
}
