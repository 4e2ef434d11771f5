#pragma once
// The kind registries: layouts name their widgets by XML tag, and windows
// name their show and hide effects, and each name maps to a function that
// creates an empty object of that kind, which then loads itself.
// loader::Initialize registers the toolkit's widget kinds; other layers add
// theirs with registration objects, as temporaries or as static objects
// that run before main (each registry is created on first use, so the order
// of the registrations does not matter). The first registration of a name
// wins; entries are never removed.
//
// Callers ask IsRegistered before CreateObject; CreateObject of a name that
// is not registered logs it and returns null.
#include "zu/misc/String.h"

#include <loki/AssocVector.h>
#include <loki/Singleton.h>
#include <string>
#include <utility>

namespace zu::gui {

class CWidget;
class CEffect;

namespace detail {

void LogUnknownKind(const zu::String<char, 88>& tag);
void LogUnknownKind(const std::wstring& name);

} // namespace detail

template <class Product, typename Key>
class CKindFactory
{
public:
    typedef Product* (*Creator)();

    // False, and the first creator kept, when the key is already registered.
    bool Register(const Key& key, Creator creator)
    {
        return m_Creators.insert(std::make_pair(key, creator)).second;
    }

    bool IsRegistered(const Key& key) const { return m_Creators.find(key) != m_Creators.end(); }

    // A new object with no holders yet: the caller takes it into an intrusive pointer.
    Product* CreateObject(const Key& key) const
    {
        const auto found = m_Creators.find(key);
        if (found == m_Creators.end()) {
            detail::LogUnknownKind(key);
            return nullptr;
        }
        return found->second();
    }

private:
    // Sorted by key: a lookup is a binary search.
    Loki::AssocVector<Key, Creator> m_Creators;
};

// Widget kinds by tag, and effect kinds by name; never destroyed.
typedef Loki::SingletonHolder<CKindFactory<CWidget, zu::String<char, 88>>, Loki::CreateUsingNew, Loki::NoDestroy>
    WidgetFactory;
typedef Loki::SingletonHolder<CKindFactory<CEffect, std::wstring>, Loki::CreateUsingNew, Loki::NoDestroy>
    EffectFactory;

namespace loader {

// Registers the class's default construction under the tag.
template <class Widget>
class WidgetRegisterer
{
public:
    explicit WidgetRegisterer(const zu::String<char, 88>& tag) { WidgetFactory::Instance().Register(tag, &CreateObject); }

    static CWidget* CreateObject() { return new Widget(); }
};

// Registers the toolkit's widget kinds; the application calls it once,
// before any layout is loaded.
void Initialize();

} // namespace loader

// Registers the effect class's default construction under the name.
template <class Effect>
class EffectRegisterer
{
public:
    explicit EffectRegisterer(const std::wstring& name) { EffectFactory::Instance().Register(name, &CreateObject); }

    static CEffect* CreateObject() { return new Effect(); }
};

} // namespace zu::gui
