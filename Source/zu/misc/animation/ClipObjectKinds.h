#pragma once
// The one place where a record type of the clip declarations becomes an
// object kind. A new kind joins with one line in ClipObjectKinds.cpp.
#include <cstdint>

namespace zu::misc::anim {

class CClipObject;

// A new, empty object of the kind of that record type (ready for Load); null
// when the type has no kind in this build.
CClipObject* CreateClipObject(int32_t type);

} // namespace zu::misc::anim
