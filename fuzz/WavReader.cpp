// Feeds arbitrary chunks to the audio library's WAVE reader, behind a RIFF
// header of the right size so that every input reaches the chunks, taken
// both ways the engine takes sound files (AudioFileFuzzing.h).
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
    if (size > UINT32_MAX - 12)
        return 0;
    const size_t fileSize = 12 + size;
    const std::unique_ptr<uint8_t[]> file(new uint8_t[fileSize]);
    const uint32_t riffSize = uint32_t(fileSize - 8);
    std::memcpy(file.get(), "RIFF", 4);
    for (int i = 0; i < 4; ++i)
        file[4 + i] = uint8_t(riffSize >> (8 * i));
    std::memcpy(file.get() + 8, "WAVE", 4);
    if (size != 0)
        std::memcpy(file.get() + 12, data, size);
    zu::fuzz::PlayFileBothWays(file.get(), uint32_t(fileSize));
    return 0;
}
