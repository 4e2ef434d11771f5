#pragma once
// Small helpers shared by the settings tests.
#include "zu/core/SettingsGroup.h"

#include <string>
#include <vector>

namespace zu::test {

inline const std::string kXmlHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

// Names of the direct children, in order.
inline std::vector<std::string> ChildNames(const zu::core::CSettingsGroup& group)
{
    std::vector<std::string> names;
    for (const zu::core::CSettingsGroup* child = group.GetFirstChildRef(); child; child = child->GetNextSiblingRef())
        names.push_back(child->GetId().c_str());
    return names;
}

} // namespace zu::test
