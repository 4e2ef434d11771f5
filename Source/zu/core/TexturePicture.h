#pragma once
// The size and surface format of a picture file of the game pack, read from
// its header only: a PVR header for paths containing ".pvr", else the image
// library's (PNG or JPEG, format 1). What the texture catalogue records for
// a surface, and what a localized picture replaces it with.

namespace zu::core {

// False, logged on "texman" as "Cannot load surface dimensions", with
// 0 × 0, when the header cannot be read (format 0 for a PVR header, else 1).
bool ReadPictureSize(const char* path, unsigned long& width, unsigned long& height, int& format);

// A surface declared with one size whose picture file has another is a
// mistake in the declarations that may otherwise draw without a word: it is
// logged once per path, on "texman" as an error, with both sizes. Nothing
// for a surface declared without a size (0 x 0) or with the picture's.
void ReportPictureSize(const char* path, unsigned long declaredWidth, unsigned long declaredHeight,
                       unsigned long width, unsigned long height);

} // namespace zu::core
