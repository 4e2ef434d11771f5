/*
 * Builds a tree of settings groups from XML taken from the game pack, a file on disk, a string or
 * a buffer. Every source ends in Parse, whose callbacks turn each element into a group and its
 * attributes into values; a named_object makes no group but lends its name as the key for the
 * elements inside it. Each document adds its root element as a further child of the settings, so
 * several loads gather side by side. LoadByMask and LoadGroups build on that to merge many files.
 */
#include "zu/core/Settings.h"

#include "zu/diag/Log.h"
#include "zu/misc/FileUtils.h"
#include "zu/misc/GamePack.h"
#include "zu/misc/UberXml.h"
#include "zu/misc/sys/MemMap.h"
#include "zu/misc/sys/Paths.h"
#include "zu/misc/unicode.h"

#include <cstring>
#include <cwchar>
#include <list>

namespace zu::core {

namespace {

constexpr char kLogChannel[] = "core";

// The node tag's user words while the tree is built.
enum UserWord
{
    kGroupWord = 0, // the element's group; null for a named_object
    kKeyWord = 1,   // a named_object's key (interned name attribute); null while it has none
};

// Identifiers hold at most 87 characters; longer names are cut there.
CSettingsGroup::IdString ToId(const UberXMLStringTag& text)
{
    CSettingsGroup::IdString id;
    const unsigned long length =
        text.length < CSettingsGroup::IdString::kMaxLength ? text.length : CSettingsGroup::IdString::kMaxLength;
    id.RawAssign(1, text.text, length);
    return id;
}

CSettingsGroup* GroupOf(const UberXMLNodeTag& node)
{
    return reinterpret_cast<CSettingsGroup*>(node.user[kGroupWord]);
}

const BasicString* KeyOf(const UberXMLNodeTag& node)
{
    return reinterpret_cast<const BasicString*>(node.user[kKeyWord]);
}

// The index is the element's depth, so nodes[index - 1] is the parent, whose attributes have all
// been read by now.
void OnNodeStart(void* user, UberXMLNodeTag* nodes, unsigned long index)
{
    CSettings* root = static_cast<CSettings*>(user);
    UberXMLNodeTag& node = nodes[index];
    // Records are reused by later siblings: every word is written afresh.
    node.user[kGroupWord] = 0;
    node.user[kKeyWord] = 0;
    if (UberXMLIsTextNoCase(node.name, "named_object"))
        return;

    boost::shared_ptr<CSettingsGroup> group(new CSettingsGroup(ToId(node.name)));
    // A bare pointer that owns nothing: the group outlives this call through the AddChild below,
    // and the attributes and child elements that follow reach it from here.
    node.user[kGroupWord] = reinterpret_cast<uintptr_t>(group.get());
    if (index == 0) {
        root->AddChild(group, CSettingsGroup::IdString());
        return;
    }
    if (CSettingsGroup* parent = GroupOf(nodes[index - 1])) {
        parent->AddChild(group, CSettingsGroup::IdString());
        return;
    }
    // The parent is a named_object: file the element with the nearest
    // enclosing group (the root when there is none) under the parent's name.
    CSettingsGroup* owner = root;
    // The decrement runs right after the test, so the first record looked at is index - 2, the
    // parent being known to have no group. At index 3 that means records 1 and 0; at index 1 the
    // loop does not run and the root stays the owner.
    for (unsigned long ancestor = index - 1; ancestor-- > 0;) {
        if (CSettingsGroup* found = GroupOf(nodes[ancestor])) {
            owner = found;
            break;
        }
    }
    // Stays empty when the named_object has no name. With nested named_objects only the innermost
    // name counts.
    CSettingsGroup::IdString key;
    if (const BasicString* name = KeyOf(nodes[index - 1]))
        key.RawAssign(1, name->RawData());
    owner->AddChild(group, key);
}

// On a group every attribute becomes a value, "name" included. On a named_object only the name is
// used and other attributes are dropped.
void OnAttribute(void*, UberXMLNodeTag* nodes, unsigned long index, const UberXMLStringTag* name,
                 const UberXMLStringTag* value, char)
{
    UberXMLNodeTag& node = nodes[index];
    if (CSettingsGroup* group = GroupOf(node)) {
        group->AddValue(ToId(*name), std::string(value->text, value->length));
        return;
    }
    // A decoded value lives in the reader's scratch buffer only during this
    // call, so the key is kept as an interned copy.
    if (UberXMLIsTextNoCase(*name, "name"))
        node.user[kKeyWord] = reinterpret_cast<uintptr_t>(CSettingsGroup::IdPtr(ToId(*value)).Get());
}

// The callbacks write straight into the settings, so a false result does not take back groups
// added before the fault.
bool Parse(CSettings& settings, const void* data, unsigned long size)
{
    return UberXMLParse(data, size, &settings, OnNodeStart, OnAttribute, nullptr, nullptr, nullptr) != 0;
}

// The absolute form of a relative path, from the working directory; false
// when either does not fit.
bool AbsolutePath(const std::wstring& path, wchar_t (&out)[ZUMaxPath])
{
    out[0] = 0;
    if (!ZUPathIsRelative(path.c_str())) {
        // A path of exactly ZUMaxPath characters is refused too, as the terminator needs a place.
        if (path.size() >= ZUMaxPath)
            return false;
        std::wcscpy(out, path.c_str());
        return true;
    }
    wchar_t current[ZUCurrentDirectorySize];
    if (!ZUGetCurrentDirectory(current))
        return false;
    std::wcscpy(out, current);
    return ZUPathAppend(out, path.c_str());
}

} // namespace

// A missing file and a malformed one both return false with the same error line. The mapping is
// released only after the parse, which reads from it.
bool CSettings::LoadXml(const std::string& path)
{
    diag::CLog& log = diag::g_Log::Instance();
    log.LogA(kLogChannel, diag::LogTrace, "CSettings::LoadXml loading %s", path.c_str());
    const CGamePack& pack = g_GamePack::Instance();
    unsigned long size = 0;
    const void* data = pack.ReadOnlyMemMap(path.c_str(), &size);
    const bool loaded = data && Parse(*this, data, size);
    if (data)
        pack.ReadOnlyMemUnmap(data);
    if (!loaded)
        log.LogA(kLogChannel, diag::LogError, "CSettings::LoadXml failed on file %s", path.c_str());
    return loaded;
}

bool CSettings::LoadXmlDirect(const std::wstring& path)
{
    diag::CLog& log = diag::g_Log::Instance();
    log.LogW(kLogChannel, diag::LogTrace, L"CSettings::LoadXml loading %ls", path.c_str());
    wchar_t absolute[ZUMaxPath];
    unsigned long size = 0;
    // A path that cannot be made absolute leaves data null and so takes the same failure route as
    // a file that cannot be mapped.
    const void* data = AbsolutePath(path, absolute) ? ReadOnlyMemMap(absolute, &size) : nullptr;
    const bool loaded = data && Parse(*this, data, size);
    if (data)
        ReadOnlyMemUnmap(data);
    if (!loaded)
        log.LogW(kLogChannel, diag::LogError, L"CSettings::LoadXml failed on file %ls", path.c_str());
    return loaded;
}

bool CSettings::LoadXmlString(const std::string& text)
{
    return Parse(*this, text.data(), text.size());
}

// A null buffer returns false without being parsed; unlike the file loaders, this logs nothing
// itself.
bool CSettings::LoadFromBuffer(const char* data, uint32_t size)
{
    return data && Parse(*this, data, size);
}

// The second mask is tried only when the first finds no file, so the two sets never mix. The
// result counts files found, not files loaded: three matches with one malformed still give 3.
int LoadByMask(CSettings& settings, const std::wstring& mask, const std::wstring& fallbackMask)
{
    std::list<std::wstring> files;
    misc::GetFileNameByExtension(files, mask.c_str());
    if (files.empty())
        misc::GetFileNameByExtension(files, fallbackMask.c_str());
    for (const std::wstring& file : files)
        settings.LoadXml(misc::WStringToUTF8(file));
    return static_cast<int>(files.size());
}

bool LoadGroups(CSettings& settings, const std::wstring& maskA, const std::wstring& maskB,
                const CSettingsGroup::IdString& groupName, const CSettingsGroup::IdString& elementName,
                bool inMaskOrder)
{
    // A scratch tree that dies on return, which is why the groups wanted from it are copied below.
    CSettings loaded;
    // The flag only chooses which mask is preferred: when false, maskA serves just if maskB finds
    // nothing.
    if (inMaskOrder)
        LoadByMask(loaded, maskA, maskB);
    else
        LoadByMask(loaded, maskB, maskA);

    boost::shared_ptr<CSettingsGroup> collected(new CSettingsGroup(groupName));
    // Added before anything is collected, so the settings gain this group even when no file or
    // element matches; the function returns true then as well.
    settings.AddChild(collected, CSettingsGroup::IdString());
    // The top level holds one entry per document root, so this visits the loaded files one after
    // another and takes the children of those whose root is called elementName.
    for (const CSettingsGroup* top = loaded.GetFirstChildRef(); top; top = top->GetNextSiblingRef()) {
        if (!(top->GetId() == elementName))
            continue;
        for (const CSettingsGroup* child = top->GetFirstChildRef(); child; child = child->GetNextSiblingRef()) {
            boost::shared_ptr<CSettingsGroup> copy(new CSettingsGroup());
            child->CopyTo(*copy);
            // The copy is filed with an empty key, whatever key a named_object gave the child in
            // its own file.
            collected->AddChild(copy, CSettingsGroup::IdString());
        }
    }
    return true;
}

} // namespace zu::core
