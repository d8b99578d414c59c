// The prologue and epilogue decodings kept while the data windows refresh:
// the back trace, the Local window and the Inspect windows walk the same
// frames one after the other on a target that nothing changes meanwhile.
#pragma once
#include "core/runtime/core_types.h"
#include "core/stack/prologue_decoder.h"

enum : int { DecodingPrologue = 0, DecodingEpilogue = 1 };

// Open while the windows refresh; what is kept goes when the outermost
// scope closes, and with any change to the target (TargetChangeCount).
class DecodingCacheScope {
 public:
  DecodingCacheScope();
  ~DecodingCacheScope();
  DecodingCacheScope(const DecodingCacheScope&) = delete;
  DecodingCacheScope& operator=(const DecodingCacheScope&) = delete;
};

// The decoding of kind from a to b kept inside an open scope; true when
// there is one, with its layout and its answer.
bool FindDecoding(int kind, u32 a, u32 b, PrologueLayout* layout, bool* answer);
// Keeps a decoding inside an open scope; one that changed the memory fault
// or met a faulty emulator is not kept, so that decoding it again does the
// same.
void KeepDecoding(int kind, u32 a, u32 b, const PrologueLayout& layout, bool answer, i16 faultBefore);
