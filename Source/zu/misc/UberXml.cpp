#include "zu/misc/UberXml.h"

#include <array>
#include <cstddef>
#include <cstdlib>
#include <cstring>

const unsigned char g_UTF8ByteTable[256] = {
    // 0x00-0x7F: ASCII
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    // 0x80-0xBF: continuation bytes, stepped over one by one when found alone
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    // 0xC0-0xC1 are never valid leads; 0xC2-0xDF start two bytes
    1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2,
    2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2,
    // 0xE0-0xEF start three bytes
    3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3,
    // 0xF0-0xF4 start four; 0xF5-0xFF are never valid leads
    4, 4, 4, 4, 4, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
};

namespace {

// Bytes below this are one-byte sequences whatever they are.
constexpr unsigned char kFirstMultiByteLead = 0xC2;

// A declaration longer than this before its '>' is refused.
constexpr size_t kMaxDeclarationBytes = 254;
// Smallest scratch allocation, so short texts with entities do not realloc each time.
constexpr size_t kMinScratchBytes = 128;

// Byte classes for the scanning loops, one table lookup per byte.
enum : unsigned char
{
    kNameChar = 1, // ASCII letters, digits and '_'
    kHeadEnd = 2,  // '/' or '>', which end the attribute list
    kQuote = 4,    // '"' or '\'', which open an attribute value
};

constexpr std::array<unsigned char, 256> MakeCharClasses()
{
    std::array<unsigned char, 256> classes{};
    for (int c = 0; c < 256; ++c)
    {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')
            classes[c] = kNameChar;
    }
    classes['/'] = classes['>'] = kHeadEnd;
    classes['"'] = classes['\''] = kQuote;
    return classes;
}
constexpr std::array<unsigned char, 256> kCharClasses = MakeCharClasses();

inline unsigned char ClassOf(char c)
{
    return kCharClasses[static_cast<unsigned char>(c)];
}

// Upper case is what the engine's own escaping writes; lower case reads the
// same. Anything else in a digit's place counts as 0.
inline unsigned HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return unsigned(c - '0');
    if (c >= 'A' && c <= 'F')
        return unsigned(c - 'A' + 10);
    if (c >= 'a' && c <= 'f')
        return unsigned(c - 'a' + 10);
    return 0;
}

bool Contains(const char* text, size_t length, const char* word)
{
    const size_t wordLength = std::strlen(word);
    for (size_t i = 0; i + wordLength <= length; ++i)
    {
        if (std::memcmp(text + i, word, wordLength) == 0)
            return true;
    }
    return false;
}

// memchr for texts of any length, without its call and set-up for the few
// bytes that usually lie between two marks of a data file.
inline const char* FindByte(const char* p, const char* end, char wanted)
{
    constexpr ptrdiff_t kInlineBytes = 16;
    const char* const inlineEnd = end - p > kInlineBytes ? p + kInlineBytes : end;
    for (; p < inlineEnd; ++p)
    {
        if (*p == wanted)
            return p;
    }
    return p == end ? nullptr : static_cast<const char*>(std::memchr(p, wanted, size_t(end - p)));
}

// Walks [p, end) sequence by sequence (steps by g_UTF8ByteTable) and returns
// the first `wanted` byte that starts a sequence, or null when none does
// before the end; a sequence cut by the end is never read past it. A broken
// sequence may thus hide the byte. Candidates are found at memchr speed; only
// the bytes before one are then walked, ASCII without a table lookup.
const char* FindSequenceStart(const char* p, const char* end, char wanted)
{
    for (;;)
    {
        const char* const found = FindByte(p, end, wanted);
        if (!found)
            return nullptr;
        while (p < found)
        {
            const unsigned char c = static_cast<unsigned char>(*p);
            if (c < kFirstMultiByteLead)
            {
                ++p;
                continue;
            }
            const size_t step = g_UTF8ByteTable[c];
            if (step > size_t(end - p))
                return nullptr;
            p += step;
        }
        if (p == found)
            return found;
        // A sequence swallowed the candidate; p is the next sequence start.
    }
}

// Whether [p, end) starts with the literal `word`.
template <size_t N>
inline bool StartsWith(const char* p, const char* end, const char (&word)[N])
{
    return size_t(end - p) >= N - 1 && std::memcmp(p, word, N - 1) == 0;
}

// The one heap buffer of a parse, for texts whose entities must be decoded.
class ScratchBuffer
{
public:
    ScratchBuffer() = default;
    ScratchBuffer(const ScratchBuffer&) = delete;
    ScratchBuffer& operator=(const ScratchBuffer&) = delete;
    ~ScratchBuffer() { std::free(m_Data); }

