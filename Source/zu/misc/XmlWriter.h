#pragma once
// The engine's one XML writer, used for profiles, options and quest saves.
//
// CXmlWriter collects the document in memory, in chunks of 256 KiB that are
// never reallocated; CXmlElement is a scoped element on top of it: its
// constructor writes the start tag, attributes follow one by one, the first
// child closes the parent's start tag, and its destructor (or Flush) writes
// the end. The output is compact: one element per line, no indentation, and a
// blank before every ">" or "/>" of a start tag:
//
//     <profile name="a" >
//     <level />
//     </profile>
//
// Depends on the text conversions (wide texts are written as escaped UTF-8),
// the platform's path handling and the log.
#include <cstdint>
#include <string>
#include <vector>

namespace zu::misc {

class CXmlWriter
{
public:
    // Size of one chunk of text.
    static constexpr uint32_t kChunkBytes = 262144;

    // With header true the document starts with the XML declaration line.
    // The second argument has no effect.
    explicit CXmlWriter(bool header = true, bool unused = false);
    ~CXmlWriter();
    CXmlWriter(const CXmlWriter&) = delete;
    CXmlWriter& operator=(const CXmlWriter&) = delete;

    // Appends length bytes as they are (no escaping); a negative length means strlen(text).
    void Write(const char* text, int length = -1);
    // Appends the text as UTF-8 escaped for XML.
    void Write(const wchar_t* text);

    // Copies the whole document into one malloc'ed buffer that the caller
    // frees with free(). False when the writer holds no chunk.
    bool GetContent(char*& data, unsigned long& size) const;

    // Replaces the file at path with the document, or leaves it as it was:
    // the text goes to a temporary file in the same folder, is flushed to
    // disk and then renamed over the target, so a failed save (full disk,
    // unwritable folder) never costs the previous save. False, with a log
    // line, when the document could not be stored. A writer that holds no
    // text saves an empty file: the document it holds is empty.
    bool SaveToFile(const std::wstring& path) const;

private:
    void AddChunk();
    // Bytes of text held.
    unsigned long TotalBytes() const;

    std::vector<char*> m_Chunks;
    uint32_t m_Used; // bytes written into the last chunk; every other chunk is full
};

class CXmlElement
{
public:
    // A top-level element. The name is not copied: it must outlive the element.
    CXmlElement(CXmlWriter& writer, const char* name);
    // A child element; closes the parent's start tag if this is its first child.
    CXmlElement(CXmlElement& parent, const char* name);
    ~CXmlElement();
    CXmlElement(const CXmlElement&) = delete;
    CXmlElement& operator=(const CXmlElement&) = delete;

    // The value is written unchanged (callers pass numbers and identifiers).
    void Attr(const char* name, const char* value);
    // The value is written as UTF-8 escaped for XML.
    void Attr(const char* name, const wchar_t* value);

    // The parent's half of adding a child: closes the start tag once.
    void OnChildAdded();
    // Writes the end of the element, once.
    void Flush();

private:
    void WriteStart();
    void WriteAttributeName(const char* name);

    const char* m_Name;
    uint8_t m_HasChildren;
    uint8_t m_Ended;
    CXmlWriter* m_Writer;
};

} // namespace zu::misc
