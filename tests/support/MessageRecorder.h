#pragma once
// Catches the message boxes the engine shows while it lives, so a test can
// check them and nothing reaches the standard error stream.
//
// The game shows the box of a fault that comes again (a script error,
// zu::diag::message::ShowOnceA) only the first time in a run. A recorder
// counts reports: by default it has the engine forget each box it catches,
// so each report of the same fault comes as a box again; a test of that rule
// keeps it as the game has it.
#include "platform/sys/MessageBox.h"

#include <string>
#include <vector>

namespace zu::test {

class MessageRecorder
{
public:
    enum class Repeats
    {
        // Each report shows a box.
        Recorded,
        // A fault's box shows once, as in the game.
        AsInTheGame,
    };

    struct Box
    {
        std::string caption; // UTF-8
        std::string text;    // UTF-8
    };

    // Both ways, what an earlier test was shown counts for nothing here.
    explicit MessageRecorder(Repeats repeats = Repeats::Recorded);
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
