#pragma once
// One node of the settings tree: every XML element of a settings file becomes
// a group, every attribute a named string value. Callers walk the tree by
// name and read values as texts or typed values (SettingsConverter.h).
//
// Failed lookups are not errors: the forms without the Ref suffix return the
// shared empty group g_EmptyGroup (or the shared empty text), so chained
// lookups over missing data stay harmless. The shared empty objects are
// handed out as const so that nothing can be added to them.
//
// Names are interned identifiers of at most 87 characters (longer ones are
// cut); comparing two names is usually two integer compares. Scripts keep
// groups that a removal or a reload of the tree ends: a group tells their
// values when it has ended.
#include "zu/core/SettingsConverter.h"
#include "zu/core/SettingsValue.h"
#include "zu/misc/LifeToken.h"
#include "zu/misc/String.h"
#include "zu/misc/StringConstPtr.h"

#include <boost/enable_shared_from_this.hpp>
#include <boost/shared_ptr.hpp>
#include <string>
#include <vector>

namespace zu::core {

class CSettingsGroup : public zu::misc::CLifeTracked, public boost::enable_shared_from_this<CSettingsGroup>
{
public:
    typedef zu::String<char, 88> IdString;
    typedef zu::StringConstPtr<IdString> IdPtr;

    // A child filed under a key (the name of the named_object element that
    // held it in the file).
    struct KeyPtr
    {
        IdPtr key;
        boost::shared_ptr<CSettingsGroup> group;
    };

    struct KeyVal
    {
        IdPtr name;
        CSettingsRefCountedConstString value;
    };

    // A group with an empty name.
    CSettingsGroup();
    explicit CSettingsGroup(const IdString& name);
    CSettingsGroup(const CSettingsGroup&) = delete;
    CSettingsGroup& operator=(const CSettingsGroup&) = delete;
    // Children that live on elsewhere (a holder keeps them) have no parent from now on.
    ~CSettingsGroup();

    // The name, as a value: interned names are stored compactly and cannot be
    // handed out as full-capacity strings.
    IdString GetId() const;

    // The attribute's text; zu::EmptyStdString (one object for every miss) when absent.
    // The text lives in the shared pool while the group holds the value.
    const std::string& GetValue(const IdString& name) const;
    // The life of the texts GetValue gives: it ends when the values are
    // replaced (CopyTo into this group) and with the group.
    const zu::misc::CStorageLife& GetValuesLife() const { return m_ValuesLife; }
    // The attribute converted by CSettingsConverter<T>. Absent: the
    // converter's OnMissing rule (most leave target as it is). Malformed:
    // logged with its key, target as the converter leaves it.
    template <typename T>
    void GetValue(const IdString& name, T& target) const;
    bool IsValue(const IdString& name) const;
    const KeyVal* FindAttribute(const IdString& name) const;

    unsigned int EnumAttributes() const { return static_cast<unsigned int>(m_Attributes.size()); }
    // Name of the attribute at index of the attributes sorted by name;
    // zu::EmptyIdString when index is not below EnumAttributes().
    IdString GetAttribute(unsigned int index) const;

    // Direct children of that name; all direct children when name is empty.
    unsigned int EnumChildren(const IdString& name) const;

    // The first child of that name, in document order; with recursive true a
    // child's subtree is searched before its next sibling (depth first).
    CSettingsGroup* GetChildRef(const IdString& name, bool recursive = false) const;
    const CSettingsGroup& GetChild(const IdString& name, bool recursive = false) const;

    // As GetChild, for the first such child whose attribute equals value.
    CSettingsGroup* GetChildByAttributeRef(const IdString& name, const IdString& attribute, const std::string& value,
                                           bool recursive = false) const;
    const CSettingsGroup& GetChildByAttribute(const IdString& name, const IdString& attribute,
                                              const std::string& value, bool recursive = false) const;

    // The child filed under key. With recursive true a named child's own
    // named children are searched before the next entry; children without a
    // key are not entered.
    CSettingsGroup* GetNamedChildRef(const IdString& key, bool recursive = false) const;
    const CSettingsGroup& GetNamedChild(const IdString& key, bool recursive = false) const;

