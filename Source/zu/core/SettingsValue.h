#pragma once
// Values of the settings tree. Layouts and property files repeat the same
// short texts ("0", "true", "left", file names) thousands of times, so every
// value is a handle to one shared, reference-counted copy in a process-wide
// pool. The pool buckets texts by length (short ones in small maps of their
// own) and drops unreferenced texts in bulk once more than a tenth of a
// sizeable pool is unused.
//
// Main thread only: the pool and its counters are unsynchronised.
#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace zu::core {

class CSettingsRefCountedConstString
{
public:
    // The empty text.
    CSettingsRefCountedConstString();
    CSettingsRefCountedConstString(const std::string& text);
    // A null text is taken as empty.
    CSettingsRefCountedConstString(const char* text);
    CSettingsRefCountedConstString(const CSettingsRefCountedConstString& other);
    ~CSettingsRefCountedConstString();

    CSettingsRefCountedConstString& operator=(const CSettingsRefCountedConstString& other);
    CSettingsRefCountedConstString& operator=(const std::string& text);
    CSettingsRefCountedConstString& operator=(const char* text);

    operator const std::string&() const { return m_Entry->first; }
    const std::string& Text() const { return m_Entry->first; }

    bool operator==(const CSettingsRefCountedConstString& other) const { return Text() == other.Text(); }
    bool operator==(const std::string& text) const { return Text() == text; }
    bool operator<(const CSettingsRefCountedConstString& other) const { return Text() < other.Text(); }
    bool operator<(const std::string& text) const { return Text() < text; }

    // Entries never move while referenced, so a handle keeps its map position.
    typedef std::map<std::string, uint32_t, std::less<>> Pool;

private:
    // Takes the new reference before dropping the old one, so assigning a
    // handle its own text never frees that text on the way.
    void Replace(Pool::iterator entry);

    Pool::iterator m_Entry;
};

namespace detail {

// Characters (terminators included) of every pooled text, and of the texts
// that some handle still references. Equal after a collection.
uint32_t SettingsPoolCharsAllocated();
uint32_t SettingsPoolCharsUsed();

} // namespace detail

} // namespace zu::core
