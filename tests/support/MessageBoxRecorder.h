/*
 * Swaps the process-wide message box sink for one that stores each box, and lifts message
 * suppression meanwhile. The destructor puts both back, so nested recorders must end in reverse
 * order of their creation.
 */
#pragma once
// Records every message box instead of showing it, for the length of a scope.
#include "platform/sys/MessageBox.h"
#include "zu/diag/Message.h"

#include <string>
#include <utility>
#include <vector>

namespace zu::test {

class MessageBoxRecorder
{
public:
    struct Box
    {
        std::string caption;
        std::string text;
    };

    // The sink captures this, which is why copying is deleted. m_Boxes is declared first and so
    // already exists when the sink is installed.
    MessageBoxRecorder()
        : m_Previous(platform::sys::SetMessageBoxSink(
              [this](const std::string& caption, const std::string& text) { m_Boxes.push_back({caption, text}); })),
          m_WasSuppressed(zu::diag::message::g_SupressMessages)
    {
        zu::diag::message::Supress(false);
    }
    ~MessageBoxRecorder()
    {
        platform::sys::SetMessageBoxSink(std::move(m_Previous));
        zu::diag::message::Supress(m_WasSuppressed);
    }
    MessageBoxRecorder(const MessageBoxRecorder&) = delete;
    MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

    const std::vector<Box>& Boxes() const { return m_Boxes; }
    void Clear() { m_Boxes.clear(); }

private:
    std::vector<Box> m_Boxes;
    platform::sys::MessageBoxSink m_Previous;
    bool m_WasSuppressed;
};

} // namespace zu::test
