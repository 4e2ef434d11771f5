#include "support/LogCapture.h"

#include "zu/diag/Log.h"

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

} // namespace zu::test
