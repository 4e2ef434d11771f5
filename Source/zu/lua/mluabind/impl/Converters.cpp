/*
 * Finds the registered class a converter leads to and keeps it in the pointer the converter passes
 * in, so later casts skip the host's lookup.
 */
#include "zu/lua/mluabind/impl/Converters.h"

#include "zu/lua/mluabind/impl/Host.h"

#include <cassert>

namespace mluabind::i {

GenericClass* FindConverterTarget(CHost& host, const std::type_info& target, GenericClass*& cached)
{
    // A failed lookup leaves the pointer null, so the next call searches again.
    if (!cached) {
        cached = host.FindCPPGenericClass(Loki::TypeInfo(target));
        if (!cached) {
            host.Error("ClassUpCastConvertAdapter::GetTargetGenericClass: panic - can't find generic class for %s!\n",
                       target.name());
            assert(false && "a class is inserted after every class it converts to");
        }
    }
    return cached;
}

} // namespace mluabind::i
