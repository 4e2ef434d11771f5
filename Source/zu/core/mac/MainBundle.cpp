/*
 * Looks up values in the Info.plist of the bundle's resources folder by running the mapped file
 * through two XML callbacks that share one InfoSearch. OnEntryContent matches the key and takes
 * text values; OnEntryEnd takes booleans, which are known by their element name alone. The first
 * value after the matching key settles the search. The callbacks cannot stop the parser, so later
 * ones just return.
 */
#include "zu/core/mac/MainBundle.h"

#include "platform/sys/Bundle.h"
#include "zu/misc/UberXml.h"
#include "zu/misc/sys/MemMap.h"
#include "zu/misc/unicode.h"
#include "zu/misc/sys/Paths.h"

namespace zu::core {

namespace {

constexpr const char* kInfoPlist = "Info.plist";

// Depths in the document: plist, then its dict, then the dict's entries.
constexpr unsigned long kEntryDepth = 2;

struct InfoSearch
{
    std::string key;
    bool keyFound = false;
    bool done = false;
    std::string value;
};

bool IsTopDictEntry(const UberXMLNodeTag* nodes, unsigned long index)
{
    // Index 2 means nodes[0] is the plist and nodes[1] its dict; a key inside a nested dict sits
    // deeper and is not matched.
    return index == kEntryDepth && UberXMLIsText(nodes[0].name, "plist") && UberXMLIsText(nodes[1].name, "dict");
}

// Keys and text values: their text, entities decoded.
void OnEntryContent(void* user, UberXMLNodeTag* nodes, unsigned long index, char)
{
    auto& search = *static_cast<InfoSearch*>(user);
    if (search.done || !IsTopDictEntry(nodes, index))
        return;
    const UberXMLNodeTag& entry = nodes[index];
    const std::string_view text = entry.content.text != nullptr
                                      ? std::string_view(entry.content.text, entry.content.length)
                                      : std::string_view();
    if (UberXMLIsText(entry.name, "key")) {
        // Each further key rewrites the flag, so a matching key with no value of its own does not
        // claim the next key's value.
        search.keyFound = text == search.key;
        return;
    }
    // Booleans are left to OnEntryEnd, so the search must stay open here.
    if (!search.keyFound || UberXMLIsText(entry.name, "true") || UberXMLIsText(entry.name, "false"))
        return;
    // A text entry of another kind, such as a date, settles the search too and leaves the value
    // empty.
    search.done = true;
    if (UberXMLIsText(entry.name, "string") || UberXMLIsText(entry.name, "integer") ||
        UberXMLIsText(entry.name, "real"))
        search.value = std::string(text);
}

// Booleans are empty elements: <true/>, <false/>.
void OnEntryEnd(void* user, UberXMLNodeTag* nodes, unsigned long index)
{
    auto& search = *static_cast<InfoSearch*>(user);
    if (search.done || !search.keyFound || !IsTopDictEntry(nodes, index))
        return;
    const UberXMLStringTag& name = nodes[index].name;
    if (UberXMLIsText(name, "true") || UberXMLIsText(name, "false")) {
        search.done = true;
        search.value = std::string(name.text, name.length);
    }
}

std::string InfoPlistPath()
{
    const std::string folder = ::platform::sys::MainBundleResourcesFolder();
    return folder.empty() ? kInfoPlist : folder + "/" + kInfoPlist;
}

} // namespace

bool EnterMainBundleResourcesFolder()
{
    const std::string folder = ::platform::sys::MainBundleResourcesFolder();
    if (folder.empty())
        return true;
    return zu::ZUSetCurrentDirectory(zu::misc::UTF8ToWString(folder).c_str()) == 0;
}

std::string GetMainBundleInfoValue(const std::string& key)
{
    unsigned long size = 0;
    const void* const data = zu::ReadOnlyMemMap(InfoPlistPath().c_str(), &size);
    if (data == nullptr)
        return std::string();
    InfoSearch search;
    search.key = key;
    UberXMLParse(data, size, &search, nullptr, nullptr, nullptr, OnEntryEnd, OnEntryContent);
    // The value was copied into a std::string during the parse, so it outlives the mapping.
    zu::ReadOnlyMemUnmap(data);
    return search.value;
}

std::string GetMainBundleIdentifier()
{
    return GetMainBundleInfoValue("CFBundleIdentifier");
}

} // namespace zu::core
