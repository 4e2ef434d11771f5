#include "zu/lua/mluabind/impl/GenericClass.h"

#include "zu/lua/mluabind/impl/ErrorTexts.h"
#include "zu/lua/mluabind/impl/GenericConstant.h"
#include "zu/lua/mluabind/impl/Host.h"

#include <cassert>

namespace mluabind::i {

namespace {
// Longer than any real chain of conversions.
constexpr size_t kNoPathYet = 10000;
} // namespace

GenericClass::GenericClass(const char* name, lua_CFunction gc, const Loki::TypeInfo& type)
    : DeclaratedClass(name && name[0] ? name : type.name(), name && name[0] ? name : type.name()),
      m_Type(type),
      m_Destructor(gc)
{
    assert(gc != nullptr);
}

GenericClass::~GenericClass()
{
    // Everything a class points to lives in host memory: destroyed in place.
    for (auto& constant : m_Constants)
        constant.second->~GenericConstant();
    for (auto& converter : m_Converters)
        converter.second->~ClassConvertAdapter();
}

bool GenericClass::InsertConstant(const char* name, GenericConstant* constant)
{
    m_Constants.emplace_back(ConstCharString(name), constant);
    return true;
}

bool GenericClass::InsertConverter(ClassConvertAdapter* converter)
{
    m_Converters.emplace(converter->GetTarget(), converter);
    return true;
}

void GenericClass::CreateReachableClassesCache(CHost& host)
{
    assert(m_ReachableClasses.empty() && "the cache is built once");
    for (auto& converter : m_Converters)
        m_ReachableClasses[converter.first] = Path{this};
    for (auto& converter : m_Converters) {
        GenericClass* target = converter.second->GetTargetGenericClass(host);
        if (!target)
            continue;
        for (const auto& [type, path] : target->m_ReachableClasses) {
            auto current = m_ReachableClasses.find(type);
            const size_t currentLength = current == m_ReachableClasses.end() ? kNoPathYet : current->second.size();
            if (path.size() + 1 < currentLength) {
                Path candidate(path);
                candidate.push_back(this);
                m_ReachableClasses[type] = std::move(candidate);
            }
        }
    }
}

bool GenericClass::CanBeUpCastedTo(const Loki::TypeInfo& type) const
{
    return type == m_Type || m_ReachableClasses.count(type) != 0;
}

void GenericClass::RegisterClassNamespaceDetails(CHost& host, lua_State* L)
{
    for (auto& constant : m_Constants) {
        lua_pushstring(L, constant.first.c_str());
        constant.second->PutOnStack(L);
        lua_rawset(L, -3);
    }
    for (auto& converter : m_Converters) {
        if (!converter.second->ShouldRegisterNameSpaceDetails())
            continue;
        if (GenericClass* target = converter.second->GetTargetGenericClass(host))
            target->RegisterClassNamespaceDetails(host, L);
    }
}

int GenericClass::ConstructorCallDispatcher(CHost* host, lua_State* L)
{
    // No constructor kind is bound through this build yet, so nothing can match.
    host->Error("Can't match constructor to create %s, candidates are:\n%sParameters are:\n%sCaused by: %s.",
                GetFullName().c_str(), "", GetParametersInfo(L, 1).c_str(), "no one can be used");
    return 0;
}

} // namespace mluabind::i
