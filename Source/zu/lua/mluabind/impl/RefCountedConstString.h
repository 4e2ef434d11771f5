#pragma once
// Interned, reference-counted texts of the binding runtime. Equal texts share
// one pool entry; unreferenced entries are swept once they make up more than a
// tenth of a pool of more than 4,096 characters.
#include <map>
#include <string>

namespace mluabind::i {

// Characters (terminators included) of every pool entry, and of the referenced ones.
extern unsigned long g_CharsAllocatedTotal;
extern unsigned long g_CharsUsedNow;

class CRefCountedConstString
{
public:
    CRefCountedConstString();
    CRefCountedConstString(const char* text);
    CRefCountedConstString(const std::string& text);
    CRefCountedConstString(const CRefCountedConstString& other);
    ~CRefCountedConstString();

    CRefCountedConstString& operator=(const char* text);
    CRefCountedConstString& operator=(const std::string& text);
    CRefCountedConstString& operator=(const CRefCountedConstString& other);

    const char* c_str() const { return m_Entry->first.c_str(); }
    operator std::string() const { return m_Entry->first; }

    bool operator==(const CRefCountedConstString& other) const { return m_Entry == other.m_Entry; }
    bool operator==(const std::string& text) const { return m_Entry->first == text; }
    bool operator==(const char* text) const { return m_Entry->first == (text ? text : ""); }
    bool operator<(const CRefCountedConstString& other) const { return m_Entry->first < other.m_Entry->first; }
    bool operator<(const std::string& text) const { return m_Entry->first < text; }
    bool operator<(const char* text) const { return m_Entry->first < (text ? text : ""); }

    using Pool = std::map<std::string, unsigned long>;

private:
    static Pool::iterator Acquire(const std::string& text);
    static void Drop(Pool::iterator entry);

    Pool::iterator m_Entry;
};

} // namespace mluabind::i
