/*
 * Fetches the platform's language text, refuses non-ASCII and lower-cases the rest into the
 * caller's fixed-size field.
 */
#include "zu/misc/sys/Language.h"

#include "platform/sys/Language.h"

#include <cctype>
#include <string>

namespace zu::misc {

bool GetCurrentUserPreferredLanguage(char* out)
{
    if (!out)
        return false;
    out[0] = '\0';
    const std::string language = platform::sys::PreferredLanguage();
    // Checked before anything is copied, so a non-ASCII text leaves out empty rather than half
    // filled.
    for (const char c : language) {
        if (static_cast<unsigned char>(c) > 0x7F)
            return true;
    }
    size_t length = 0;
    for (; length < language.size() && length + 1 < kLanguageFieldSize; ++length)
        out[length] = static_cast<char>(std::tolower(static_cast<unsigned char>(language[length])));
    out[length] = '\0';
    return true;
}

} // namespace zu::misc