    CSettingsGroup* GetFirstChildRef() const;
    const CSettingsGroup& GetFirstChild() const;

    // The next child of the parent; none for the last child, a group without
    // parent or a group with an empty name.
    CSettingsGroup* GetNextSiblingRef() const;
    const CSettingsGroup& GetNextSibling() const;

    // Calls visit with each child, in order. A visit may run scripts (a
    // script widget's Load) that change the tree under the walk, so the walk
    // goes over the children the group had when it began, each held while
    // it is visited: a child that left the group before its turn is skipped
    // (the walk goes on with the next), a child added meanwhile waits for
    // the next walk, and the walk ends if the group itself ends.
    template <typename Visit>
    void ForEachChild(const Visit& visit) const;

    // Keeps the group alive while it is held, also once it has left its
    // tree: empty for a group that no counted pointer owns (a root, the
    // shared empty group), which its owner keeps.
    boost::shared_ptr<const CSettingsGroup> Hold() const;

    // Appends child (and files it under key when key is not empty) and makes
    // this group its parent. The child is not removed from a previous parent.
    // Null is ignored; a child that is this group or holds it (IsWithin) is
    // refused with a log line, since every search of the tree would then go
    // round for ever.
    void AddChild(const boost::shared_ptr<CSettingsGroup>& child, const IdString& key);
    // Whether this group is root or lies among root's descendants.
    bool IsWithin(const CSettingsGroup& root) const;
    // Detaches child when it is one of the children; anything else is ignored.
    void RemoveChild(CSettingsGroup& child);

    // Adds an attribute; one with the same name is not replaced, both stay.
    void AddValue(const IdString& name, const std::string& value);
    // Null texts are taken as empty.
    void AddValue(const char* name, const char* value);

    // Deep copy into target: target takes this group's name and attributes
    // (its own attributes are replaced) and a copy of every child, with the
    // child's key, after the children it already has.
    void CopyTo(CSettingsGroup& target) const;

private:
    typedef boost::shared_ptr<CSettingsGroup> GroupPtr;

    // Depth-first, pre-order search of the children (a child, then its
    // subtree when recursive, then its next sibling). Defined where used.
    template <typename Match>
    CSettingsGroup* FindChild(bool recursive, const Match& match) const;
    template <typename Match>
    CSettingsGroup* FindNamedChild(bool recursive, const Match& match) const;
    // The key the named children file child under; the empty id when none.
    const BasicString* KeyOf(const CSettingsGroup* child) const;
    // Whether child is still one of the children; index is where it stood
    // when the list was copied, the place to look first.
    bool HasChild(const CSettingsGroup* child, size_t index) const;
    void LogMalformedValue(const IdString& name, const std::string& text) const;

    IdPtr m_Name;
    CSettingsGroup* m_Parent; // not owning
    std::vector<GroupPtr> m_Children;
    std::vector<KeyPtr> m_NamedChildren;
    std::vector<KeyVal> m_Attributes; // sorted by name in byte order
    zu::misc::CStorageLife m_ValuesLife;
};

// What the lookups without the Ref suffix return on a miss.
extern const CSettingsGroup g_EmptyGroup;

template <typename Visit>
void CSettingsGroup::ForEachChild(const Visit& visit) const
{
    if (m_Children.empty())
        return;
    const boost::shared_ptr<const CSettingsGroup> held = Hold();
    const zu::misc::CLifeLink<const CSettingsGroup> life(this);
    const std::vector<GroupPtr> children = m_Children;
    for (size_t index = 0; index < children.size(); ++index) {
        if (!life.Get())
            return;
        if (HasChild(children[index].get(), index))
            visit(static_cast<const CSettingsGroup&>(*children[index]));
    }
}

template <typename T>
void CSettingsGroup::GetValue(const IdString& name, T& target) const
{
    const KeyVal* attribute = FindAttribute(name);
    if (!attribute) {
        CSettingsConverter<T>::OnMissing(target);
        return;
    }
    if (!CSettingsConverter<T>::ConvertFrom(attribute->value.Text(), target))
        LogMalformedValue(name, attribute->value.Text());
}

} // namespace zu::core
