// Feeds arbitrary bytes to the audio library as an Ogg Vorbis file (the
// seeds are whole files, so mutations reach the headers, the audio pages
// and streams that hold no sample), taken both ways the engine takes sound
// files (AudioFileFuzzing.h).
#include "AudioFileFuzzing.h"

#include <cstdint>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    zu::fuzz::StartAudioLibrary();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > UINT32_MAX)
        return 0;
    const std::unique_ptr<uint8_t[]> file(new uint8_t[size]);
    std::memcpy(file.get(), data, size);
    zu::fuzz::PlayFileBothWays(file.get(), uint32_t(size));
    return 0;
}
