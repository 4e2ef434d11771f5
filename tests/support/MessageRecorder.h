#pragma once
// Catches the message boxes the engine shows while it lives, so a test can
// check them and nothing reaches the standard error stream. A box shown once
// per run (zu::diag::message::ShowOnceA) shows again once for each recorder.
#include "platform/sys/MessageBox.h"

#include <string>
#include <vector>

namespace zu::test {

class MessageRecorder
{
public:
    struct Box
    {
        std::string caption; // UTF-8
        std::string text;    // UTF-8
    };

    MessageRecorder();
    // Puts back the sink that was installed before.
    ~MessageRecorder();
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;

    const std::vector<Box>& Boxes() const { return m_Boxes; }
    // Each box as "caption: text".
    std::vector<std::string> Texts() const;

private:
    std::vector<Box> m_Boxes;
    ::platform::sys::MessageBoxSink m_Previous;
};

} // namespace zu::test
