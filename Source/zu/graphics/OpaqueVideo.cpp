/*
 * Loads a single video by passing its path as a one-element list.
 */
#include "zu/graphics/OpaqueVideo.h"

namespace zu::graphics {

bool COpaqueVideo::LoadFromFile(const char* path)
{
    const char* const paths[] = {path};
    return Load(paths);
}

} // namespace zu::graphics
