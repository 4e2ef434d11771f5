#pragma once
// Sets environment variables for one test and puts the old values back after it.
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zu::test {

class ScopedEnvironment
{
public:
    ScopedEnvironment() = default;
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

    // value std::nullopt removes the variable.
    void Set(const std::string& name, const std::optional<std::string>& value);

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> m_Saved;
};

} // namespace zu::test
