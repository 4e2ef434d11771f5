#pragma once
// The user's language from the POSIX locale variables, in the form the game's
// language folders use: a lower-case language code, with the script named for
// Chinese ("zh-hans", "zh-hant").
#include <string>

namespace platform::sys {

// Looks at the first set, non-empty one of LANGUAGE (its first colon-separated
// entry), LC_ALL, LC_MESSAGES and LANG. "de_DE.UTF-8" gives "de"; zh_CN and
// zh_SG give "zh-hans", zh_TW, zh_HK and zh_MO give "zh-hant", and a script
// named after zh ("zh-Hans", "zh_Hant_HK") gives that script. "C", "POSIX" or
// nothing set gives the empty text.
std::string PreferredLanguage();

} // namespace platform::sys
