#pragma once
// Points the engine's log at a file of its own for one test, so the test can
// read the lines the code under test wrote.
#include "support/TempDir.h"

#include <string>
#include <vector>

namespace zu::test {

class LogCapture
{
public:
    LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // The log's file, as the engine has written it so far.
    const std::string& Path() const { return m_Path; }
    // Everything logged since construction.
    std::string Text() const;
    // Whether some line holds the text.
    bool Contains(const std::string& text) const { return Text().find(text) != std::string::npos; }
    // How many times the log holds the text.
    size_t Count(const std::string& text) const;

private:
    TempDir m_Dir;
    std::string m_Path;
};

// The lines of a log at the error level.
std::vector<std::string> ErrorLines(const std::string& log);

} // namespace zu::test
