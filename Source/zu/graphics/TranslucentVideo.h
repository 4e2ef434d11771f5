#pragma once
// Two Ogg Theora files decoded in step into one picture with per-pixel
// transparency: a colour video and an alpha video of the same size, whose
// luma is the alpha (16 and below transparent, 235 and above opaque).
// Decoded on the main thread as it is drawn (TheoraVideo.h).
#include "zu/graphics/TheoraVideo.h"

namespace zu::graphics {

class CTranslucentVideo : public CTheoraVideo
{
public:
    CTranslucentVideo() : CTheoraVideo(2) {}

    // False, with a log line, when either file is missing, empty, no Ogg
    // Theora video or damaged, or when the two differ in size.
    bool LoadFromFile(const char* colourPath, const char* alphaPath);

    // Without a surface, the colour track's decoded size while loaded.
    unsigned long GetWidth() const override;
    unsigned long GetHeight() const override;
};

} // namespace zu::graphics