    // Decodes entities of text[0 .. length) into the buffer. `sequences` copies
    // whole UTF-8 sequences (content in UTF-8 mode); `terminate` adds a NUL.
    // False only when the buffer cannot grow.
    bool Decode(const char* text, size_t length, bool sequences, bool terminate,
                UberXMLStringTag* decoded);

private:
    bool Reserve(size_t size);

    char* m_Data = nullptr;
    size_t m_Capacity = 0;
};

bool ScratchBuffer::Reserve(size_t size)
{
    if (size <= m_Capacity)
        return true;
    const size_t capacity = size < kMinScratchBytes ? kMinScratchBytes : size;
    char* const grown = static_cast<char*>(std::realloc(m_Data, capacity));
    if (!grown)
        return false;
    m_Data = grown;
    m_Capacity = capacity;
    return true;
}

// Every step writes at most as many bytes as it consumes, so the decoded text
// fits in the source's length. Every read is checked against the text's end:
// a sequence or reference cut by the end is never completed from beyond it.
bool ScratchBuffer::Decode(const char* text, size_t length, bool sequences, bool terminate,
                           UberXMLStringTag* decoded)
{
    if (!Reserve(length + (terminate ? 1 : 0)))
        return false;

    const char* p = text;
    const char* const end = text + length;
    char* out = m_Data;
    while (p < end)
    {
        if (*p != '&')
        {
            // Copy the run up to the next '&' at once.
            const char* runEnd = sequences ? FindSequenceStart(p, end, '&')
                                           : FindByte(p, end, '&');
            if (!runEnd)
                runEnd = end;
            std::memcpy(out, p, size_t(runEnd - p));
            out += runEnd - p;
            p = runEnd;
            continue;
        }

        if (StartsWith(p, end, "&lt;"))
        {
            *out++ = '<';
            p += 4;
        }
        else if (StartsWith(p, end, "&gt;"))
        {
            *out++ = '>';
            p += 4;
        }
        else if (StartsWith(p, end, "&amp;"))
        {
            *out++ = '&';
            p += 5;
        }
        else if (StartsWith(p, end, "&quot;"))
        {
            *out++ = '"';
            p += 6;
        }
        else if (StartsWith(p, end, "&apos;"))
        {
            *out++ = '\'';
            p += 6;
        }
        else
        {
            // "&#xH;" or "&#xHH;", the '#' and 'x' taken on trust. A reference
            // whose digits the text cuts off ends the decoding.
            if (end - p < 5)
                break;
            if (p[4] == ';')
            {
                *out++ = char(HexDigit(p[3]));
                p += 5;
            }
            else
            {
                *out++ = char(HexDigit(p[3]) * 16 + HexDigit(p[4]));
                p = end - p > 6 ? p + 6 : end;
            }
        }
    }
    if (terminate)
        *out = '\0';
    decoded->text = m_Data;
    decoded->length = uint32_t(out - m_Data);
    return true;
}

// The byte after '<': a comment's "!--" or an element's head. Returns the
// position after the first "-->" that follows "<!--", or null when none does.
const char* SkipComment(const char* p, const char* end)
{
    // The closing "--" may not overlap the opening one: "<!-->" is still
    // open, so the earliest '>' that can close lies five bytes after the '!'.
    constexpr ptrdiff_t kFirstClose = 5;
    if (end - p <= kFirstClose)
        return nullptr;
    const char* search = p + kFirstClose;
    while (search < end)
    {
        const char* close = FindByte(search, end, '>');
        if (!close)
            return nullptr;
        if (close[-1] == '-' && close[-2] == '-')
            return close + 1;
        search = close + 1;
    }
    return nullptr;
}

} // namespace

