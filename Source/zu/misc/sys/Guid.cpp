/*
 * Copies the platform's new GUID text, cut to 36 characters, into a static buffer that all threads
 * share.
 */
#include "zu/misc/sys/Guid.h"

#include "platform/sys/Guid.h"

#include <cstring>
#include <string>

namespace zu {

const char* CreateGUIDString()
{
    static char text[37];
    const std::string guid = platform::sys::NewGuidText();
    std::strncpy(text, guid.c_str(), sizeof text - 1);
    text[sizeof text - 1] = '\0';
    return text;
}

} // namespace zu
