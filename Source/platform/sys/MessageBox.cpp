#include "platform/sys/MessageBox.h"

#include "platform/sys/EndWatch.h"
#include "platform/sys/Replaceable.h"

#include <atomic>
#include <cstdio>
#include <utility>

namespace platform::sys {

namespace {

CReplaceable<MessageBoxSink>& CurrentSink()
{
    static CReplaceable<MessageBoxSink> sink;
    return sink;
}

std::atomic<MessageBoxGate> g_Gate{nullptr};

} // namespace

void WriteMessageBoxToStandardError(const std::string& caption, const std::string& text)
{
    std::fprintf(stderr, "[%s]\n%s\n", caption.c_str(), text.c_str());
    std::fflush(stderr);
}

MessageBoxSink SetMessageBoxSink(MessageBoxSink sink, MessageBoxGate gate)
{
    g_Gate.store(gate);
    return CurrentSink().Replace(std::move(sink));
}

bool BoxesHeldByTheEnd()
{
    if (EndForced())
        return true;
    const MessageBoxGate gate = g_Gate.load();
    return CurrentSink().Get() && gate != nullptr && !gate();
}

void ShowMessageBox(const std::string& caption, const std::string& text, bool held)
{
    const MessageBoxSink& sink = CurrentSink().Get();
    // Nobody waits for a box while the game's end is forced (the player
    // insisted, or the system asked), nor once the system has asked it to end.
    if (sink && !held)
        sink(caption, text);
    else
        WriteMessageBoxToStandardError(caption, text);
}

} // namespace platform::sys