int UberXMLParse(const void* data, unsigned long length, void* user,
                 UberXMLNodeCallback onNodeStart, UberXMLAttributeCallback onAttribute,
                 UberXMLNodeCallback onHeadEnd, UberXMLNodeCallback onNodeEnd,
                 UberXMLContentCallback onContent)
{
    if (!data)
        return 0;
    const char* const begin = static_cast<const char*>(data);
    const char* const end = begin + length;

    // The declaration runs to the first '>' and is never reported.
    const size_t declarationWindow = length < kMaxDeclarationBytes + 1 ? length : kMaxDeclarationBytes + 1;
    const char* const declarationEnd = static_cast<const char*>(std::memchr(begin, '>', declarationWindow));
    if (!declarationEnd)
        return 0;
    const size_t declarationLength = size_t(declarationEnd - begin);
    if (!Contains(begin, declarationLength, "xml"))
        return 0;
    const bool utf8 = Contains(begin, declarationLength, "utf-8") || Contains(begin, declarationLength, "UTF-8");
    const char utf8Flag = utf8 ? 1 : 0;

    ScratchBuffer scratch;
    UberXMLNodeTag nodes[kUberXMLMaxDepth] = {};
    unsigned long depth = 0;
    bool sawElement = false;
    const char* p = declarationEnd + 1;

    for (;;)
    {
        // Text outside elements is skipped; an element's text is measured
        // when it closes.
        const char* const open = FindByte(p, end, '<');
        if (!open)
            break;
        p = open + 1;
        if (p == end)
            return 0;

        if (*p == '/')
        {
            // Closing tag: ends the innermost open element, whatever its name.
            if (depth == 0)
                return 0;
            const char* const close = FindByte(p, end, '>');
            if (!close)
                return 0;
            const unsigned long index = depth - 1;
            UberXMLNodeTag& node = nodes[index];
            // "</>" leaves the length at 0, as its head set it.
            if (node.content.text && close != p + 1)
                node.content.length = uint32_t(open - node.content.text);
            if (node.content.text && onContent)
            {
                if (FindByte(node.content.text, node.content.text + node.content.length, '&'))
                {
                    const UberXMLStringTag raw = node.content;
                    if (!scratch.Decode(raw.text, raw.length, utf8, true, &node.content))
                        return 0;
                    onContent(user, nodes, index, utf8Flag);
                    node.content = raw;
                }
                else
                {
                    onContent(user, nodes, index, utf8Flag);
                }
            }
            if (onNodeEnd)
                onNodeEnd(user, nodes, index);
            depth = index;
            p = close + 1;
            continue;
        }

        // A comment or a child element: the enclosing element no longer has
        // plain content.
        if (depth > 0)
            nodes[depth - 1].content = UberXMLStringTag{nullptr, 0};
        if (StartsWith(p, end, "!--"))
        {
            p = SkipComment(p, end);
            if (!p)
                return 0;
            continue;
        }

        if (depth == kUberXMLMaxDepth)
            return 0;
        // Whatever precedes the name is skipped; "<?pi" or "<!DOCTYPE" thus
        // read as elements, which the data files do not contain.
        while (p < end && !(ClassOf(*p) & kNameChar))
            ++p;
        const char* const name = p;
        while (p < end && (ClassOf(*p) & kNameChar))
            ++p;
        if (p == end)
            return 0;
        UberXMLNodeTag& node = nodes[depth];
        node.name = UberXMLStringTag{name, uint32_t(p - name)};
        sawElement = true;
        if (onNodeStart)
            onNodeStart(user, nodes, depth);

        // Attributes: a name, then the first quote after it opens the value
        // (whatever lies between, "=" or the rest of a name like "-size", is
        // ignored).
        for (;;)
        {
            while (p < end && !(ClassOf(*p) & (kNameChar | kHeadEnd)))
                ++p;
            if (p == end)
                return 0;
            if (ClassOf(*p) & kHeadEnd)
                break;
            const char* const attributeName = p;
            while (p < end && (ClassOf(*p) & kNameChar))
                ++p;
            const char* const nameEnd = p;
            while (p < end && !(ClassOf(*p) & kQuote))
                ++p;
            if (p == end)
                return 0;
            const char quote = *p++;
            const char* const value = p;
            p = utf8 ? FindSequenceStart(p, end, quote)
                     : FindByte(p, end, quote);
            if (!p)
                return 0;
            const UberXMLStringTag nameTag{attributeName, uint32_t(nameEnd - attributeName)};
            UberXMLStringTag valueTag{value, uint32_t(p - value)};
            ++p;
            if (!onAttribute)
                continue;
            if (FindByte(valueTag.text, valueTag.text + valueTag.length, '&') &&
                !scratch.Decode(valueTag.text, valueTag.length, false, false, &valueTag))
                return 0;
            onAttribute(user, nodes, depth, &nameTag, &valueTag, utf8Flag);
        }

        // p is at '/' or '>'. Only "/>" and ">" end a head; anything else
        // after '/' is a damaged tag.
        const bool selfClosing = *p == '/';
        if (selfClosing && (p + 1 == end || p[1] != '>'))
            return 0;
        if (onHeadEnd)
            onHeadEnd(user, nodes, depth);
        if (selfClosing)
        {
            if (onNodeEnd)
                onNodeEnd(user, nodes, depth);
            p += 2;
            continue;
        }
        ++p;
        node.content = UberXMLStringTag{p, 0};
        ++depth;
    }

    // Elements still open, or none at all: the document was cut short.
    return sawElement && depth == 0 ? 1 : 0;
}
