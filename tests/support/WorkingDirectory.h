#pragma once
// Makes a folder the working directory for one test (engine file names are
// relative to it) and goes back to the previous one afterwards.
#include <string>

namespace zu::test {

class WorkingDirectory
{
public:
    explicit WorkingDirectory(const std::string& folder);
    ~WorkingDirectory();
    WorkingDirectory(const WorkingDirectory&) = delete;
    WorkingDirectory& operator=(const WorkingDirectory&) = delete;

private:
    std::string m_Previous;
};

} // namespace zu::test
