#pragma once
// The engine's one XML reader: a single forward pass over a document held in
// memory (usually a mapping from the game pack) that builds no tree and copies
// no names or texts. It hands pointers into the document to optional
// callbacks, together with the stack of open elements, so each loader builds
// its own structures on the fly.
//
// It reads the subset of XML the game's data files use: one leading
// declaration (which must mention "xml"; "utf-8" or "UTF-8" in it switches on
// UTF-8 mode), elements, attributes in single or double quotes, comments, the
// five named entities and one- or two-digit hexadecimal character references
// (&#x9; &#x41;). Closing tags are not matched against their opening names.
//
// A document that is cut short or malformed, that has no element, or that ends
// with elements still open is refused (result 0), so a truncated save never
// loads as a partial tree. Callbacks made before the fault was found stay made.
//
// Depends on nothing but the C library.
#include <cstdint>
#include <string_view>
#include <strings.h>

// A text inside the document or inside the reader's scratch buffer; not
// NUL-terminated unless said otherwise.
struct UberXMLStringTag
{
    const char* text;
    uint32_t length;
};

// Whether a name or value handed to a callback is exactly this text.
inline bool UberXMLIsText(const UberXMLStringTag& tag, std::string_view text)
{
    return std::string_view(tag.text, tag.length) == text;
}

// The same in any letter case.
inline bool UberXMLIsTextNoCase(const UberXMLStringTag& tag, std::string_view text)
{
    return tag.length == text.size() && strncasecmp(tag.text, text.data(), tag.length) == 0;
}

// Whether a name is the keyword or a beginning of it, in any letter case:
// the declaration files compare names over the length found in the file, so
// an abbreviated name selects the first keyword it begins. An empty name
// matches nothing.
inline bool UberXMLIsKeywordPrefix(const UberXMLStringTag& tag, std::string_view keyword)
{
    return tag.length != 0 && tag.length <= keyword.size() && strncasecmp(tag.text, keyword.data(), tag.length) == 0;
}

// One record per open element; the element at depth d uses record d.
struct UberXMLNodeTag
{
    UberXMLStringTag name;
    // Never cleared or read by the reader: callbacks keep their own data here
    // (typically the object built for the element) so that a child can reach
    // its parent's through the stack. Records are reused by later siblings, so
    // write a word before any child reads it. Pointer-sized, so a word can hold
    // a pointer.
    uintptr_t user[3];
    // From the head's '>' on, the element's text; null once a child element or
    // a comment starts inside it.
    UberXMLStringTag content;
};

// Deepest nesting the reader accepts; one more open element is malformed.
constexpr unsigned long kUberXMLMaxDepth = 64;

// Bytes in the UTF-8 sequence that starts with a given lead byte: 0xC2-0xDF 2,
// 0xE0-0xEF 3, 0xF0-0xF4 4, every other byte 1.
extern const unsigned char g_UTF8ByteTable[256];

// nodes[0 .. index-1] are the ancestors of element `index`.
typedef void (*UberXMLNodeCallback)(void* user, UberXMLNodeTag* nodes, unsigned long index);
// Both tags are valid only during the call. A value with entities points into
// the scratch buffer (decoded, not NUL-terminated). utf8 is 1 in UTF-8 mode.
typedef void (*UberXMLAttributeCallback)(void* user, UberXMLNodeTag* nodes, unsigned long index,
                                         const UberXMLStringTag* name,
                                         const UberXMLStringTag* value, char utf8);
// Element `index`, which held no child element and no comment, ends;
// nodes[index].content is its text. Text with entities is decoded into the
// scratch buffer and NUL-terminated there, for the duration of the call.
typedef void (*UberXMLContentCallback)(void* user, UberXMLNodeTag* nodes, unsigned long index,
                                       char utf8);

// Parses `length` bytes at `data`. Any callback may be null. onNodeStart: the
// name is read; onAttribute: one attribute; onHeadEnd: all attributes reported;
// onNodeEnd: closing tag or "/>"; onContent: see above (before onNodeEnd).
// Returns 1 for a complete document, 0 for a missing or unacceptable
// declaration, a malformed or truncated document, or a failed allocation.
int UberXMLParse(const void* data, unsigned long length, void* user,
                 UberXMLNodeCallback onNodeStart, UberXMLAttributeCallback onAttribute,
                 UberXMLNodeCallback onHeadEnd, UberXMLNodeCallback onNodeEnd,
                 UberXMLContentCallback onContent);
