// PVR and ".pvrlzo" files: header information, uploads, and the refusal of
// damaged, mistagged, unsupported and truncated files.
#include "GraphicsTestSupport.h"
#include "support/LogCapture.h"
#include "PVRFixtures.h"
#include "support/WorkingDirectory.h"
#include "zu/core/TextureManager.h"
#include "zu/graphics/PVRImageContainer.h"
#include "zu/graphics/Surface.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace zu::graphics {
namespace {

using zu::test::MakePVR;
using zu::test::PackLzo;

// Pixel data for a 2 × 2 image at 4 bytes a pixel.
const std::vector<uint8_t> kFourPixels(16, 0x80);

// Tests name their files by relative path, so the working directory is moved into the temporary
// folder. m_Here is built from m_Folder's path and must be declared after it; it is also destroyed
// first.
class PVRTest : public testing::Test
{
protected:
    zu::test::TempDir m_Folder;
    zu::test::WorkingDirectory m_Here{m_Folder.Path()};
};

// One row of the table below. The sizes and the format are compared only when `ok` is true, so
// refused rows carry zeros.
struct InfoCase
{
    std::string name;
    std::string fileName;
    std::string contents;
    bool ok;
    int width, height, format;
};

TEST_F(PVRTest, ImageInfo)
{
    // 52 bytes of header and 16 of pixels, 68 in all. The damaged variants below are derived from
    // this file.
    const std::string valid = MakePVR(2, 2, 0x05, kFourPixels);
    std::string badTag = valid;
    // The tag is written at offset 44, so byte 47 is its last.
    badTag[47] = '?';
    // The stream without its end marker (the last 3 bytes before the trailer).
    const std::string packed = PackLzo(valid);
    // Cutting 11 bytes removes the 3-byte end marker and the 8-byte trailer; the trailer is then
    // put back, so only the stream is damaged.
    const std::string damagedStream = packed.substr(0, packed.size() - 11) + packed.substr(packed.size() - 8);
    // Some valid rows have no pixel data, as the information comes from the header alone. The cut
    // header is 51 bytes, one too few. The last two rows declare 69 and 67 bytes for a stream that
    // unpacks to 68, so a mismatch in either direction is refused.
    const std::vector<InfoCase> cases = {
        {"ARGB 8888", "a.pvr", valid, true, 2, 2, SurfaceFormatBGRA8888},
        {"ARGB 4444, pixel type in the low byte", "b.pvr", MakePVR(8, 4, 0x8000, {}), true, 8, 4, SurfaceFormatARGB4444},
        {"RGBA 8888", "c.pvr", MakePVR(3, 5, 0x12, {}), true, 3, 5, SurfaceFormatRGBA8888},
        {"PVRTC 4 bpp", "d.pvr", MakePVR(8, 8, 0x19, {}), true, 8, 8, SurfaceFormatPVRTC4},
        {"DXT5", "e.pvr", MakePVR(4, 4, 0x24, {}), true, 4, 4, SurfaceFormatDXT5},
        {"packed", "f.pvrlzo", PackLzo(valid), true, 2, 2, SurfaceFormatBGRA8888},
        {"the tag's last byte differs", "g.pvr", badTag, false, 0, 0, 0},
        {"unsupported pixel type", "h.pvr", MakePVR(2, 2, 0x03, kFourPixels), false, 0, 0, 0},
        {"shorter than a header", "i.pvr", valid.substr(0, 51), false, 0, 0, 0},
        {"missing", "absent.pvr", "", false, 0, 0, 0},
        {"packed file shorter than its trailer", "j.pvrlzo", "abc", false, 0, 0, 0},
        {"damaged packed stream", "k.pvrlzo", damagedStream, false, 0, 0, 0},
        {"packed size smaller than declared", "l.pvrlzo", PackLzo(valid, long(valid.size()) + 1), false, 0, 0, 0},
        {"packed size larger than declared", "m.pvrlzo", PackLzo(valid, long(valid.size()) - 1), false, 0, 0, 0},
    };
    for (const InfoCase& test : cases) {
        SCOPED_TRACE(test.name);
        // The missing file must not be written, or the row would test an empty file instead.
        if (test.fileName != "absent.pvr")
            m_Folder.Write(test.fileName, test.contents);
        int width = -1, height = -1, format = -1;
        EXPECT_EQ(PVRImageContainer_GetImageInfo(test.fileName.c_str(), &width, &height, &format), test.ok);
        if (test.ok) {
            EXPECT_EQ(width, test.width);
            EXPECT_EQ(height, test.height);
            EXPECT_EQ(format, test.format);
        }
    }
    // Null outputs are accepted. This relies on "a.pvr", which the first row of the table wrote.
    EXPECT_TRUE(PVRImageContainer_GetImageInfo("a.pvr", nullptr, nullptr, nullptr));
    EXPECT_FALSE(PVRImageContainer_GetImageInfo("", nullptr, nullptr, nullptr));
}

TEST_F(PVRTest, PackedFilesUseTheStaticBufferUpToItsSize)
{
    // The two sizes sit on either side of the limit: one that fits exactly uses the static buffer,
    // and one byte more needs an allocation.
    for (const unsigned long size : {kLzoStaticBufferSize, kLzoStaticBufferSize + 1}) {
        SCOPED_TRACE(size);
        const std::string packed = PackLzo(std::string(size, 'z'));
        // `length` goes in as the packed size, trailer included, and comes back as the unpacked
        // size.
        unsigned long length = packed.size();
        void* unpacked = nullptr;
        bool allocated = false;
        ASSERT_TRUE(GetDataFromLzo(packed.data(), &length, &unpacked, &allocated));
        EXPECT_EQ(length, size);
        EXPECT_EQ(allocated, size > kLzoStaticBufferSize);
        EXPECT_EQ(static_cast<const char*>(unpacked)[size - 1], 'z');
        // The caller frees the result only if it was allocated; the static buffer must not be
        // passed to free.
        if (allocated)
            std::free(unpacked);
    }
}

TEST_F(PVRTest, ADamagedPackedFileIsRefusedAndLogged)
{
    zu::test::LogCapture log;
    // The stream holds 1000 bytes but its trailer declares 2000.
    const std::string packed = PackLzo(std::string(1000, 'z'), 2000);
    unsigned long length = packed.size();
    void* unpacked = nullptr;
    // Starts true so that the check below shows the failing call clearing it.
    bool allocated = true;
    EXPECT_FALSE(GetDataFromLzo(packed.data(), &length, &unpacked, &allocated));
    EXPECT_EQ(unpacked, nullptr);
    EXPECT_FALSE(allocated);
    EXPECT_TRUE(log.Contains("does not unpack to its declared 2000 bytes"));
}

// Adds a GL context to the file fixture. The pool is emptied in TearDown, which runs before the
// members are destroyed, so the textures are released while their context still exists.
class PVRUploadTest : public PVRTest
{
protected:
    void SetUp() override { ASSERT_TRUE(m_Context.IsReady()); }
    void TearDown() override { zu::core::g_TextureManager::Instance().CollectUnusedResources(); }

