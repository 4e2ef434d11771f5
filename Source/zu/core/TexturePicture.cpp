/*
 * Reads a picture's size and surface format from its header, and separately checks a declared size
 * against the real one. The checking function opens no file itself, so its caller must pass in the
 * size already read.
 */
#include "zu/core/TexturePicture.h"

#include "zu/diag/Log.h"
#include "zu/diag/LogOnce.h"
#include "zu/graphics/PVRImageContainer.h"
#include "zu/graphics/Surface.h"
#include "zu/misc/imagelib.h"

#include <cstring>
#include <string>

namespace zu::core {

bool ReadPictureSize(const char* path, unsigned long& width, unsigned long& height, int& format)
{
    bool read = false;
    format = zu::graphics::SurfaceFormatBGRA8888;
    // The match is case-sensitive and may fall anywhere in the path: "a.pvr.gz" takes the PVR
    // branch, "a.PVR" goes to the image library.
    const bool pvr = std::strstr(path, ".pvr") != nullptr;
    if (pvr) {
        int pvrWidth = 0;
        int pvrHeight = 0;
        read = zu::graphics::PVRImageContainer_GetImageInfo(path, &pvrWidth, &pvrHeight, &format);
        width = unsigned(pvrWidth);
        height = unsigned(pvrHeight);
    } else {
        read = zu::misc::imagelib::GetImageDimensions(path, width, height);
    }
    if (read)
        return true;
    zu::diag::g_Log::Instance().LogA("texman", zu::diag::LogError, "Cannot load surface dimensions: \"%s\"", path);
    width = 0;
    height = 0;
    // Only a PVR header tells the format; other pictures decode to format 1.
    if (pvr)
        format = 0;
    return false;
}

void ReportPictureSize(const char* path, unsigned long declaredWidth, unsigned long declaredHeight,
                       unsigned long width, unsigned long height)
{
    // Both sides must be 0 to count as undeclared: 0 x 64 against a 64 x 64 picture is still
    // reported.
    if ((declaredWidth == 0 && declaredHeight == 0) || (declaredWidth == width && declaredHeight == height))
        return;
    zu::diag::LogOnceA(std::string("picture size ") + path, "texman", zu::diag::LogError,
                       "Surface \"%s\" is declared %lu x %lu, but its picture is %lu x %lu", path, declaredWidth,
                       declaredHeight, width, height);
}

} // namespace zu::core
