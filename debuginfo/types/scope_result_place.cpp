// Where a function's result goes, as the local-variable search of the store
// asks: through memory the caller passes, or in registers.
#include "debuginfo/store/local_search_seams.h"

#include "debuginfo/types/type_records.h"
#include "debuginfo/types/type_size.h"

bool ScopeResultInMemory(u32 functionType) {
  TypeRecordView record{};
  if (!GetTypeRecord(ResolveType(functionType), &record) || record.data[0] != TagFunction) return false;
  const TypeId result = RecordElementType(record);
  if (result == 0) return false;
  if (TypeSize(result) > 8) return true;
  TypeRecordView type{};
  return GetTypeRecord(ResolveType(result), &type) && (type.data[0] == TagStruct || type.data[0] == TagClass);
}
