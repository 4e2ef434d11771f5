#include "platform/sys/MessageBox.h"

#include "platform/sys/EndWatch.h"
#include "platform/sys/Replaceable.h"

#include <cstdio>
#include <utility>

namespace platform::sys {

namespace {

CReplaceable<MessageBoxSink>& CurrentSink()
{
    static CReplaceable<MessageBoxSink> sink;
    return sink;
}

} // namespace

void WriteMessageBoxToStandardError(const std::string& caption, const std::string& text)
{
    std::fprintf(stderr, "[%s]\n%s\n", caption.c_str(), text.c_str());
    std::fflush(stderr);
}

MessageBoxSink SetMessageBoxSink(MessageBoxSink sink)
{
    return CurrentSink().Replace(std::move(sink));
}

void ShowMessageBox(const std::string& caption, const std::string& text)
{
    const MessageBoxSink& sink = CurrentSink().Get();
    // Nobody waits for a box while the game's end is forced: the player
    // insisted, or the system asked.
    if (sink && !EndForced())
        sink(caption, text);
    else
        WriteMessageBoxToStandardError(caption, text);
}

} // namespace platform::sys
