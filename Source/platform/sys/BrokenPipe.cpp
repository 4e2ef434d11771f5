#include "platform/sys/BrokenPipe.h"

#include <csignal>

namespace platform::sys {

namespace {

extern "C" void ReaderGone(int) {}

} // namespace

void IgnoreBrokenPipes()
{
    struct sigaction caught = {};
    caught.sa_handler = &ReaderGone;
    sigemptyset(&caught.sa_mask);
    // The write that raised it fails with EPIPE; whatever else the thread was in goes on.
    caught.sa_flags = SA_RESTART;
    sigaction(SIGPIPE, &caught, nullptr);
}

} // namespace platform::sys
