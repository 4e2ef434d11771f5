#include "zu/misc/UberXml.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
    kDoubleQuote = 8,
    kApostrophe = 16,
    kAmpersand = 32,
    kHighByte = 64, // 0x80 and above: a UTF-8 sequence may start here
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
    classes['"'] = kQuote | kDoubleQuote;
    classes['\''] = kQuote | kApostrophe;
    classes['&'] = kAmpersand;
    for (int c = 0x80; c < 256; ++c)
        classes[c] = kHighByte;
    return classes;
}
constexpr std::array<unsigned char, 256> kCharClasses = MakeCharClasses();

inline unsigned char ClassOf(char c)
{
    return kCharClasses[static_cast<unsigned char>(c)];
}

// The first byte from p on whose class has a bit of `classes` (Until) or has
// none (!Until). The caller knows such a byte comes before the document
// ends, so the bytes need no test against the end; four to a loop pass,
// since runs are short and every pass costs a taken branch.
template <bool Until>
inline const char* SkipClasses(const char* p, unsigned char classes)
{
    const auto stops = [classes](char c) { return bool(ClassOf(c) & classes) == Until; };
    for (;; p += 4)
    {
        if (stops(p[0]))
            return p;
        if (stops(p[1]))
            return p + 1;
        if (stops(p[2]))
            return p + 2;
        if (stops(p[3]))
            return p + 3;
    }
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

// Most runs between two marks of a data file are a few bytes long: they are
// scanned byte by byte, in loops whose exits the processor predicts well on
// such regular files. Past this many bytes a run is long text, scanned in
// blocks.
constexpr ptrdiff_t kShortRunBytes = 16;

// The first byte of [p, end) that is `first` or `second`; null when there is none.
const char* FindEitherInBlocks(const char* p, const char* end, char first, char second)
{
#if defined(__SSE2__)
    // 16 bytes at a time (SSE2 is part of every x86-64 processor); the last
    // bytes of the document byte by byte, never read past its end.
    constexpr ptrdiff_t kBlockBytes = 16;
    const __m128i firsts = _mm_set1_epi8(first);
    const __m128i seconds = _mm_set1_epi8(second);
    for (; end - p >= kBlockBytes; p += kBlockBytes)
    {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const unsigned hits = unsigned(_mm_movemask_epi8(
            _mm_or_si128(_mm_cmpeq_epi8(block, firsts), _mm_cmpeq_epi8(block, seconds))));
        if (hits)
            return p + __builtin_ctz(hits);
    }
#endif
    for (; p < end; ++p)
    {
        if (*p == first || *p == second)
            return p;
    }
    return nullptr;
}

// The first byte of [p, end) that is `first` or `second` (the same byte to
// look for one); null when there is none.
inline const char* FindEither(const char* p, const char* end, char first, char second)
{
    const char* const shortEnd = end - p > kShortRunBytes ? p + kShortRunBytes : end;
    for (; p < shortEnd; ++p)
    {
        if (*p == first || *p == second)
            return p;
    }
    if (p == end)
        return nullptr;
    // memchr serves one byte at least as well.
    return first == second ? static_cast<const char*>(std::memchr(p, first, size_t(end - p)))
                           : FindEitherInBlocks(p, end, first, second);
}

inline const char* FindByte(const char* p, const char* end, char wanted)
{
    return FindEither(p, end, wanted, wanted);
}

// Steps over the UTF-8 sequence whose lead byte is at p; null when the end
// cuts it, which is never read past.
inline const char* SkipSequence(const char* p, const char* end)
{
    const size_t step = g_UTF8ByteTable[static_cast<unsigned char>(*p)];
    return step > size_t(end - p) ? nullptr : p + step;
}

// The end of the name that starts at p: the first byte that is not an ASCII
// letter, a digit or '_', or `end`. `lastNonName` is the last such byte of
// the document: a name that starts before it ends there at the latest, so
// its bytes need no test against the end.
inline const char* SkipName(const char* p, const char* end, const char* lastNonName)
{
    if (p <= lastNonName)
        return SkipClasses<false>(p, kNameChar);
    while (p < end && (ClassOf(*p) & kNameChar))
        ++p;
    return p;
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
            // Copied as it is found: the runs between entities are mostly a
            // few bytes, shorter than a search and a memcpy call are worth.
            // A UTF-8 sequence is copied whole (an '&' inside it is no
            // entity), as far as the text goes.
            const unsigned char c = static_cast<unsigned char>(*p);
            const size_t step = sequences && c >= kFirstMultiByteLead
                                    ? std::min<size_t>(g_UTF8ByteTable[c], size_t(end - p))
                                    : 1;
            switch (step)
            {
            case 4: *out++ = *p++; [[fallthrough]];
            case 3: *out++ = *p++; [[fallthrough]];
            case 2: *out++ = *p++; [[fallthrough]];
            default: *out++ = *p++;
            }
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

// The closing `quote` of an attribute value that starts at p, null when the
// end comes first; in UTF-8 mode the scan steps over whole sequences. Notes
// on the way whether the value holds a '&', so that values without entities
// are never looked at again. `lastQuote` is the document's last `quote`: a
// value that starts before it ends there at the latest, so its bytes need no
// test against the end.
template <bool Utf8>
const char* FindValueEnd(const char* p, const char* end, char quote, const char* lastQuote, bool& hasAmpersand)
{
    const unsigned char stops = (quote == '"' ? kDoubleQuote : kApostrophe) | kAmpersand | (Utf8 ? kHighByte : 0);
    for (;;)
    {
        if (lastQuote && p <= lastQuote)
        {
            p = SkipClasses<true>(p, stops);
        }
        else
        {
            while (p < end && !(ClassOf(*p) & stops))
                ++p;
            if (p == end)
                return nullptr;
        }
        if (*p == quote)
            return p;
        if (*p == '&')
        {
            hasAmpersand = true;
            ++p;
            continue;
        }
        const char* const next = SkipSequence(p, end);
        if (!next)
            return nullptr;
        // Values are decoded byte by byte, so an '&' that a broken sequence
        // swallows is still an entity's.
        hasAmpersand = hasAmpersand || std::find(p + 1, next, '&') != next;
        p = next;
    }
}

// The last `wanted` byte of [begin, end), or null; found once per parse and
// kept, for the scans that run to a byte they know comes.
class CLastByte
{
public:
    CLastByte(const char* begin, const char* end, char wanted) : m_Begin(begin), m_End(end), m_Wanted(wanted) {}
    const char* Get()
    {
        if (!m_Searched)
        {
            m_Searched = true;
            m_Found = static_cast<const char*>(memrchr(m_Begin, m_Wanted, size_t(m_End - m_Begin)));
        }
        return m_Found;
    }

private:
    const char* const m_Begin;
    const char* const m_End;
    const char m_Wanted;
    bool m_Searched = false;
    const char* m_Found = nullptr;
};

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
    const char* lastNonName = end - 1; // the declaration's '>' at the earliest
    while (ClassOf(*lastNonName) & kNameChar)
        --lastNonName;
    CLastByte lastDoubleQuote(begin, end, '"');
    CLastByte lastApostrophe(begin, end, '\'');
    // Whether the text since the last head's '>' holds a '&'.
    bool textHasAmpersand = false;
    const char* p = declarationEnd + 1;

    for (;;)
    {
        // Text outside elements is skipped; an element's text is measured
        // when it closes, and decoded then if an '&' was met on the way.
        const char* open = FindEither(p, end, '<', '&');
        while (open && *open == '&')
        {
            textHasAmpersand = true;
            open = FindEither(open + 1, end, '<', '&');
        }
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
                if (textHasAmpersand && node.content.length != 0)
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
        p = SkipName(p, end, lastNonName);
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
            p = SkipName(p, end, lastNonName);
            const char* const nameEnd = p;
            while (p < end && !(ClassOf(*p) & kQuote))
                ++p;
            if (p == end)
                return 0;
            const char quote = *p++;
            const char* const value = p;
            bool hasAmpersand = false;
            const char* const lastQuote = (quote == '"' ? lastDoubleQuote : lastApostrophe).Get();
            p = utf8 ? FindValueEnd<true>(p, end, quote, lastQuote, hasAmpersand)
                     : FindValueEnd<false>(p, end, quote, lastQuote, hasAmpersand);
            if (!p)
                return 0;
            const UberXMLStringTag nameTag{attributeName, uint32_t(nameEnd - attributeName)};
            UberXMLStringTag valueTag{value, uint32_t(p - value)};
            ++p;
            if (!onAttribute)
                continue;
            if (hasAmpersand &&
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
        textHasAmpersand = false;
        ++depth;
    }

    // Elements still open, or none at all: the document was cut short.
    return sawElement && depth == 0 ? 1 : 0;
}
