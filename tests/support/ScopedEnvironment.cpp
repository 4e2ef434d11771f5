/*
 * Changes environment variables and records each one's prior value, so that destruction can undo
 * the changes through the same helper that made them.
 */
#include "support/ScopedEnvironment.h"

#include <cstdlib>
#include <ctime>

namespace zu::test {

namespace {

void Apply(const std::string& name, const std::optional<std::string>& value)
{
    if (value)
        setenv(name.c_str(), value->c_str(), 1);
    else
        unsetenv(name.c_str());
    // The C library caches the time zone; let it read TZ again.
    if (name == "TZ")
        tzset();
}

} // namespace

ScopedEnvironment::~ScopedEnvironment()
{
    // Newest first: a variable set from 1 to 2 and then to 3 goes back to 2, then to 1, its
    // original value.
    for (auto saved = m_Saved.rbegin(); saved != m_Saved.rend(); ++saved)
        Apply(saved->first, saved->second);
}

void ScopedEnvironment::Set(const std::string& name, const std::optional<std::string>& value)
{
    const char* old = std::getenv(name.c_str());
    m_Saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    Apply(name, value);
}

} // namespace zu::test
