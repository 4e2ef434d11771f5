#pragma once
// Texture catalogues for tests: the XML declaration around a body of
// surfaces and groups, and pictures to declare.
#include "support/TempDir.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zu::test {

// A complete properties/resources.xml whose root holds the body.
std::string ResourcesXml(const std::string& body);

// Writes a PNG (RGBA, 8 bits) of 0xAARRGGBB pixels, row by row from the top,
// as `name` under the folder.
void WritePng(const TempDir& folder, const std::string& name, uint32_t width, uint32_t height,
              const std::vector<uint32_t>& pixels);
// The same in one colour.
void WritePng(const TempDir& folder, const std::string& name, uint32_t width, uint32_t height, uint32_t colour);

} // namespace zu::test
