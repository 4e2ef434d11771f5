#pragma once
// A framebuffer of the window saved as a 24-bit BMP file, for the tools that
// show what the engine draws.
#include <string>

namespace tools {

// Reads width × height pixels of the bound framebuffer and writes them to
// path; false when the file cannot be written.
bool SaveScreenshot(const std::string& path, int width, int height);

} // namespace tools
