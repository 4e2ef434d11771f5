/*
 * Offers the bytes to the WAVE reader first; if that yields null, the Vorbis reader's answer, null
 * included, stands.
 */
#include "platform/audio/FileSource.h"

#include "platform/audio/VorbisSource.h"
#include "platform/audio/WavSource.h"

namespace zu::platform::audio {

std::unique_ptr<CSource> OpenFileSource(const uint8_t* data, size_t size)
{
    if (auto wav = CWavSource::Open(data, size))
        return wav;
    return CVorbisSource::Open(data, size);
}

} // namespace zu::platform::audio
