#pragma once
// Values of the program's bundle information (Info.plist in the resources
// folder, zu/core/mac/MainBundle.h) for the game layer: the rate prompt's
// run times and address.
#include <string>

namespace extra_stuff {

class CBundleInfoDictionaryHelper
{
public:
    // The text stored under the key; the default when the key is absent or
    // holds an empty text.
    static std::string GetStringValue(const std::string& key, const std::string& fallback);
    // The integer the value starts with, read as the Mac read it (leading
    // blanks, a sign and digits; 0 when there are none); the default when
    // the key is absent or holds an empty text.
    static int GetIntValue(const std::string& key, int fallback);
};

} // namespace extra_stuff
