#pragma once
// The ordered containers of the quest model (a quest's levels, a level's
// scenes, a scene's objects and areas) share one rule for insertion: the new
// element goes right after an existing one when that is in the container,
// else to the front. Removal takes out every entry holding the element; a
// script running at the time may still use it, so it dies after the script.
#include "qe/ScriptRunGuard.h"

#include <boost/intrusive_ptr.hpp>

#include <algorithm>
#include <list>

namespace qe {

template <class T, class After>
void InsertAfter(std::list<boost::intrusive_ptr<T>>& list, const boost::intrusive_ptr<T>& element, const After* after)
{
    auto position = list.begin();
    if (after) {
        const auto found = std::find_if(list.begin(), list.end(), [after](const boost::intrusive_ptr<T>& held) {
            return held.get() == after;
        });
        if (found != list.end())
            position = std::next(found);
    }
    list.insert(position, element);
}

template <class T>
void RemoveEvery(std::list<boost::intrusive_ptr<T>>& list, const T& element)
{
    list.remove_if([&element](const boost::intrusive_ptr<T>& held) {
        if (held.get() != &element)
            return false;
        ReleaseAfterScripts(held);
        return true;
    });
}

// Empties the list; the elements die after a running script.
template <class T>
void RemoveAll(std::list<boost::intrusive_ptr<T>>& list)
{
    for (const boost::intrusive_ptr<T>& held : list)
        ReleaseAfterScripts(held);
    list.clear();
}

} // namespace qe
