#pragma once
// The texture catalogue of the game: every picture file (surface), every
// declared texture (a frame set cut from one surface) and the groups they are
// declared in, as one contiguous block that is used in place. The block is
// either mapped read-only from properties/resources.bindump through the game
// pack, or built from properties/resources.xml; dump mode writes a built
// block back as the dump. Textures of the texture manager point at their
// descriptors inside the block, so the block lives as long as the loader.
//
// Block layout (little-endian, offsets from the block's first byte):
//   16-byte header: "TEX" and version byte 1, u32 surface count S, u32 group
//   count G, u32 texture count T;
//   S SurfaceDesc records (136 bytes), sorted by path;
//   G GroupDesc records (104 bytes), in document order;
//   T TextureTag records (104 bytes), sorted by id: the lookup index;
//   T TextureDesc records (220 + 16·n bytes each), in the order of the tags.
// The structures below mirror the file byte for byte and are checked against it.
#include "zu/graphics/RenderTypes.h"
#include "zu/misc/String.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zu::core {

class CTextureDeclarationsLoader
{
public:
    // The first four bytes of a block: "TEX" and the version.
    static constexpr uint8_t kVersion = 1;
    // Room of the builder's block: a catalogue may not exceed it.
    static constexpr uint32_t kMaxBlockSize = 16u * 1024 * 1024;

    // One picture file.
    struct SurfaceDesc
    {
        enum
        {
            FlagNearest = 16, // the path contains "!nearest"
        };

        zu::String<char, 120> path;
        uint16_t width;
        uint16_t height;
        uint16_t format; // a zu::graphics::SurfaceInternalFormat
        uint16_t flags;
    };

    // One group element.
    struct GroupDesc
    {
        zu::String<char, 88> id;
        uint32_t flags;        // TextureDesc::FlagLoadOnDemand or 0
        uint32_t parentOffset; // block offset of the enclosing group, 0 at the top
    };

    // The lookup index: one per texture, sorted by id.
    struct TextureTag
    {
        zu::String<char, 88> id;
        uint32_t descOffset;  // block offset of the texture's TextureDesc
        uint32_t groupOffset; // block offset of the texture's GroupDesc, 0 for none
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
        uint32_t groupOffset;               // block offset of the texture's group, 0 for none
        uint32_t surfaceOffset;             // block offset of the texture's SurfaceDesc, 0 for none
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

    // The block seen through its header; the records follow it.
    struct SingleStorageHead
    {
        uint8_t magic[4]; // 'T', 'E', 'X', kVersion
        uint32_t surfaceCount;
        uint32_t groupCount;
        uint32_t textureCount;

        const SurfaceDesc* Surfaces() const { return reinterpret_cast<const SurfaceDesc*>(this + 1); }
        const GroupDesc* Groups() const { return reinterpret_cast<const GroupDesc*>(Surfaces() + surfaceCount); }
        const TextureTag* Tags() const { return reinterpret_cast<const TextureTag*>(Groups() + groupCount); }
        // The record at a block offset (an offset the block's records hold).
        template <typename Record>
        const Record* At(uint32_t offset) const
        {
            return reinterpret_cast<const Record*>(reinterpret_cast<const char*>(this) + offset);
        }
        // The tag of that id by binary search; null when there is none. The
        // texture's index in id order is its distance from Tags().
        const TextureTag* FindTextureById(const zu::String<char, 88>& id) const;
    };

    CTextureDeclarationsLoader();
    // Reads an existing block in place; the caller keeps it alive.
    explicit CTextureDeclarationsLoader(const void* block);
    ~CTextureDeclarationsLoader();
    CTextureDeclarationsLoader(const CTextureDeclarationsLoader&) = delete;
    CTextureDeclarationsLoader& operator=(const CTextureDeclarationsLoader&) = delete;

    // LoadData("properties/resources.bindump").
    bool LoadData();
    // The dump at that path of the game pack when there is one. A dump of
    // another version is refused (logged) and the loader stays empty; one
    // that fails IsValidDump is refused (logged) and the block is built from
    // properties/resources.xml, as it is without a dump. A pack may place the
    // dump at any offset: a dump not aligned for its records is read from an
    // aligned copy.
    bool LoadData(const char* dumpPath);
    // Builds the block from an XML file of the game pack; false, silently,
    // when it is absent.
    bool LoadTexDescFromXML(const char* path);
    // Writes a block built from the XML to properties/resources.bindump of
    // the working folder; false for a mapped dump or a file that cannot be written.
    bool WriteBinaryDump() const;

    const SingleStorageHead* GetData() const { return static_cast<const SingleStorageHead*>(m_Data); }
    size_t GetSize() const { return m_Size; }

    // True when `size` bytes at `data` form a catalogue that can be read in
    // place without leaving it: magic and version, record areas within the
    // size, every offset on a record of the right kind, every descriptor with
    // its rectangles inside, tables within their bounds, texts terminated
    // within their strings with their stored hashes, tags in order. On false,
    // `reason` names the first fault.
    static bool IsValidDump(const void* data, size_t size, const char*& reason);

private:
    void Release();

    const void* m_Data = nullptr;
    size_t m_Size = 0;
    // The block was built here (malloc) rather than mapped from the pack.
    bool m_Owned = false;
    // A dump copied out of an unaligned mapping; empty while the block is
    // the mapping itself or was built.
    std::vector<std::max_align_t> m_Copy;
};

static_assert(sizeof(zu::graphics::UVRect) == 16, "a UV rectangle is four 32-bit floats");
static_assert(sizeof(CTextureDeclarationsLoader::SurfaceDesc) == 136, "a surface record is 136 bytes");
static_assert(sizeof(CTextureDeclarationsLoader::GroupDesc) == 104, "a group record is 104 bytes");
static_assert(sizeof(CTextureDeclarationsLoader::TextureTag) == 104, "a texture tag is 104 bytes");
static_assert(sizeof(CTextureDeclarationsLoader::TextureDesc) == 220, "a texture record is 220 bytes before its rectangles");
static_assert(sizeof(CTextureDeclarationsLoader::SingleStorageHead) == 16, "the catalogue header is 16 bytes");
// Every record is a multiple of 4 bytes long and needs at most 4-byte
// alignment, so a block that starts 4-aligned keeps every record aligned.
static_assert(alignof(CTextureDeclarationsLoader::TextureDesc) <= 4 && alignof(CTextureDeclarationsLoader::GroupDesc) <= 4 &&
                  alignof(CTextureDeclarationsLoader::TextureTag) <= 4 && alignof(CTextureDeclarationsLoader::SurfaceDesc) <= 4,
              "catalogue records need at most 4-byte alignment");
// The string fields make the records non-standard-layout, so the field
// offsets are checked by the tests rather than here.

// The one catalogue of the game, created on first use and never destroyed.
class g_TextureDeclarationsLoader
{
public:
    static CTextureDeclarationsLoader& Instance();
};

} // namespace zu::core
