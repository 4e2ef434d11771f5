// The settings tree of zu.core: CSettingsGroup, the shared pointer through
// which scripts add groups to a tree, and the root CSettings.
//
// Lookups hand out read-only groups: only the writable overloads change a
// tree, so a group found by GetChild (or the shared empty group a failed
// lookup returns) cannot be changed from a script. The forms ending in Ref
// give nil where the others give the empty group.
#include "zu/lua/LuaBindSupport.h"

#include "zu/core/Settings.h"
#include "zu/lua/BindingTemplates.h"
#include "zu/lua/ScriptPath.h"
#include "zu/lua/mluabind/impl/Class.h"
#include "zu/misc/unicode.h"

#include <boost/shared_ptr.hpp>
#include <optional>

namespace zu::lua {

namespace {

using zu::core::CSettings;
using zu::core::CSettingsGroup;
using IdString = CSettingsGroup::IdString;
using GroupPtr = boost::shared_ptr<CSettingsGroup>;

const CSettingsGroup* GetFirstChildRef(const CSettingsGroup& group)
{
    return group.GetFirstChildRef();
}

const CSettingsGroup* GetChildRef(const CSettingsGroup& group, const IdString& name, bool recursive)
{
    return group.GetChildRef(name, recursive);
}

const CSettingsGroup* GetChildByAttributeRef(const CSettingsGroup& group, const IdString& name,
                                             const IdString& attribute, const std::string& value, bool recursive)
{
    return group.GetChildByAttributeRef(name, attribute, value, recursive);
}

const CSettingsGroup* GetNamedChildRef(const CSettingsGroup& group, const IdString& key, bool recursive)
{
    return group.GetNamedChildRef(key, recursive);
}

const CSettingsGroup* GetNextSiblingRef(const CSettingsGroup& group)
{
    return group.GetNextSiblingRef();
}

// The text lives in the shared pool, which lets it go once no group holds
// it: the script's value is checked against the group's values.
mluabind::i::StorageView<const std::string> GetValue(const CSettingsGroup& group, const IdString& name)
{
    return {&group.GetValue(name), group.GetValuesLife().GetLifeToken()};
}

void AddChild(CSettingsGroup& group, const GroupPtr& child, const IdString& key)
{
    if (JoinsWithoutLoop<&CSettingsGroup::IsWithin>("zu.core.CSettingsGroup.AddChild", group, child))
        group.AddChild(child, key);
}

// The child a script names comes from a read-only lookup; only the parent
// must be writable.
void RemoveChild(CSettingsGroup& group, const CSettingsGroup& child)
{
    group.RemoveChild(const_cast<CSettingsGroup&>(child));
}

std::optional<bool> LoadXml(CSettings& settings, const std::string& path)
{
    if (!IsPath(path, "zu.core.CSettings.LoadXml"))
        return std::nullopt;
    return settings.LoadXml(path);
}

// A Lua string is taken whole, so that a NUL inside it is seen.
std::optional<bool> LoadXmlText(CSettings& settings, ScriptPath path)
{
    if (!IsText(path.text, "zu.core.CSettings.LoadXml") || !IsPath(path, "zu.core.CSettings.LoadXml"))
        return std::nullopt;
    return settings.LoadXml(path.text);
}

std::optional<bool> LoadXmlDirect(CSettings& settings, const std::wstring& path)
{
    if (!IsPath(path, "zu.core.CSettings.LoadXmlDirect"))
        return std::nullopt;
    return settings.LoadXmlDirect(path);
}

std::optional<bool> LoadXmlDirectText(CSettings& settings, ScriptPath path)
{
    if (!IsText(path.text, "zu.core.CSettings.LoadXmlDirect") || !IsPath(path, "zu.core.CSettings.LoadXmlDirect"))
        return std::nullopt;
    return settings.LoadXmlDirect(zu::misc::UTF8ToWString(path.text));
}

mluabind::i::CCl<CSettingsGroup>& DeclareSettingsGroup()
{
    using G = CSettingsGroup;
    return mluabind::Class<G>("CSettingsGroup")
        .Constructor<const IdString&>()
        .Method("GetId", &G::GetId)
        .Method("AddChild", &AddChild)
        .Method("RemoveChild", &RemoveChild)
        .Method("EnumChildren", &G::EnumChildren)
        .Method("GetFirstChild", &G::GetFirstChild)
        .Method("GetFirstChildRef", &GetFirstChildRef)
        .Method("GetChild", &G::GetChild)
        .Method("GetChildRef", &GetChildRef)
        .Method("GetChildByAttribute", &G::GetChildByAttribute)
        .Method("GetChildByAttributeRef", &GetChildByAttributeRef)
        .Method("GetNamedChild", &G::GetNamedChild)
        .Method("GetNamedChildRef", &GetNamedChildRef)
        .Method("GetNextSibling", &G::GetNextSibling)
        .Method("GetNextSiblingRef", &GetNextSiblingRef)
        .Method("AddValue", static_cast<void (G::*)(const IdString&, const std::string&)>(&G::AddValue))
        .Method("AddValue", static_cast<void (G::*)(const char*, const char*)>(&G::AddValue))
        .Method("IsValue", &G::IsValue)
        .Method("GetValue", &GetValue)
        .Method("EnumAttributes", &G::EnumAttributes)
        .Method("GetAttribute", &G::GetAttribute)
        .Method("CopyTo", &G::CopyTo);
}

// The pointer scripts add groups through. Constructing one hands a group the
// script made over: it belongs to the pointer, and to the tree it is added
// to, from then on. A group of a tree is refused.
mluabind::i::CCl<GroupPtr>& DeclareSettingsGroupPointer()
{
    return BindBoostSharedPtr<CSettingsGroup>("SettingsGroupPtrT");
}

mluabind::i::CCl<CSettings>& DeclareSettingsRoot()
{
    return mluabind::Class<CSettings>("CSettings")
        .Base<CSettingsGroup>()
        .Constructor<>()
        .Method("LoadXml", &LoadXml)
        .Method("LoadXml", &LoadXmlText)
        .Method("LoadXmlDirect", &LoadXmlDirect)
        .Method("LoadXmlDirect", &LoadXmlDirectText);
}

} // namespace

mluabind::i::DeclaratorClass& DeclareSettings()
{
    // The base before the class that converts to it.
    return *mluabind::Declare("") + DeclareSettingsGroup() + DeclareSettingsGroupPointer() + DeclareSettingsRoot();
}

} // namespace zu::lua
