#include "platform/sys/MessageBox.h"

#include <cstdio>
#include <utility>

namespace platform::sys {

namespace {

void WriteToStandardError(const std::string& caption, const std::string& text)
{
    std::fprintf(stderr, "[%s]\n%s\n", caption.c_str(), text.c_str());
    std::fflush(stderr);
}

MessageBoxSink& CurrentSink()
{
    static MessageBoxSink sink;
    return sink;
}

} // namespace

MessageBoxSink SetMessageBoxSink(MessageBoxSink sink)
{
    MessageBoxSink previous = std::move(CurrentSink());
    CurrentSink() = std::move(sink);
    return previous;
}

void ShowMessageBox(const std::string& caption, const std::string& text)
{
    const MessageBoxSink& sink = CurrentSink();
    if (sink)
        sink(caption, text);
    else
        WriteToStandardError(caption, text);
}

} // namespace platform::sys
