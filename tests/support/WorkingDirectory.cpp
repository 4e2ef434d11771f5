/*
 * Switches the process-wide working directory for the object's lifetime; the old path is saved
 * before the switch.
 */
#include "support/WorkingDirectory.h"

#include <filesystem>

namespace zu::test {

WorkingDirectory::WorkingDirectory(const std::string& folder)
    : m_Previous(std::filesystem::current_path().string())
{
    std::filesystem::current_path(folder);
}

WorkingDirectory::~WorkingDirectory()
{
    std::error_code ignored;
    std::filesystem::current_path(m_Previous, ignored);
}

} // namespace zu::test
