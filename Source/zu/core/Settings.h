#pragma once
// The settings tree: configuration and layout data of the whole program
// (game.xml, the XML files of the properties folder) read into groups of
// string values. The CSettings object is the root group, with an empty name;
// every load appends to it, nothing is cleared.
//
// An element becomes a group named after it, each attribute a value; element
// text is ignored. A named_object element (any letter case) makes no group of
// its own: its child elements join the enclosing group, filed there under the
// named_object's name attribute as well, so GetNamedChild finds them by that
// name. A named_object with no group around it (at the top of a document, or
// nested in another named_object) files its children with the nearest
// enclosing group, or the root.
#include "zu/core/SettingsGroup.h"

#include <string>

namespace zu::core {

class CSettings : public CSettingsGroup
{
public:
    CSettings() = default;

    // A file of the game pack (or its loose-file fallback); false, with a log
    // line, when it cannot be mapped or is not a complete document. Groups
    // read before a fault stay in the tree.
    bool LoadXml(const std::string& path);
    // A file of the disk; a relative path is taken from the working directory.
    bool LoadXmlDirect(const std::wstring& path);
    // XML held in memory; the parser's verdict, no log.
    bool LoadXmlString(const std::string& text);
    bool LoadFromBuffer(const char* data, uint32_t size);
};

// Loads, through the game pack, every file the mask lists on disk (as
// zu::misc::GetFileNameByExtension lists them), or those of the fallback mask
// when the mask lists none. The number of files listed.
int LoadByMask(CSettings& settings, const std::wstring& mask, const std::wstring& fallbackMask);

// Loads the files of mask A (mask B when A lists none; the other way round
// when inMaskOrder is false) into a tree of their own, then adds to settings a
// group named groupName holding a copy of every child of every top-level
// group named elementName. True.
bool LoadGroups(CSettings& settings, const std::wstring& maskA, const std::wstring& maskB,
                const CSettingsGroup::IdString& groupName, const CSettingsGroup::IdString& elementName,
                bool inMaskOrder);

} // namespace zu::core
