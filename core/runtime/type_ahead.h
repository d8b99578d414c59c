// Keys the front end queues ahead of the core: where the core would hand
// control back only to be given the next key, it takes that key itself.
#pragma once
#include "core/runtime/core_types.h"

struct TypeAheadKey {
  u16 character, keyCode, modifiers;
};

struct TypeAheadRecord {
  const TypeAheadKey* next;  // the next key nobody has taken yet
  const TypeAheadKey* end;
  // The front end's part between two keys, called on the core's stack where
  // the core waits for input with keys queued: true when it has done what
  // it does between two keys and would hand over the next one at once,
  // false when it has more to do (a request, a message, a status it must
  // show first), so the core yields as it would without a queue. Null:
  // every key costs a switch.
  bool (*readyForNextKey)();
};
extern TypeAheadRecord TypeAhead;

// Moves the next queued key into the key slots; false when none is queued.
bool LoadTypeAheadKey();
// At a wait for input: takes the next queued key instead of yielding when
// a yield would only bring that key (the core runs on its own stack, the
// key slots are empty and the front end is ready for it). True when a key
// was taken.
bool TakeTypeAheadKey();
// Forgets the queue.
void ClearTypeAhead();
