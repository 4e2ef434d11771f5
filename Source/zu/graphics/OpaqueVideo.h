#pragma once
// One Ogg Theora file shown as an opaque picture, decoded on the main thread
// as it is drawn (TheoraVideo.h).
#include "zu/graphics/TheoraVideo.h"

namespace zu::graphics {

class COpaqueVideo : public CTheoraVideo
{
public:
    COpaqueVideo() : CTheoraVideo(1) {}

    // False, with a log line, when the file is missing, empty, no Ogg Theora
    // video or damaged.
    bool LoadFromFile(const char* path);
};

} // namespace zu::graphics
