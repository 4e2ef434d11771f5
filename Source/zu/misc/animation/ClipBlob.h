#pragma once
// One walk over the records of a clip blob that checks every size and field
// against the room it has, for the dump check, and hands each string of the
// blob to a visitor, so the builder and the dump check see the same records.
#include "zu/misc/animation/ClipsLoader.h"

#include <cstdint>

namespace zu::misc::anim::detail {

// Called with each string image of a blob and the capacity its field has;
// false stops the walk as a fault.
typedef bool (*ClipStringVisitor)(void* user, const BasicString& text, unsigned long capacity);

// Bytes of the fixed payload of an object type (a path's points not
// included); 0 for a type without payload.
uint32_t FixedPayloadSize(int32_t type);

// Null when the clip blob at blob (4-byte aligned), which has room bytes up
// to the end of its block, can be read in place and every string passed the
// visitor; otherwise what is wrong with it. Checked: the blob's size, the
// record sizes against their counts, the terminator at the blob's end, the
// object types, 0/1 bytes and colour components in 0..255.
const char* CheckClipBlob(const void* blob, uint64_t room, ClipStringVisitor visit, void* user);

} // namespace zu::misc::anim::detail
