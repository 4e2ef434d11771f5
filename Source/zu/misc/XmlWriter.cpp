/*
 * Builds an XML document as text held in fixed-size chunks and hands it out as one buffer or as a
 * file. Elements keep no tree: they send their pieces straight to the shared writer, so the order
 * of calls is the order of the text. An element's attributes must therefore come before its first
 * child, and a child must end before its next sibling starts or its parent ends. The writer must
 * outlive its elements, whose destructors still write to it.
 */
#include "zu/misc/XmlWriter.h"

#include "zu/diag/Log.h"
#include "zu/misc/ReplaceFile.h"
#include "zu/misc/unicode.h"

#include <cstdlib>
#include <cstring>

namespace zu::misc {

namespace {

constexpr char kLogChannel[] = "xmlwriter";
constexpr char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

} // namespace

CXmlWriter::CXmlWriter(bool header, bool)
    : m_Used(0)
{
    m_Chunks.reserve(16);
    // Write copies into the last chunk without checking that one exists, so the first is added
    // here.
    AddChunk();
    // The size less 1 keeps the terminating NUL out of the document.
    if (header)
        Write(kDeclaration, static_cast<int>(sizeof(kDeclaration) - 1));
}

CXmlWriter::~CXmlWriter()
{
    for (char* chunk : m_Chunks)
        delete[] chunk;
}

void CXmlWriter::AddChunk()
{
    m_Chunks.push_back(new char[kChunkBytes]);
    m_Used = 0;
}

void CXmlWriter::Write(const char* text, int length)
{
    if (!text)
        return;
    size_t rest = length < 0 ? std::strlen(text) : static_cast<size_t>(length);
    // A long text is split across chunks: with 10 bytes of room and 25 to write, the first pass
    // copies 10 and a new chunk takes 15.
    while (rest > 0) {
        size_t room = kChunkBytes - m_Used;
        if (room == 0) {
            AddChunk();
            room = kChunkBytes;
        }
        const size_t part = rest < room ? rest : room;
        std::memcpy(m_Chunks.back() + m_Used, text, part);
        m_Used += static_cast<uint32_t>(part);
        text += part;
        rest -= part;
    }
}

void CXmlWriter::Write(const wchar_t* text)
{
    if (!text)
        return;
    const std::string escaped = WStringToUTF8ForXML(text);
    Write(escaped.data(), static_cast<int>(escaped.size()));
}

unsigned long CXmlWriter::TotalBytes() const
{
    if (m_Chunks.empty())
        return 0;
    // Three chunks with 100 bytes in the last give 2 * 262144 + 100 = 524388.
    return static_cast<unsigned long>(m_Chunks.size() - 1) * kChunkBytes + m_Used;
}

bool CXmlWriter::GetContent(char*& data, unsigned long& size) const
{
    if (m_Chunks.empty())
        return false;
    size = TotalBytes();
    // One byte at least, so an empty document still hands out a buffer to free.
    data = static_cast<char*>(std::malloc(size > 0 ? size : 1));
    if (!data)
        return false;
    char* out = data;
    for (size_t i = 0; i < m_Chunks.size(); ++i) {
        const size_t part = i + 1 < m_Chunks.size() ? kChunkBytes : m_Used;
        std::memcpy(out, m_Chunks[i], part);
        out += part;
    }
    return true;
}

bool CXmlWriter::SaveToFile(const std::wstring& path) const
{
    std::vector<FilePart> parts;
    parts.reserve(m_Chunks.size());
    for (size_t i = 0; i < m_Chunks.size(); ++i)
        parts.push_back({m_Chunks[i], i + 1 < m_Chunks.size() ? kChunkBytes : m_Used});
    std::string error;
    switch (ReplaceFile(path, parts.data(), parts.size(), error)) {
    case ReplaceFileResult::Done:
        return true;
    case ReplaceFileResult::CannotOpen:
        diag::g_Log::Instance().LogW(kLogChannel, diag::LogError, L"Cannot open file to save (\"%ls\")", path.c_str());
        return false;
    case ReplaceFileResult::CannotWrite:
        break;
    }
    diag::g_Log::Instance().LogW(kLogChannel, diag::LogError, L"Cannot write file to save (\"%ls\"): %s",
                                 path.c_str(), error.c_str());
    return false;
}

CXmlElement::CXmlElement(CXmlWriter& writer, const char* name)
    : m_Name(name), m_HasChildren(0), m_Ended(0), m_Writer(&writer)
{
    WriteStart();
}

CXmlElement::CXmlElement(CXmlElement& parent, const char* name)
    : m_Name(name), m_HasChildren(0), m_Ended(0), m_Writer(parent.m_Writer)
{
    // The parent's start tag must be closed before the child's "<" reaches the same writer.
    parent.OnChildAdded();
    WriteStart();
}

void CXmlElement::WriteStart()
{
    m_Writer->Write("<", 1);
    m_Writer->Write(m_Name);
    // This blank separates the name from the first attribute; Attr ends with one too, so no
    // separator needs tracking.
    m_Writer->Write(" ", 1);
}

CXmlElement::~CXmlElement()
{
    Flush();
}

void CXmlElement::WriteAttributeName(const char* name)
{
    m_Writer->Write(name);
    m_Writer->Write("=\"", 2);
}

void CXmlElement::Attr(const char* name, const char* value)
{
    WriteAttributeName(name);
    // A null value writes nothing, which leaves an empty pair of quotes.
    m_Writer->Write(value);
    m_Writer->Write("\" ", 2);
}

void CXmlElement::Attr(const char* name, const wchar_t* value)
{
    WriteAttributeName(name);
    m_Writer->Write(value);
    m_Writer->Write("\" ", 2);
}

void CXmlElement::OnChildAdded()
{
    if (!m_HasChildren)
        m_Writer->Write(">\n", 2);
    m_HasChildren = 1;
}

void CXmlElement::Flush()
{
    // The destructor also comes here, so an element flushed early is not ended twice.
    if (m_Ended)
        return;
    m_Ended = 1;
    if (m_HasChildren) {
        m_Writer->Write("</", 2);
        m_Writer->Write(m_Name);
        m_Writer->Write(">\n", 2);
    } else {
        m_Writer->Write("/>\n", 3);
    }
}

} // namespace zu::misc
