#pragma once
// A manager of resources made from declarations (ResourceDeclarations.h):
// one item per declared id, made by the subclass's LoadItem and found by id.
// Items are stored by value in an ordered map whose entries never move, so
// pointers handed out stay valid for the manager's life.
#include "zu/core/ResourceDeclarations.h"

#include <map>

namespace zu::core {

template <class Item, class DeclarationType>
class CResourceManager
{
public:
    typedef GroupDeclarations<DeclarationType> Group;

    CResourceManager() = default;
    virtual ~CResourceManager() = default;
    CResourceManager(const CResourceManager&) = delete;
    CResourceManager& operator=(const CResourceManager&) = delete;

    // Depth first: the subgroups in order, then each declaration of the
    // group in order, made fresh by LoadItem and stored under its id on
    // success (replacing an earlier item of that id). The counter, when
    // given, grows by one per declaration visited, made or not.
    virtual void Load(const Group& group, unsigned long* counter = nullptr)
    {
        for (const Group& subgroup : group.m_Groups)
            Load(subgroup, counter);
        for (const DeclarationType& declaration : group.m_Declarations) {
            if (counter != nullptr)
                ++*counter;
            Item item;
            if (LoadItem(declaration, item))
                m_Items.insert_or_assign(declaration.m_Id, item);
        }
    }

    // The same walk; an id that already has an item is loaded again into
    // that item (ReloadItem), so pointers to it see the new one.
    virtual void Reload(const Group& group, bool force, unsigned long* counter = nullptr)
    {
        for (const Group& subgroup : group.m_Groups)
            Reload(subgroup, force, counter);
        for (const DeclarationType& declaration : group.m_Declarations) {
            if (counter != nullptr)
                ++*counter;
            const auto found = m_Items.find(declaration.m_Id);
            if (found != m_Items.end()) {
                ReloadItem(declaration, found->second, force);
                continue;
            }
            Item item;
            if (LoadItem(declaration, item))
                m_Items.insert_or_assign(declaration.m_Id, item);
        }
    }

    virtual bool LoadItem(const DeclarationType& declaration, Item& item) = 0;
    virtual bool ReloadItem(const DeclarationType& declaration, Item& item, bool force) = 0;

    // The item with that id, or null (also for a null id).
    Item* GetItem(const char* id)
    {
        return const_cast<Item*>(static_cast<const CResourceManager&>(*this).GetItem(id));
    }
    const Item* GetItem(const char* id) const
    {
        if (id == nullptr)
            return nullptr;
        const auto found = m_Items.find(id);
        return found != m_Items.end() ? &found->second : nullptr;
    }

    // The id of the entry holding exactly this item object, or null.
    const char* GetItemId(const Item& item) const
    {
        for (const auto& entry : m_Items)
            if (&entry.second == &item)
                return entry.first.c_str();
        return nullptr;
    }

    unsigned long GetItemsCount() const { return static_cast<unsigned long>(m_Items.size()); }

protected:
    // By text; a plain text is looked up without being interned, so
    // lookups of unknown ids leave nothing behind.
    struct IdOrder
    {
        typedef void is_transparent;
        bool operator()(const DeclarationId& left, const DeclarationId& right) const { return left < right; }
        bool operator()(const DeclarationId& left, const char* right) const
        {
            return left->RawCompare(1, right) < 0;
        }
        bool operator()(const char* left, const DeclarationId& right) const
        {
            return right->RawCompare(1, left) > 0;
        }
    };

    std::map<DeclarationId, Item, IdOrder> m_Items;
};

} // namespace zu::core
