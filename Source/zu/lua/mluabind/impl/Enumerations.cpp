/*
 * Keeps, per enumeration type, the set of declared values and their union, and checks numbers
 * against them. The declaring functions create a type's entry on first use and may run in either
 * order; the check only looks up, so a type without an entry takes no number.
 */
#include "zu/lua/mluabind/impl/Enumerations.h"

#include <map>
#include <set>
#include <typeindex>

namespace mluabind::i {

namespace {

struct Enumeration
{
    std::set<int64_t> values;
    uint64_t flags = 0; // the union of the values, for a bit-flag enumeration
    bool bitFlags = false;
};

std::map<std::type_index, Enumeration>& Enumerations()
{
    static std::map<std::type_index, Enumeration> enumerations;
    return enumerations;
}

} // namespace

void DeclareEnumerator(const std::type_info& type, int64_t value)
{
    Enumeration& enumeration = Enumerations()[std::type_index(type)];
    enumeration.values.insert(value);
    enumeration.flags |= static_cast<uint64_t>(value);
}

void DeclareBitFlags(const std::type_info& type)
{
    Enumerations()[std::type_index(type)].bitFlags = true;
}

bool IsEnumerationValue(const std::type_info& type, int64_t value)
{
    const auto found = Enumerations().find(std::type_index(type));
    if (found == Enumerations().end())
        return false;
    const Enumeration& enumeration = found->second;
    // With flags 1 and 4 the union is 5: 5 and 0 pass, 2 has a bit outside it.
    if (enumeration.bitFlags)
        return value >= 0 && (static_cast<uint64_t>(value) & ~enumeration.flags) == 0;
    return enumeration.values.count(value) != 0;
}

} // namespace mluabind::i
