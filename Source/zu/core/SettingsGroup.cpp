/*
 * Builds, searches, edits and copies the tree of named groups that settings are read into. Names
 * are interned with their hash stored; a search makes one NameKey and passes a test built on it to
 * FindChild or FindNamedChild, which do the walking. AddChild and RemoveChild keep three things in
 * step: the owning list m_Children, the keyed list m_NamedChildren and the child's plain parent
 * pointer. Attributes stay sorted by name at every insertion, so FindAttribute can use a binary
 * search. A search for a group that misses gives null from the Ref forms and g_EmptyGroup from the
 * others.
 */
#include "zu/core/SettingsGroup.h"

#include "zu/diag/Log.h"

#include <algorithm>

namespace zu::core {

const CSettingsGroup g_EmptyGroup;

namespace {

constexpr int kCharSize = 1;

CSettingsGroup::IdString ToId(const BasicString* interned)
{
    return CSettingsGroup::IdString(static_cast<const char*>(interned->RawData()));
}

const BasicString* EmptyName()
{
    // The pointer outlives the temporary IdPtr it is taken from, so this counts on an interned
    // string staying in place once its handle is gone.
    static const BasicString* const s_Empty = CSettingsGroup::IdPtr(CSettingsGroup::IdString()).Get();
    return s_Empty;
}

// A name to look for, with its hash taken once for the whole search.
class NameKey
{
public:
    explicit NameKey(const CSettingsGroup::IdString& name)
        : m_Name(name), m_Hash(name.m_Hash != 0 ? name.m_Hash : name.Hash(kCharSize))
    {
    }

