/*
 * Builds PVR files in memory and packs them as ".pvrlzo", with sizes and tags the caller may
 * falsify to make damaged input. The output of MakePVR is what PackLzo usually receives.
 */
#include "PVRFixtures.h"

#include "support/ByteFields.h"

#include <lzo/lzo1x.h>

#include <cstring>

namespace zu::test {

std::string MakePVR(uint32_t width, uint32_t height, uint32_t pixelType, const std::vector<uint8_t>& data,
                    long dataSize, uint32_t tag)
{
    // Header fields not written below stay zero.
    std::string file(52, '\0');
    Put32(file, 0, 52);
    Put32(file, 4, height);
    Put32(file, 8, width);
    Put32(file, 16, pixelType);
    Put32(file, 20, dataSize < 0 ? uint32_t(data.size()) : uint32_t(dataSize));
    Put32(file, 44, tag);
    file.append(data.begin(), data.end());
    return file;
}

std::string PackLzo(const std::string& file, long declaredSize)
{
    lzo_init();
    // Room for data LZO1X cannot shrink: 68 bytes get 68 + 4 + 64 + 3 = 139.
    std::vector<unsigned char> packed(file.size() + file.size() / 16 + 64 + 3);
    std::vector<unsigned char> workMemory(LZO1X_1_MEM_COMPRESS);
    lzo_uint packedSize = packed.size();
    lzo1x_1_compress(reinterpret_cast<const unsigned char*>(file.data()), file.size(), packed.data(), &packedSize,
                     workMemory.data());
    std::string result(reinterpret_cast<const char*>(packed.data()), packedSize);
    // The declared size fills the trailer's second half; the first stays zero.
    std::string trailer(8, '\0');
    Put32(trailer, 4, declaredSize < 0 ? uint32_t(file.size()) : uint32_t(declaredSize));
    return result + trailer;
}

} // namespace zu::test
