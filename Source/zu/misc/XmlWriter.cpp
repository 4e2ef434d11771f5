#include "zu/misc/XmlWriter.h"

#include "zu/diag/Log.h"
#include "zu/misc/sys/SystemPath.h"
#include "zu/misc/unicode.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zu::misc {

namespace {

constexpr char kLogChannel[] = "xmlwriter";
constexpr char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

// Attempts at finding an unused temporary name before giving up; another
// process would have to be racing us with the same names to use them all.
constexpr int kTemporaryNameAttempts = 100;

// Creates a new file beside target under a name no other file has, so the
// final rename stays within one file system. The descriptor, or -1.
int CreateFileBeside(const std::string& target, std::string& temporary)
{
    static unsigned long s_Counter = 0;
    for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
        temporary = target + ".tmp" + std::to_string(getpid()) + "-" + std::to_string(++s_Counter);
        const int descriptor = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (descriptor >= 0 || errno != EEXIST)
            return descriptor;
    }
    return -1;
}

// The replacement keeps the permissions a player (or the installer) gave the old file.
void KeepPermissions(const std::string& target, int descriptor)
{
    struct stat old{};
    if (stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode))
        fchmod(descriptor, old.st_mode & 07777);
}

// Makes the rename itself survive a power cut. Best effort: the file is
// already in place when this runs, and some file systems refuse to sync a
// folder.
void SyncFolderOf(const std::string& target)
{
    const size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : target.substr(0, slash));
    const int descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return;
    fsync(descriptor);
    close(descriptor);
}

} // namespace

CXmlWriter::CXmlWriter(bool header, bool)
    : m_Used(0)
{
    m_Chunks.reserve(16);
    AddChunk();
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
    if (TotalBytes() == 0)
        return true;

    std::string target;
    std::string temporary;
    int descriptor = -1;
    if (detail::WideSystemPath(path.c_str(), true, target))
        descriptor = CreateFileBeside(target, temporary);
    if (descriptor < 0) {
        diag::g_Log::Instance().LogW(kLogChannel, diag::LogError, L"Cannot open file to save (\"%ls\")",
                                     path.c_str());
        return false;
    }
    KeepPermissions(target, descriptor);

    FILE* file = fdopen(descriptor, "wb");
    bool written = file != nullptr;
    if (!file)
        close(descriptor);
    for (size_t i = 0; written && i < m_Chunks.size(); ++i) {
        const size_t part = i + 1 < m_Chunks.size() ? kChunkBytes : m_Used;
        written = std::fwrite(m_Chunks[i], 1, part, file) == part;
    }
    written = written && std::fflush(file) == 0 && fsync(fileno(file)) == 0;
    // fclose releases the stream whatever it reports, and its report counts.
    if (file && std::fclose(file) != 0)
        written = false;
    if (written && std::rename(temporary.c_str(), target.c_str()) != 0)
        written = false;
    if (!written) {
        const int error = errno;
        unlink(temporary.c_str());
        diag::g_Log::Instance().LogW(kLogChannel, diag::LogError, L"Cannot write file to save (\"%ls\"): %s",
                                     path.c_str(), std::strerror(error));
        return false;
    }
    SyncFolderOf(target);
    return true;
}

CXmlElement::CXmlElement(CXmlWriter& writer, const char* name)
    : m_Name(name), m_HasChildren(0), m_Ended(0), m_Writer(&writer)
{
    WriteStart();
}

CXmlElement::CXmlElement(CXmlElement& parent, const char* name)
    : m_Name(name), m_HasChildren(0), m_Ended(0), m_Writer(parent.m_Writer)
{
    parent.OnChildAdded();
    WriteStart();
}

void CXmlElement::WriteStart()
{
    m_Writer->Write("<", 1);
    m_Writer->Write(m_Name);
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
