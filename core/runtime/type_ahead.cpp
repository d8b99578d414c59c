// Keys the front end queues ahead of the core's waits for input.
#include "core/runtime/type_ahead.h"

#include "core/runtime/coroutine.h"
#include "core/runtime/front_end_protocol.h"

TypeAheadRecord TypeAhead = {nullptr, nullptr, nullptr};

bool LoadTypeAheadKey() {
  if (TypeAhead.next == TypeAhead.end) return false;
  const TypeAheadKey key = *TypeAhead.next++;
  KeySlots.character = key.character;
  KeySlots.keyCode = key.keyCode;
  KeySlots.modifiers = key.modifiers;
  return true;
}

bool TakeTypeAheadKey() {
  if (TypeAhead.next == TypeAhead.end || !TypeAhead.readyForNextKey) return false;
  // Outside the coroutine no yield happens and no key arrives; a key left
  // in the slots would be overwritten by the front end's next one.
  if (!InsideInterpreter || !OnCoreStack() || KeySlots.character || KeySlots.keyCode) return false;
  return TypeAhead.readyForNextKey() && LoadTypeAheadKey();
}

void ClearTypeAhead() { TypeAhead = {nullptr, nullptr, nullptr}; }
