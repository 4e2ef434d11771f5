#pragma once
// The window's back buffer saved as a 24-bit BMP file.
#include <string>

namespace texdemo {

// Reads width × height pixels of the bound framebuffer and writes them to
// path; false when the file cannot be written.
bool SaveScreenshot(const std::string& path, int width, int height);

} // namespace texdemo
