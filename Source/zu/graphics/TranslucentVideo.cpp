/*
 * Passes the colour and alpha paths to the base class in track order, and answers size queries
 * from the colour track while a loaded video has no surface.
 */
#include "zu/graphics/TranslucentVideo.h"

#include <algorithm>

namespace zu::graphics {

bool CTranslucentVideo::LoadFromFile(const char* colourPath, const char* alphaPath)
{
    const char* const paths[] = {colourPath, alphaPath};
    return Load(paths);
}

unsigned long CTranslucentVideo::GetWidth() const
{
    if (Surface() != nullptr || !Context().loaded)
        return CTheoraVideo::GetWidth();
    // Clamped, because a negative int would become a huge unsigned size.
    return static_cast<unsigned long>(std::max(0, Context().tracks[0].picture.y_width));
}

unsigned long CTranslucentVideo::GetHeight() const
{
    if (Surface() != nullptr || !Context().loaded)
        return CTheoraVideo::GetHeight();
    return static_cast<unsigned long>(std::max(0, Context().tracks[0].picture.y_height));
}

} // namespace zu::graphics
