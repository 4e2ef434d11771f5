#pragma once
// Small texts of the binding runtime: script names of classes, functions and
// namespaces, and the pieces of its error reports. Short names (most of them)
// live inside the object; longer ones in a heap block the object owns.
#include <cstdint>
#include <cstring>
#include <string_view>

namespace mluabind::i {

class SimpleString
{
public:
    // Texts are limited by the 16-bit length; longer ones are cut.
    static constexpr size_t kMaxLength = UINT16_MAX;

    SimpleString() { m_Inline[0] = '\0'; }
    SimpleString(const char* text);
    SimpleString(std::string_view text);
    SimpleString(const SimpleString& other);
    SimpleString(SimpleString&& other) noexcept;
    SimpleString& operator=(const SimpleString& other);
    SimpleString& operator=(SimpleString&& other) noexcept;
    ~SimpleString();

    SimpleString& operator+=(const SimpleString& other) { return Append(other.View()); }
    SimpleString& operator+=(const char* text) { return Append(text ? std::string_view(text) : std::string_view()); }

    const char* c_str() const { return IsInline() ? m_Inline : m_Heap; }
    size_t size() const { return m_Length; }
    bool empty() const { return m_Length == 0; }
    std::string_view View() const { return std::string_view(c_str(), m_Length); }

private:
    // Up to this many characters are kept inside the object.
    static constexpr size_t kInlineCapacity = 13;

    bool IsInline() const { return m_Length <= kInlineCapacity; }
    void Assign(std::string_view text);
    SimpleString& Append(std::string_view text);
    void Release();
    // Moves other's text here (this must hold none) and leaves other empty.
    void TakeFrom(SimpleString& other) noexcept;

    uint16_t m_Length = 0;
    union
    {
        char m_Inline[kInlineCapacity + 1];
        char* m_Heap;
    };
};

// Registry order of names: the shorter text first, then byte by byte as
// unsigned characters. Transparent, so lookups by a Lua string allocate nothing.
struct SimpleStringLess
{
    using is_transparent = void;
    static bool Less(std::string_view a, std::string_view b)
    {
        if (a.size() != b.size())
            return a.size() < b.size();
        return std::memcmp(a.data(), b.data(), a.size()) < 0;
    }
    bool operator()(const SimpleString& a, const SimpleString& b) const { return Less(a.View(), b.View()); }
    bool operator()(const SimpleString& a, std::string_view b) const { return Less(a.View(), b); }
    bool operator()(std::string_view a, const SimpleString& b) const { return Less(a, b.View()); }
};

inline bool operator==(const SimpleString& a, const SimpleString& b) { return a.View() == b.View(); }
inline bool operator!=(const SimpleString& a, const SimpleString& b) { return !(a == b); }
inline bool operator<(const SimpleString& a, const SimpleString& b) { return SimpleStringLess::Less(a.View(), b.View()); }

// A name kept by pointer: declarations pass literals that outlive them.
class ConstCharString
{
public:
    ConstCharString(const char* text = "") : m_Text(text ? text : "") {}
    const char* c_str() const { return m_Text; }
    bool operator<(const ConstCharString& other) const { return std::strcmp(m_Text, other.m_Text) < 0; }
    bool operator==(const ConstCharString& other) const { return std::strcmp(m_Text, other.m_Text) == 0; }

private:
    const char* m_Text;
};

} // namespace mluabind::i
