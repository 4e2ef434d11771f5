/*
 * Raises an iterator's end error through the current script host, or does nothing without one.
 */
#include "zu/lua/BindingTemplates.h"

namespace zu::lua::binding {

void ReportIteratorAtEnd(const char* method)
{
    if (mluabind::CHost* host = mluabind::CHost::GetCurrentHost())
        host->Error("CGenericIterator::%s: error - the iterator is at its end.\n", method);
}

} // namespace zu::lua::binding
