/*
 * Installs a sink that stores each message box and hands the former sink back on destruction, so
 * recorders may nest if the inner one ends first.
 */
#include "support/MessageRecorder.h"

#include "zu/diag/Message.h"

#include <utility>

namespace zu::test {

MessageRecorder::MessageRecorder(Repeats repeats)
{
    zu::diag::message::ForgetShownOnce();
    m_Previous = ::platform::sys::SetMessageBoxSink(
        [this, repeats](const std::string& caption, const std::string& text) {
            m_Boxes.push_back({caption, text});
            // Runs for each caught box, so a fault reported twice in a row gives two entries in
            // m_Boxes.
            if (repeats == Repeats::Recorded)
                zu::diag::message::ForgetShownOnce();
        });
}

MessageRecorder::~MessageRecorder()
{
    ::platform::sys::SetMessageBoxSink(std::move(m_Previous));
}

std::vector<std::string> MessageRecorder::Texts() const
{
    std::vector<std::string> texts;
    for (const Box& box : m_Boxes)
        texts.push_back(box.caption + ": " + box.text);
    return texts;
}

} // namespace zu::test
