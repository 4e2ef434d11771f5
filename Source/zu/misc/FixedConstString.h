#pragma once
// A handle to an interned wide string: equal texts share one pooled copy whose
// address stays valid for the life of the process, so handles copy and compare
// as pointers.
#include <string>

namespace zu {

class CFixedConstString
{
public:
    CFixedConstString() : m_String(FindOrAllocateString(std::wstring())) {}
    // A null text is taken as empty.
    CFixedConstString(const wchar_t* text) : m_String(FindOrAllocateString(text)) {}
    CFixedConstString(const std::wstring& text) : m_String(FindOrAllocateString(text)) {}

    const std::wstring& Get() const { return *m_String; }

    // The pooled copy of the text, added to the pool when it is new.
    static const std::wstring* FindOrAllocateString(const std::wstring& text);
    static const std::wstring* FindOrAllocateString(const wchar_t* text);

private:
    const std::wstring* m_String;
};

} // namespace zu
