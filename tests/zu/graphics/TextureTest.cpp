// Textures: frame lookups by time and by position, frame rectangles, pixel
// access into the surface's copy, and who owns a descriptor after copies.
#include "GraphicsTestSupport.h"
#include "zu/graphics/Surface.h"
#include "zu/graphics/Texture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace zu::graphics {
namespace {

using zu::test::TestDescriptor;
typedef CTexture::TextureDesc TextureDesc;

// One row of the lookup table. The number of delays is also the frame count given to the
// descriptor, while the sequence holds frame indices in playing order and may be shorter than
// that, or empty.
struct FrameCase
{
    std::string name;
    std::vector<int> delays;
    std::vector<int> sequence;
    unsigned type;
    // Pairs of a time in milliseconds and the frame expected then; -1 means that no frame can be
    // given.
    std::vector<std::pair<int, int>> timeToFrame;
};

TEST(TextureTest, FrameByTime)
{
    // Delays belong to frames, not to places in the sequence. With delays 10, 20, 30 and sequence
    // 2, 0, 1, frame 2 fills 0 to 29, frame 0 fills 30 to 39, frame 1 fills 40 to 59, and 60
    // starts over. A loop wraps by the total, so 650 in a cycle of 300 is 50 and gives the first
    // entry. A negative time also gives the first entry, even for an animation that plays once.
    const std::vector<FrameCase> cases = {
        {"loop of three", {100, 100, 100}, {0, 1, 2}, TextureDesc::AnimLoop,
         {{0, 0}, {99, 0}, {100, 1}, {299, 2}, {300, 0}, {650, 0}, {-5, 0}}},
        {"once holds the last entry", {100, 100, 100}, {0, 1, 2}, TextureDesc::AnimOnce,
         {{250, 2}, {300, 2}, {5000, 2}}},
        {"sequence order, not frame order", {10, 20, 30}, {2, 0, 1}, TextureDesc::AnimLoop,
         {{0, 2}, {29, 2}, {30, 0}, {45, 1}, {60, 2}}},
        {"no delays declared: the first entry at any time", {0, 0, 0}, {1, 2, 0}, TextureDesc::AnimLoop,
         {{0, 1}, {50, 1}, {100000, 1}}},
        {"once without delays: the last entry from the start", {0, 0, 0}, {1, 2, 0}, TextureDesc::AnimOnce,
         {{0, 0}, {50, 0}, {-5, 1}}},
        {"one sequence entry", {100, 100}, {1}, TextureDesc::AnimLoop, {{0, 1}, {150, 1}}},
        {"empty sequence", {100, 100}, {}, TextureDesc::AnimLoop, {{0, -1}}},
        {"one frame", {100}, {0}, TextureDesc::AnimLoop, {{500, 0}}},
    };
    for (const FrameCase& test : cases) {
        SCOPED_TRACE(test.name);
        TestDescriptor descriptor(unsigned(test.delays.size()), 10, 10, test.delays, test.sequence, test.type);
        // The lookup needs only the descriptor, so no surface is attached.
        const CTexture texture(nullptr, descriptor.Get());
        for (const auto& [time, frame] : test.timeToFrame)
            EXPECT_EQ(texture.GetFrameByTime(time), frame) << "at " << time << " ms";
    }
}

TEST(TextureTest, FrameByTimeWithoutDescriptorOrFrames)
{
    EXPECT_EQ(CTexture().GetFrameByTime(0), -1);
    TestDescriptor descriptor(0, 10, 10, {}, {}, TextureDesc::AnimLoop);
    EXPECT_EQ(CTexture(nullptr, descriptor.Get()).GetFrameByTime(0), -1);
}

// A position's time is the sum of the delays before it: position 2 gives 100 + 100 = 200. A
// position past the end gives 0, not the total, so the result alone cannot tell it from position
// 0.
TEST(TextureTest, TimeByFrameSumsTheDelaysBeforeThePosition)
{
    TestDescriptor descriptor(3, 10, 10, {100, 100, 100}, {0, 1, 2}, TextureDesc::AnimLoop);
    const CTexture texture(nullptr, descriptor.Get());
    EXPECT_EQ(texture.GetTimeByFrame(0), 0);
    EXPECT_EQ(texture.GetTimeByFrame(1), 100);
    EXPECT_EQ(texture.GetTimeByFrame(2), 200);
    EXPECT_EQ(texture.GetTimeByFrame(3), 0); // beyond the sequence
    EXPECT_EQ(texture.GetAnimTime(), 300);
}

TEST(TextureTest, FrameRectanglesFallBackToTheFirst)
{
    // Two frames share the width equally, so frame 0 ends and frame 1 starts at u = 0.5. Index 7
    // has no rectangle and gets that of frame 0, whose u1 is 0.
    TestDescriptor descriptor(2, 10, 10, {50, 50}, {0, 1}, TextureDesc::AnimLoop);
    const CTexture texture(nullptr, descriptor.Get());
    EXPECT_FLOAT_EQ(texture.GetFrameSurfaceRect(1).u1, 0.5f);
    EXPECT_FLOAT_EQ(texture.GetFrameSurfaceRect(7).u1, 0.0f);
    EXPECT_FLOAT_EQ(texture.GetSurfaceRect().u2, 0.5f);
    EXPECT_TRUE(texture.IsAnimated());
    TestDescriptor none(0, 10, 10, {}, {}, 0);
    EXPECT_FLOAT_EQ(CTexture(nullptr, none.Get()).GetSurfaceRect().u2, 0.0f);
}

TEST(TextureTest, ATextureOverABareSurfaceHasOneFrameCoveringIt)
{
    CSurface surface(64, 32, 0);
    {
        // The inner scope ends the texture's life before the last check, which reads the local
        // surface after its count has gone back to zero.
        const CTexture texture(&surface);
        EXPECT_EQ(surface.GetReferenceCount(), 1u);
        EXPECT_EQ(texture.EnumFrames(), 1u);
        EXPECT_EQ(texture.GetWidth(), 64u);
        EXPECT_EQ(texture.GetHeight(), 32u);
        EXPECT_FLOAT_EQ(texture.GetSurfaceRect().u2, 1.0f);
        EXPECT_EQ(texture.GetFrameByTime(1234), 0);
    }
    EXPECT_EQ(surface.GetReferenceCount(), 0u);
}

TEST(TextureTest, CopiesMoveTheSurfaceReferenceAndOwnTheirDescriptor)
{
    // Declared before the textures, the surfaces are destroyed after them, so each texture can
    // still release its reference.
    CSurface first(8, 8, 0), second(8, 8, 0);
    TestDescriptor catalogue(2, 4, 8, {50, 50}, {0, 1}, TextureDesc::AnimLoop);
    const CTexture declared(&first, catalogue.Get());
    CTexture copy(declared);
    EXPECT_EQ(first.GetReferenceCount(), 2u);
    // Not shared: the copy has a descriptor of its own, equal to the original.
    EXPECT_NE(copy.GetDescriptor(), declared.GetDescriptor());
    EXPECT_EQ(copy.GetWidth(), 4u);
    EXPECT_FLOAT_EQ(copy.GetFrameSurfaceRect(1).u1, 0.5f);

    // The flag is set before the next texture is built from this descriptor; assigning from that
    // texture then passes on the same pointer instead of making a duplicate.
    catalogue.Get()->flags |= TextureDesc::FlagShared;
    const CTexture shared(&second, catalogue.Get());
    copy = shared;
    EXPECT_EQ(copy.GetDescriptor(), shared.GetDescriptor());
    // Assignment gave up the copy's reference to the first surface, leaving the one held by the
    // declared texture, and took a second one on the other surface.
    EXPECT_EQ(first.GetReferenceCount(), 1u);
    EXPECT_EQ(second.GetReferenceCount(), 2u);

    copy.SetSurface(nullptr);
    EXPECT_EQ(second.GetReferenceCount(), 1u);
}

TEST(TextureTest, PixelAccessReadsTheFrameInTheSurfaceCopy)
{
    CSurface surface(8, 4, 0);
    TestDescriptor descriptor(2, 4, 4, {50, 50}, {0, 1}, TextureDesc::AnimLoop);
    CTexture texture(&surface, descriptor.Get());
    EXPECT_EQ(texture(0, 0, 0), nullptr); // no pixel copy yet
    texture.CreateBuffer();
    ASSERT_NE(surface.GetBuffer(), nullptr);
    uint32_t* const pixels = reinterpret_cast<uint32_t*>(surface.GetBuffer());
    EXPECT_EQ(texture(0, 0, 0), pixels);
    // The row step is the surface's width, not the frame's: 2 * 8 for the row, 4 for the start of
    // frame 1, and 1 for x make pixel 21.
    EXPECT_EQ(texture(1, 2, 1), pixels + 2 * 8 + 4 + 1);
    // This index adds no frame offset, so the same coordinates give pixel 17.
    EXPECT_EQ(texture(1, 2, ~0ul), pixels + 2 * 8 + 1);
    EXPECT_EQ(texture(0, 0, 99), pixels); // beyond the frames: frame 0
    // Column 4 exists in the surface, where frame 1 begins, but coordinates are checked against
    // the frame's own size.
    EXPECT_EQ(texture(4, 0, 0), nullptr); // x = frame width
    EXPECT_EQ(texture(0, 4, 0), nullptr);
    texture.DropBuffer();
    EXPECT_EQ(texture(0, 0, 0), nullptr);
}

TEST(TextureTest, CatalogueRecordFieldsSitWhereTheDumpHasThem)
{
    // Width and height have two different bytes each, and the low byte is expected first, so these
    // checks hold on a little-endian machine.
    TestDescriptor descriptor(1, 0x1234, 0x5678, {7}, {0}, 5);
    const unsigned char* const bytes = reinterpret_cast<const unsigned char*>(descriptor.Get());
    EXPECT_EQ(bytes[96], 5);          // animation type
    EXPECT_EQ(bytes[104], 0x34);      // frame width
    EXPECT_EQ(bytes[106], 0x78);      // frame height
    EXPECT_EQ(bytes[108], 7);         // delay of frame 0
    EXPECT_EQ(bytes[172], 0);         // sequence entry 0
    EXPECT_EQ(bytes[173], 255);       // after the last entry
    EXPECT_EQ(bytes[214], 1);         // delays used
    EXPECT_EQ(bytes[215], 1);         // sequence length
    EXPECT_EQ(bytes[216], 7);         // total duration
    EXPECT_EQ(bytes[218], 1);         // UV rectangles
    float u2 = 0;
    // The rectangles start at byte 220 and u2 is the third float, 8 bytes in. Copying the bytes
    // avoids reading a float through a pointer of another type.
    std::memcpy(&u2, bytes + 220 + 8, sizeof(u2));
    EXPECT_FLOAT_EQ(u2, 1.0f);

    // The braces zero every field, so the bytes checked below come from the two assignments.
    zu::core::CTextureDeclarationsLoader::SurfaceDesc surface{};
    surface.width = 0x0102;
    surface.flags = 16;
    const unsigned char* const record = reinterpret_cast<const unsigned char*>(&surface);
    EXPECT_EQ(record[128], 0x02);
    EXPECT_EQ(record[134], 16);
}

} // namespace
} // namespace zu::graphics
