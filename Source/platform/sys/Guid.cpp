/*
 * Has libuuid draw a random UUID and returns its text without the NUL.
 */
#include "platform/sys/Guid.h"

#include <uuid/uuid.h>

namespace platform::sys {

std::string NewGuidText()
{
    uuid_t id;
    uuid_generate_random(id);
    char text[37];
    uuid_unparse(id, text);
    return std::string(text, 36);
}

} // namespace platform::sys
