#pragma once
// The display modes of the main display, as the video system lists them.
#include <cstdint>
#include <vector>

namespace zu::platform::gl {

struct DisplayMode
{
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    int refreshRate = 0; // Hz, 0 when the system does not say
};

// Appends the modes of the main display in the order the system lists them
// (a mode listed twice is appended twice). A video driver that lists no mode
// with a size (SDL's offscreen driver lists a single empty one) gives the
// desktop mode instead. False, with nothing appended and the reason in
// LastError(), when the video system cannot start or has no display.
bool ListDisplayModes(std::vector<DisplayMode>& modes);

// Bits per pixel of an SDL pixel format as a display mode counts them: SDL
// calls the padded 32-bit RGB888 format 24 bits deep, but a pixel of it takes
// 4 bytes, which is what "32 bits per pixel" means to the mode list.
int BitsPerPixelOfFormat(std::uint32_t sdlPixelFormat);

} // namespace zu::platform::gl
