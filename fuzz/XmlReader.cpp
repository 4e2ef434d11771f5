// Feeds arbitrary bytes to the XML reader. The input is copied into a heap
// block of exactly its size so the address sanitizer sees any read past its
// end; the callbacks read every byte they are handed and check what the
// reader promises about the tags.
#include "zu/misc/UberXml.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

struct Document
{
    const char* begin;
    const char* end;
    unsigned checksum;
};

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

bool InDocument(const Document& document, const UberXMLStringTag& tag)
{
    return tag.text >= document.begin && tag.text <= document.end &&
           tag.length <= size_t(document.end - tag.text);
}

void Touch(Document& document, const UberXMLStringTag& tag)
{
    for (uint32_t i = 0; i < tag.length; ++i)
        document.checksum += static_cast<unsigned char>(tag.text[i]);
}

void OnNodeStart(void* user, UberXMLNodeTag* nodes, unsigned long index)
{
    Document& document = *static_cast<Document*>(user);
    Require(index < kUberXMLMaxDepth);
    Require(InDocument(document, nodes[index].name) && nodes[index].name.length > 0);
    Touch(document, nodes[index].name);
}

void OnAttribute(void* user, UberXMLNodeTag*, unsigned long index, const UberXMLStringTag* name,
                 const UberXMLStringTag* value, char)
{
    Document& document = *static_cast<Document*>(user);
    Require(index < kUberXMLMaxDepth);
    Require(InDocument(document, *name));
    Touch(document, *name);
    Touch(document, *value);
}

void OnNode(void* user, UberXMLNodeTag* nodes, unsigned long index)
{
    Document& document = *static_cast<Document*>(user);
    Require(index < kUberXMLMaxDepth);
    // Outside onContent the content, when set, is the raw text.
    Require(!nodes[index].content.text || InDocument(document, nodes[index].content));
}

void OnContent(void* user, UberXMLNodeTag* nodes, unsigned long index, char)
{
    Document& document = *static_cast<Document*>(user);
    Require(index < kUberXMLMaxDepth);
    const UberXMLStringTag& content = nodes[index].content;
    Require(content.text != nullptr);
    if (!InDocument(document, content))
        Require(content.text[content.length] == '\0');
    Touch(document, content);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::unique_ptr<char[]> copy(new char[size]);
    if (size)
        std::memcpy(copy.get(), data, size);
    Document document{copy.get(), copy.get() + size, 0};
    UberXMLParse(copy.get(), size, &document, &OnNodeStart, &OnAttribute, &OnNode, &OnNode,
                 &OnContent);
    return 0;
}
