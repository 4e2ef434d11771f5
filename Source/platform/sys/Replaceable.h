#pragma once
// A process-wide function that tests replace: where message boxes, alerts
// and opened addresses go. Empty means the system's own behaviour, which
// the caller supplies.
#include <utility>

namespace platform::sys {

template <class Function>
class CReplaceable
{
public:
    // Installs function and returns the one it replaces.
    Function Replace(Function function)
    {
        Function previous = std::move(m_Function);
        m_Function = std::move(function);
        return previous;
    }
    const Function& Get() const { return m_Function; }

private:
    Function m_Function;
};

} // namespace platform::sys
