#include "platform/sys/Dates.h"

#include <clocale>
#include <locale.h>

namespace platform::sys {

bool FormatShortDate(time_t time, std::string& out)
{
    out.clear();
    tm local{};
    if (!localtime_r(&time, &local))
        return false;

    // The user's locale is read from the environment each time, without
    // touching the process-wide locale other code may rely on.
    locale_t user = newlocale(LC_TIME_MASK, "", static_cast<locale_t>(0));
    if (user == static_cast<locale_t>(0))
        user = newlocale(LC_TIME_MASK, "C", static_cast<locale_t>(0));
    if (user == static_cast<locale_t>(0))
        return false;

    char buffer[256];
    const size_t length = strftime_l(buffer, sizeof buffer, "%x", &local, user);
    freelocale(user);
    if (length == 0)
        return false;
    out.assign(buffer, length);
    return true;
}

} // namespace platform::sys
