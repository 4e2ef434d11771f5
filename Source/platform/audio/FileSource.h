#pragma once
// Picks the decoder for a file held in memory.
#include "platform/audio/Source.h"

#include <cstddef>
#include <memory>

namespace zu::platform::audio {

// A WAVE or Ogg Vorbis reader over the bytes (which must outlive it); null
// when they are neither, or hold a format this library does not play.
std::unique_ptr<CSource> OpenFileSource(const uint8_t* data, size_t size);

} // namespace zu::platform::audio
