#pragma once
// The names of script functions in the engine's code (ScriptCall.h says how
// the engine calls them). Both kinds are made only of text fixed when the
// engine is built, a string literal where they stand, so that the names can
// be read off the code.
#include <cstddef>

namespace zu::lua {

// The name of a script function, as the engine's code fixes it.
class ScriptName
{
public:
    template <size_t N>
    constexpr explicit ScriptName(const char (&name)[N]) : m_Name(name)
    {
    }
    // Text filled at run time is a name the game gives, never one the engine fixes.
    template <size_t N>
    ScriptName(char (&name)[N]) = delete;

    constexpr const char* c_str() const { return m_Name; }

private:
    const char* m_Name;
};

// Where the game gives the name of a function the engine calls: the gui.xml
// attribute or the script method that sets it.
class NamedBy
{
public:
    template <size_t N>
    constexpr explicit NamedBy(const char (&where)[N]) : m_Where(where)
    {
    }
    template <size_t N>
    NamedBy(char (&where)[N]) = delete;

    constexpr const char* c_str() const { return m_Where; }

private:
    const char* m_Where;
};

} // namespace zu::lua
