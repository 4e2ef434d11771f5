#pragma once
// PVR and ".pvrlzo" files made by the tests.
#include <cstdint>
#include <string>
#include <vector>

namespace zu::test {

// A PVR file: the 52-byte header (data size = the data's length unless
// given) followed by the data.
std::string MakePVR(uint32_t width, uint32_t height, uint32_t pixelType, const std::vector<uint8_t>& data,
                    long dataSize = -1, uint32_t tag = 0x21525650);

// `file` packed with LZO1X and the 8-byte trailer holding `declaredSize`
// (the file's size unless given).
std::string PackLzo(const std::string& file, long declaredSize = -1);

} // namespace zu::test
