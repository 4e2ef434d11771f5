#pragma once
// Records of the texture catalogue (properties/resources.bindump): the block
// is read in place, so these structures mirror the file byte for byte
// (little-endian, fixed widths) and are checked against it below.
#include "zu/graphics/RenderTypes.h"
#include "zu/misc/String.h"

#include <cstddef>
#include <cstdint>

namespace zu::core {

class CTextureDeclarationsLoader
{
public:
    // One picture file.
    struct SurfaceDesc
    {
        zu::String<char, 120> path;
        uint16_t width;
        uint16_t height;
        uint16_t format; // a zu::graphics::SurfaceInternalFormat
        uint16_t flags;  // 16 for a "!nearest" path
    };

    // One declared texture: a frame set cut from one surface. The record is
    // followed by uvCount UV rectangles, one per frame.
    struct TextureDesc
    {
        // Animation types.
        enum
        {
            AnimNone = 0,
            AnimOnce = 1,
            AnimLoop = 2,
            AnimPingPong = 3,
            AnimBackwardLoop = 4,
            AnimBackwardPingPong = 5,
        };
        // Flags: the group's load-on-demand flag, and a descriptor that
        // textures share without owning it.
        enum
        {
            FlagLoadOnDemand = 1,
            FlagShared = 2,
        };
        // Entries of the delay and sequence tables.
        static constexpr int kMaxFrames = 32;

        zu::String<char, 88> id;
        uint32_t animationType;
        uint32_t flags;
        uint16_t frameWidth;
        uint16_t frameHeight;
        int16_t frameDelays[kMaxFrames];    // ms by frame index; -1 after the last
        uint8_t frameSequence[kMaxFrames];  // frame indices in playing order; 255 after the last
        uint32_t groupOffset;               // block offset of the texture's group
        uint32_t surfaceOffset;             // block offset of the texture's SurfaceDesc
        uint8_t columns;
        uint8_t rows;
        uint8_t frameCount;                 // delays used
        uint8_t sequenceLength;
        uint16_t totalDuration;             // sum of the delays over the sequence
        uint16_t uvCount;

        const zu::graphics::UVRect* UVRects() const
        {
            return reinterpret_cast<const zu::graphics::UVRect*>(reinterpret_cast<const char*>(this) + sizeof(TextureDesc));
        }
        zu::graphics::UVRect* UVRects()
        {
            return reinterpret_cast<zu::graphics::UVRect*>(reinterpret_cast<char*>(this) + sizeof(TextureDesc));
        }
        // Bytes of the record with its UV rectangles.
        static size_t SizeWithRects(unsigned long uvCount)
        {
            return sizeof(TextureDesc) + uvCount * sizeof(zu::graphics::UVRect);
        }
    };
};

static_assert(sizeof(zu::graphics::UVRect) == 16, "a UV rectangle is four 32-bit floats");
static_assert(sizeof(CTextureDeclarationsLoader::SurfaceDesc) == 136, "a surface record is 136 bytes");
static_assert(sizeof(CTextureDeclarationsLoader::TextureDesc) == 220, "a texture record is 220 bytes before its rectangles");
// The string fields make the records non-standard-layout, so the field
// offsets are checked by the tests rather than here.

} // namespace zu::core
