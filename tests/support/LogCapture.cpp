/*
 * Starts the shared log on a file in a temporary folder and answers text queries by flushing the
 * log and rereading that file whole.
 */
#include "support/LogCapture.h"

#include "zu/diag/Log.h"

#include <sstream>

namespace zu::test {

LogCapture::LogCapture()
    : m_Path(m_Dir.File("log.zulog"))
{
    zu::diag::g_Log::Instance().Init(std::wstring(m_Path.begin(), m_Path.end()).c_str());
}

std::string LogCapture::Text() const
{
    zu::diag::g_Log::Instance().Flush();
    return ReadFile(m_Path);
}

size_t LogCapture::Count(const std::string& text) const
{
    const std::string log = Text();
    size_t count = 0;
    // The search resumes one character on, not past the match, so overlapping hits count: "aa" is
    // found twice in "aaa".
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
        ++count;
    return count;
}

std::vector<std::string> ErrorLines(const std::string& log)
{
    std::vector<std::string> errors;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);)
        if (line.find("][3]: ") != std::string::npos)
            errors.push_back(line);
    return errors;
}

} // namespace zu::test