    // The surface's texture as bytes B, G, R, A.
    std::vector<uint8_t> ReadBack(CSurface& surface)
    {
        // The buffer has to exist before the texture is loaded into it, and its bytes are copied
        // out before DropBuffer gives it up.
        surface.CreateBuffer();
        surface.LoadBuffer();
        std::vector<uint8_t> bytes(surface.GetBuffer(), surface.GetBuffer() + surface.GetWidth() * surface.GetHeight() * 4);
        surface.DropBuffer();
        return bytes;
    }

    zu::test::DeviceTestContext m_Context{8, 8};
};

TEST_F(PVRUploadTest, UploadsPlainAndPackedFiles)
{
    // The colour bytes all differ, so swapped channels or misplaced pixels would show.
    const std::vector<uint8_t> pixels = {1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255, 10, 11, 12, 255};
    m_Folder.Write("plain.pvr", MakePVR(2, 2, 0x05, pixels));
    m_Folder.Write("packed.pvrlzo", PackLzo(MakePVR(2, 2, 0x05, pixels)));
    for (const char* path : {"plain.pvr", "packed.pvrlzo"}) {
        SCOPED_TRACE(path);
        CSurface* const surface = zu::test::MakePoolSurface(2, 2, SurfaceFormatBGRA8888);
        ASSERT_TRUE(PVRImageContainer_UploadImage(path, surface));
        EXPECT_EQ(ReadBack(*surface), pixels);
    }
}

// Each file is wrong in one way, and the surface's pixels are compared before and after to show
// that a refused upload changes nothing.
TEST_F(PVRUploadTest, RefusesFilesItCannotUpload)
{
    zu::test::LogCapture log;
    // 16 bytes are declared but 15 follow.
    m_Folder.Write("truncated.pvr", MakePVR(2, 2, 0x05, std::vector<uint8_t>(15, 1), 16));
    m_Folder.Write("lying.pvr", MakePVR(2, 2, 0x05, kFourPixels, 1 << 30));
    // The 8 declared bytes are in the file, but a 2 × 2 image needs 16.
    m_Folder.Write("short-data.pvr", MakePVR(2, 2, 0x05, kFourPixels, 8));
    m_Folder.Write("pvrtc.pvr", MakePVR(8, 8, 0x19, std::vector<uint8_t>(32, 0)));
    // Consistent in itself, 4 × 2 × 4 = 32 bytes, but the surface is 2 × 2.
    m_Folder.Write("wrong-size.pvr", MakePVR(4, 2, 0x05, std::vector<uint8_t>(32, 0)));
    CSurface* const surface = zu::test::MakePoolSurface(2, 2, SurfaceFormatBGRA8888);
    const std::vector<uint8_t> before = ReadBack(*surface);
    EXPECT_FALSE(PVRImageContainer_UploadImage("truncated.pvr", surface));
    EXPECT_FALSE(PVRImageContainer_UploadImage("lying.pvr", surface));
    EXPECT_TRUE(log.Contains("its pixel data runs past the end of the file"));
    EXPECT_FALSE(PVRImageContainer_UploadImage("short-data.pvr", surface));
    EXPECT_FALSE(PVRImageContainer_UploadImage("wrong-size.pvr", surface));
    EXPECT_FALSE(PVRImageContainer_UploadImage("missing.pvr", surface));
    EXPECT_FALSE(PVRImageContainer_UploadImage("plain.pvr", nullptr));
    EXPECT_FALSE(PVRImageContainer_UploadImage("", surface));
    EXPECT_EQ(ReadBack(*surface), before);

    int format = 0;
    // Reading the information succeeds for this format; it is the upload that refuses it. The
    // surface matches the file's 8 × 8 so that the size cannot be the cause.
    EXPECT_TRUE(PVRImageContainer_GetImageInfo("pvrtc.pvr", nullptr, nullptr, &format));
    EXPECT_EQ(format, SurfaceFormatPVRTC4);
    CSurface* const pvrtc = zu::test::MakePoolSurface(8, 8, SurfaceFormatBGRA8888);
    EXPECT_FALSE(PVRImageContainer_UploadImage("pvrtc.pvr", pvrtc));
    EXPECT_TRUE(log.Contains("unknown surface format for mac platform: 8"));
}

} // namespace
} // namespace zu::graphics
