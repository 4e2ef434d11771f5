#include "zu/lua/mluabind/impl/ElementStorage.h"

#include <map>

namespace mluabind::i {

namespace {

// Never destroyed: scripts' values may let go of their links during static destruction.
std::map<const void*, zu::misc::CStorageLife>& Storages()
{
    static auto* const storages = new std::map<const void*, zu::misc::CStorageLife>();
    return *storages;
}

} // namespace

zu::misc::CLifeToken* ElementsLife(const void* container)
{
    return Storages()[container].GetLifeToken();
}

void RenewElements(const void* container)
{
    // Dropping the entry ends its token; the next view makes a new one.
    Storages().erase(container);
}

} // namespace mluabind::i