    // Interned names carry their hash from the start (see Interned), so the
    // usual mismatch costs two integer compares and no call.
    bool Matches(const BasicString* interned) const
    {
        return interned->m_Length == m_Name.m_Length && interned->m_Hash == m_Hash &&
               interned->RawCompare(kCharSize, &m_Name) == 0;
    }

private:
    // A reference, not a copy: the name passed in must outlive the key, as it does in the lookups
    // below, where the key lives for one call.
    const CSettingsGroup::IdString& m_Name;
    const uint16_t m_Hash;
};

// The interned copy of name with its hash stored, as NameKey expects.
CSettingsGroup::IdPtr Interned(const CSettingsGroup::IdString& name)
{
    const CSettingsGroup::IdPtr interned(name);
    // A hash of 0 means not yet taken. Left at 0, the name would fail the hash compare in
    // NameKey::Matches against a key whose hash has been taken, though the texts are equal.
    if (interned->m_Hash == 0)
        interned->Hash(kCharSize);
    return interned;
}

// Order of the attribute vector: byte order of the names.
bool NameBefore(const CSettingsGroup::KeyVal& attribute, const CSettingsGroup::IdString& name)
{
    return attribute.name->RawCompare(kCharSize, &name) < 0;
}

} // namespace

CSettingsGroup::CSettingsGroup()
    : m_Name(Interned(IdString())), m_Parent(nullptr)
{
}

CSettingsGroup::CSettingsGroup(const IdString& name)
    : m_Name(Interned(name)), m_Parent(nullptr)
{
}

CSettingsGroup::~CSettingsGroup()
{
    // A child added to another parent later points there, and that link must stay; the links to
    // this group are the ones that would dangle.
    for (const GroupPtr& child : m_Children)
        if (child->m_Parent == this)
            child->m_Parent = nullptr;
}

CSettingsGroup::IdString CSettingsGroup::GetId() const
{
    return ToId(m_Name.Get());
}

template <typename Match>
CSettingsGroup* CSettingsGroup::FindChild(bool recursive, const Match& match) const
{
    for (const GroupPtr& child : m_Children) {
        if (match(*child))
            return child.get();
        if (recursive && !child->m_Children.empty())
            if (CSettingsGroup* found = child->FindChild(recursive, match))
                return found;
    }
    return nullptr;
}

template <typename Match>
CSettingsGroup* CSettingsGroup::FindNamedChild(bool recursive, const Match& match) const
{
    for (const KeyPtr& entry : m_NamedChildren) {
        if (match(entry))
            return entry.group.get();
        // Testing m_Children is enough here: AddChild files a key only along with a child and
        // RemoveChild drops both, so a group without children has no keyed ones.
        if (recursive && !entry.group->m_Children.empty())
            if (CSettingsGroup* found = entry.group->FindNamedChild(recursive, match))
                return found;
    }
    return nullptr;
}

const CSettingsGroup::KeyVal* CSettingsGroup::FindAttribute(const IdString& name) const
{
    // Finds the first name not below the one wanted, which may be a different name, hence the
    // check for a match. Among attributes of one name this is the one added first.
    const auto found = std::lower_bound(m_Attributes.begin(), m_Attributes.end(), name, NameBefore);
    if (found == m_Attributes.end() || !NameKey(name).Matches(found->name.Get()))
        return nullptr;
    return &*found;
}

const std::string& CSettingsGroup::GetValue(const IdString& name) const
{
    const KeyVal* attribute = FindAttribute(name);
    return attribute ? attribute->value.Text() : zu::EmptyStdString;
}

bool CSettingsGroup::IsValue(const IdString& name) const
{
    return FindAttribute(name) != nullptr;
}

void CSettingsGroup::LogMalformedValue(const IdString& name, const std::string& text) const
{
    detail::LogMalformedSettingsValue(name.c_str(), text);
}

CSettingsGroup::IdString CSettingsGroup::GetAttribute(unsigned int index) const
{
    if (index >= m_Attributes.size())
        return zu::EmptyIdString;
    return ToId(m_Attributes[index].name.Get());
}

unsigned int CSettingsGroup::EnumChildren(const IdString& name) const
{
    // Here the empty name stands for all children, while GetChildRef with an empty name looks for
    // a child whose own name is empty.
    if (name.empty())
        return static_cast<unsigned int>(m_Children.size());
    const NameKey key(name);
    unsigned int count = 0;
    for (const GroupPtr& child : m_Children)
        if (key.Matches(child->m_Name.Get()))
            ++count;
    return count;
}

CSettingsGroup* CSettingsGroup::GetChildRef(const IdString& name, bool recursive) const
{
    const NameKey key(name);
    return FindChild(recursive, [&key](const CSettingsGroup& child) { return key.Matches(child.m_Name.Get()); });
}

const CSettingsGroup& CSettingsGroup::GetChild(const IdString& name, bool recursive) const
{
    const CSettingsGroup* found = GetChildRef(name, recursive);
    return found ? *found : g_EmptyGroup;
}

CSettingsGroup* CSettingsGroup::GetChildByAttributeRef(const IdString& name, const IdString& attribute,
                                                       const std::string& value, bool recursive) const
{
    const NameKey key(name);
    return FindChild(recursive, [&](const CSettingsGroup& child) {
        if (!key.Matches(child.m_Name.Get()))
            return false;
        // A child without the attribute does not match, even when value is empty. If the child has
        // the attribute twice, the first one added is compared.
        const KeyVal* found = child.FindAttribute(attribute);
        return found && found->value.Text() == value;
    });
}

const CSettingsGroup& CSettingsGroup::GetChildByAttribute(const IdString& name, const IdString& attribute,
                                                          const std::string& value, bool recursive) const
{
    const CSettingsGroup* found = GetChildByAttributeRef(name, attribute, value, recursive);
    return found ? *found : g_EmptyGroup;
}

CSettingsGroup* CSettingsGroup::GetNamedChildRef(const IdString& key, bool recursive) const
{
    const NameKey wanted(key);
    return FindNamedChild(recursive, [&wanted](const KeyPtr& entry) { return wanted.Matches(entry.key.Get()); });
}

const CSettingsGroup& CSettingsGroup::GetNamedChild(const IdString& key, bool recursive) const
{
    const CSettingsGroup* found = GetNamedChildRef(key, recursive);
    return found ? *found : g_EmptyGroup;
}

CSettingsGroup* CSettingsGroup::GetFirstChildRef() const
{
    return m_Children.empty() ? nullptr : m_Children.front().get();
}

const CSettingsGroup& CSettingsGroup::GetFirstChild() const
{
    const CSettingsGroup* found = GetFirstChildRef();
    return found ? *found : g_EmptyGroup;
}

CSettingsGroup* CSettingsGroup::GetNextSiblingRef() const
{
    if (!m_Parent || m_Name->m_Length == 0)
        return nullptr;
    const auto& siblings = m_Parent->m_Children;
    // Comparing i + 1 with the size leaves out the last child, which has no next, and avoids a
    // wrap below zero on an empty list. The position is not stored, so each call scans the
    // siblings from the front.
    for (size_t i = 0; i + 1 < siblings.size(); ++i)
        if (siblings[i].get() == this)
            return siblings[i + 1].get();
    return nullptr;
}

const CSettingsGroup& CSettingsGroup::GetNextSibling() const
{
    const CSettingsGroup* found = GetNextSiblingRef();
    return found ? *found : g_EmptyGroup;
}

boost::shared_ptr<const CSettingsGroup> CSettingsGroup::Hold() const
{
    return weak_from_this().lock();
}

bool CSettingsGroup::HasChild(const CSettingsGroup* child, size_t index) const
{
    if (index < m_Children.size() && m_Children[index].get() == child)
        return true;
    return std::any_of(m_Children.begin(), m_Children.end(),
                       [child](const GroupPtr& listed) { return listed.get() == child; });
}

void CSettingsGroup::AddChild(const GroupPtr& child, const IdString& key)
{
    if (!child)
        return;
    // Example: A holds B and B.AddChild(A) is called. IsWithin searches A's subtree, finds B, and
    // the call is refused before any link changes.
    if (IsWithin(*child)) {
        diag::g_Log::Instance().LogA("core", diag::LogError, "Settings group \"%s\" cannot be added inside itself",
                                     child->GetId().c_str());
        return;
    }
    child->m_Parent = this;
    m_Children.push_back(child);
    if (!key.empty())
        m_NamedChildren.push_back(KeyPtr{Interned(key), child});
}

// A group may be listed by several parents while its parent link names only
// the last, so the links up do not tell: root's subtree is searched (at once
// for a group without children, as every group the file loader adds is).
bool CSettingsGroup::IsWithin(const CSettingsGroup& root) const
{
    if (&root == this)
        return true;
    for (const GroupPtr& child : root.m_Children)
        if (IsWithin(*child))
            return true;
    return false;
}

void CSettingsGroup::RemoveChild(CSettingsGroup& child)
{
    const auto found = std::find_if(m_Children.begin(), m_Children.end(),
                                    [&child](const GroupPtr& entry) { return entry.get() == &child; });
    if (found == m_Children.end())
        return;
    // m_Children still holds the group while its key entry goes, so the parent link can be cleared
    // on a live object.
    const auto named = std::find_if(m_NamedChildren.begin(), m_NamedChildren.end(),
                                    [&child](const KeyPtr& entry) { return entry.group.get() == &child; });
    if (named != m_NamedChildren.end())
        m_NamedChildren.erase(named);
    child.m_Parent = nullptr;
    // The last reference may be ours: child is not touched after this.
    m_Children.erase(found);
}

void CSettingsGroup::AddValue(const IdString& name, const std::string& value)
{
    // After any attribute of the same name, as appending and sorting again would put it.
    const auto position = std::upper_bound(m_Attributes.begin(), m_Attributes.end(), name,
                                           [](const IdString& key, const KeyVal& attribute) {
                                               return attribute.name->RawCompare(kCharSize, &key) > 0;
                                           });
    // Example: adding b=1, a=2 and b=3 leaves a=2, b=1, b=3, and GetValue of b gives 1. The
    // insertion can move the vector's storage, so a KeyVal pointer from FindAttribute must not be
    // used after it.
    m_Attributes.insert(position, KeyVal{Interned(name), CSettingsRefCountedConstString(value)});
}

void CSettingsGroup::AddValue(const char* name, const char* value)
{
    AddValue(IdString(name), value ? std::string(value) : std::string());
}

// Goes by the pointer, not the name; a child filed under several keys gives the first. CopyTo
// passes the result to AddChild, which takes the empty id as no key.
const BasicString* CSettingsGroup::KeyOf(const CSettingsGroup* child) const
{
    for (const KeyPtr& entry : m_NamedChildren)
        if (entry.group.get() == child)
            return entry.key.Get();
    return EmptyName();
}

void CSettingsGroup::CopyTo(CSettingsGroup& target) const
{
    target.m_Name = m_Name;
    // A snapshot: target may be this group itself, whose list grows below.
    const std::vector<GroupPtr> children = m_Children;
    for (const GroupPtr& child : children) {
        GroupPtr copy(new CSettingsGroup());
        // The copy is filled before it is attached. When target lies inside child, attaching first
        // would make the copy part of what is being copied.
        child->CopyTo(*copy);
        target.AddChild(copy, ToId(KeyOf(child.get())));
    }
    // A copy first: target may be this group itself.
    std::vector<KeyVal> attributes = m_Attributes;
    // The swap leaves target's old values in the local vector, which drops them on return, after
    // the life of their texts has been renewed below.
    target.m_Attributes.swap(attributes);
    // The texts target gave out may leave the pool with its old values.
    target.m_ValuesLife.Renew();
}

} // namespace zu::core
