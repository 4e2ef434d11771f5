/*
 * Reads main bundle values by key as text and replaces an empty one with the caller's fallback.
 */
#include "game/BundleInfoDictionaryHelper.h"

#include "zu/core/mac/MainBundle.h"
#include "zu/misc/ParseNumber.h"

namespace extra_stuff {

std::string CBundleInfoDictionaryHelper::GetStringValue(const std::string& key, const std::string& fallback)
{
    const std::string value = zu::core::GetMainBundleInfoValue(key);
    return value.empty() ? fallback : value;
}

int CBundleInfoDictionaryHelper::GetIntValue(const std::string& key, int fallback)
{
    const std::string value = zu::core::GetMainBundleInfoValue(key);
    if (value.empty())
        return fallback;
    // Text that is present but does not start with a number gives 0, not the fallback.
    int number = 0;
    zu::misc::ParseNumber(value, number);
    return number;
}

} // namespace extra_stuff
