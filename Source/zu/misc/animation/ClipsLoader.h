#pragma once
// Clip declarations: every animation clip of the game, by id, in one block
// that clips and their objects point into for the rest of the program. The
// block is the dump properties/clips.bindump mapped in place through the game
// pack (checked whole first; a damaged dump is logged and the XML used
// instead; a dump of another format version is shown in a message box and
// leaves no clips at all), or it is built at start-up from the XML read straight from disk:
// properties/clips.xml, or when that file is missing every clips/*.xml but
// clips/groups.xml. Dump mode writes a built block out as the dump, so both
// sources give the same bytes. Logs on channel "anim". Main thread only.
//
// Block layout (little-endian; the dump file is exactly the block):
//   offset      size    field
//   0           4       magic 0x01504C43: the bytes "CLP" and the format version 1
//   4           4       clip count N
//   8           100 N   tags {id, offset of the clip blob from the block start}, ids ascending
//   8 + 100 N   rest    clip blobs
// A clip blob: the Clip header, its object records one after the other (each
// starts with its own size), then a 32-bit 0. An object record: the
// ClipObjectBase, the payload of its kind, its key points, its sound points.
#include "zu/graphics/Color.h"
#include "zu/misc/DumpAdoption.h"
#include "zu/misc/Poly.h"
#include "zu/misc/Rect.h"
#include "zu/misc/String.h"
#include "zu/misc/Vector.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

// Records are read in place, so the host must share the file's byte order.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "clip declarations are read in place as little-endian");

namespace zu::misc::anim {

class CClipsLoader
{
public:
    typedef String<char, 88> Id;
    typedef String<char, 56> TextId;

    // The bytes "CLP" followed by the format version, as a little-endian word.
    static constexpr uint32_t kFormatVersion = 1;
    static constexpr uint32_t kMagic = 0x00504C43 | (kFormatVersion << 24);
    // A clip is built in a buffer of this size: a declaration that needs more,
    // terminator included, is refused.
    static constexpr uint32_t kParseBufferSize = 131072;
    // The counts of key points, sound points and path points are bytes.
    static constexpr unsigned kMaxPoints = 255;

    enum ObjectTypes : int32_t
    {
        ObjectTypePath = 1,
        ObjectTypeImage = 2,
        ObjectTypeParticle = 3,
        ObjectTypeClip = 4,
        ObjectTypeText = 5,
    };

    struct SingleStorageHead
    {
        struct Tag
        {
            Id id;           // hash stored
            uint32_t offset; // of the clip blob from the start of the block
        };

        uint32_t magic;
        uint32_t count;
        // count tags follow.

        const Tag* GetTags() const { return reinterpret_cast<const Tag*>(this + 1); }
    };

    struct ClipObjectBase;

    // Head of a clip blob.
    struct Clip
    {
        uint32_t size; // bytes of the blob, terminator included
        Id id;
        // The view rectangle: the part of the clip's space that is shown.
        float x;
        float y;
        float width;
        float height;
        // Object records follow.

        // Null when the clip has no object.
        const ClipObjectBase* GetFirstObject() const;
    };

    // Common head of every object record.
    struct ClipObjectBase
    {
        struct KeyPoint
        {
            int32_t time; // ms
            Vector<float> position;
            float pathCoefficient; // 0..1 along the path
            Poly<4> polygon;       // corners relative to the position
            float angle;           // radians
            graphics::Color color;
            int32_t flipFlags;
            int32_t customFlags;
            uint8_t interpolate; // 0/1: towards the next key point
            uint8_t reserved[3];
        };

        struct SoundPoint
        {
            int32_t time; // the key time it plays at, ms
            Id soundId;   // a sound type of the audio manager
        };

        uint32_t size; // the whole record: this head, payload, key points, sound points
        int32_t type;  // ObjectTypes
        Id id;
        Vector<float> position;
        Poly<4> polygon; // corners relative to the position
        float angle;     // radians
        graphics::Color color;
        int32_t flipFlags;
        int32_t userFlags;
        int32_t animationType;      // 0 once, 1 loop, 2 ping-pong
        int32_t animationDirection; // 0 forward, 1 backward
        Id pathId;                  // empty: no path
        uint8_t snapToPath;         // 0/1
        uint8_t additiveBlend;      // 0/1
        uint8_t visible;            // 0/1
        uint8_t keyPointCount;
        uint8_t soundPointCount;
        uint8_t reserved[3];
        // The kind's payload follows.

        const void* GetPayload() const { return this + 1; }
        // Bytes of the payload: fixed by the type, for a path by its point count.
        uint32_t GetPayloadSize() const;
        const KeyPoint* GetKeyPoints() const;
        const SoundPoint* GetSoundPoints() const;
        // The record after this one in its clip; null at the terminator.
        const ClipObjectBase* GetNext() const;
    };

    // A point of a Bezier path: the layout of the path's own points.
    struct PathPoint
    {
        Vector<float> p1; // control point before the anchor
        Vector<float> p2; // control point after the anchor
        Vector<float> a;  // anchor
    };

    // Payload of a path (type 1).
    struct PathObject
    {
        uint8_t closed; // 0/1
        uint8_t pointCount;
        uint8_t reserved[2];
        // pointCount PathPoints follow.

        const PathPoint* GetPoints() const { return reinterpret_cast<const PathPoint*>(this + 1); }
    };

    // Payload of an image (type 2).
    struct ImageObject
    {
        Id textureId;
    };

    // Payload of a particle system (type 3).
    struct ParticleObject
    {
        Id particleId;
        int32_t advanceTime;    // ms
        uint8_t fixEmitter;     // 0/1
        uint8_t scaleParticles; // 0/1
        uint8_t reserved[2];
    };

    // Payload of a nested clip (type 4).
    struct NestedClipObject
    {
        Id clipId;
    };

    // Payload of a text (type 5).
    struct TextObject
    {
        struct Insets
        {
            float left;
            float top;
            float right;
            float bottom;
        };

        Id fontId;
        uint32_t textFlags;
        Rect<float> bound;
        Id backImageId; // texture id
        graphics::Color backColor;
        Insets insets;
        TextId textId;
    };

    // Clips being built, by id; each value is a whole clip blob.
    typedef std::map<Id, std::vector<uint8_t>> ClipBlobs;

    CClipsLoader();
    // Frees a built block or releases a mapped dump.
    ~CClipsLoader();
    CClipsLoader(const CClipsLoader&) = delete;
    CClipsLoader& operator=(const CClipsLoader&) = delete;

    // Replaces the block: the dump when the game pack has one that checks out;
    // none after a dump of another version; else the XML declarations.
    // Always true.
    bool LoadClips();
    // Parses one XML file of the disk into clips (a later clip replaces an
    // earlier one of the same id); false when the file cannot be read.
    bool LoadClipsFromXML(const wchar_t* path, ClipBlobs& clips) const;
    // The clip blob of id; null when there is none or no block.
    const Clip* FindById(const Id& id) const;
    // Writes a block built from the XML to properties/clips.bindump of the
    // working directory. False for a mapped dump, and with a log line when
    // the file cannot be written.
    bool WriteBinaryDump() const;

    // The block (null without one), its size in bytes, and whether it was
    // built here rather than mapped from the dump.
    const void* GetStorage() const { return m_Storage; }
    uint32_t GetStorageSize() const { return m_StorageSize; }
    bool IsBuilt() const { return m_Built; }

    // Null when size bytes at data (4-byte aligned) form a block that can be
    // read in place without leaving it; otherwise what is wrong with it.
    // Strings whose hash is not stored ("not computed") pass.
    static const char* FindDumpFault(const void* data, size_t size);
    static bool IsValidDump(const void* data, size_t size) { return FindDumpFault(data, size) == nullptr; }

private:
    void Release();
    // Takes a mapped dump as the block when it checks out, else releases it.
    misc::DumpUse AdoptDump(const void* mapping, unsigned long size);
    void BuildStorage(const ClipBlobs& clips);
    // A block of its own for the loader, aligned for any record.
    uint8_t* AllocateOwned(size_t size);

    const uint8_t* m_Storage;
    uint32_t m_StorageSize;
    bool m_Built;
    // The block when it is not a mapping: built from XML or copied from a dump.
    std::vector<std::max_align_t> m_Owned;
};

// The dump is read in place: every record has exactly the file's layout. The
// ids derive from their header class, which makes the records formally not
// standard-layout; the compilers used lay them out in declaration order all
// the same, and these checks hold them to it.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(sizeof(CClipsLoader::Id) == 96 && sizeof(CClipsLoader::TextId) == 64, "ids are 96 and 64 bytes");
static_assert(sizeof(CClipsLoader::SingleStorageHead) == 8 && sizeof(CClipsLoader::SingleStorageHead::Tag) == 100,
              "the block header is 8 bytes and a tag 100");
static_assert(offsetof(CClipsLoader::SingleStorageHead::Tag, offset) == 96, "a tag's offset follows its id");
static_assert(sizeof(CClipsLoader::Clip) == 116 && offsetof(CClipsLoader::Clip, id) == 4 &&
                  offsetof(CClipsLoader::Clip, x) == 100 && offsetof(CClipsLoader::Clip, height) == 112,
              "a clip head is 116 bytes");
static_assert(sizeof(CClipsLoader::ClipObjectBase) == 276, "an object head is 276 bytes");
static_assert(offsetof(CClipsLoader::ClipObjectBase, type) == 4 && offsetof(CClipsLoader::ClipObjectBase, id) == 8 &&
                  offsetof(CClipsLoader::ClipObjectBase, position) == 104 &&
                  offsetof(CClipsLoader::ClipObjectBase, polygon) == 112 &&
                  offsetof(CClipsLoader::ClipObjectBase, angle) == 144 &&
                  offsetof(CClipsLoader::ClipObjectBase, color) == 148 &&
                  offsetof(CClipsLoader::ClipObjectBase, flipFlags) == 156 &&
                  offsetof(CClipsLoader::ClipObjectBase, userFlags) == 160 &&
                  offsetof(CClipsLoader::ClipObjectBase, animationType) == 164 &&
                  offsetof(CClipsLoader::ClipObjectBase, animationDirection) == 168 &&
                  offsetof(CClipsLoader::ClipObjectBase, pathId) == 172 &&
                  offsetof(CClipsLoader::ClipObjectBase, snapToPath) == 268 &&
                  offsetof(CClipsLoader::ClipObjectBase, keyPointCount) == 271 &&
                  offsetof(CClipsLoader::ClipObjectBase, soundPointCount) == 272,
              "object head fields sit where the file has them");
static_assert(sizeof(CClipsLoader::ClipObjectBase::KeyPoint) == 72 &&
                  offsetof(CClipsLoader::ClipObjectBase::KeyPoint, position) == 4 &&
                  offsetof(CClipsLoader::ClipObjectBase::KeyPoint, pathCoefficient) == 12 &&
                  offsetof(CClipsLoader::ClipObjectBase::KeyPoint, polygon) == 16 &&
                  offsetof(CClipsLoader::ClipObjectBase::KeyPoint, angle) == 48 &&
                  offsetof(CClipsLoader::ClipObjectBase::KeyPoint, color) == 52 &&
                  offsetof(CClipsLoader::ClipObjectBase::KeyPoint, flipFlags) == 60 &&
                  offsetof(CClipsLoader::ClipObjectBase::KeyPoint, customFlags) == 64 &&
                  offsetof(CClipsLoader::ClipObjectBase::KeyPoint, interpolate) == 68,
              "a key point is 72 bytes");
static_assert(sizeof(CClipsLoader::ClipObjectBase::SoundPoint) == 100, "a sound point is 100 bytes");
static_assert(sizeof(CClipsLoader::PathObject) == 4 && sizeof(CClipsLoader::PathPoint) == 24,
              "a path payload is 4 bytes and 24 per point");
static_assert(sizeof(CClipsLoader::ImageObject) == 96 && sizeof(CClipsLoader::NestedClipObject) == 96,
              "image and nested clip payloads are one id");
static_assert(sizeof(CClipsLoader::ParticleObject) == 104 && offsetof(CClipsLoader::ParticleObject, advanceTime) == 96,
              "a particle payload is 104 bytes");
static_assert(sizeof(CClipsLoader::TextObject) == 300 && offsetof(CClipsLoader::TextObject, textFlags) == 96 &&
                  offsetof(CClipsLoader::TextObject, bound) == 100 &&
                  offsetof(CClipsLoader::TextObject, backImageId) == 116 &&
                  offsetof(CClipsLoader::TextObject, backColor) == 212 &&
                  offsetof(CClipsLoader::TextObject, insets) == 220 &&
                  offsetof(CClipsLoader::TextObject, textId) == 236,
              "a text payload is 300 bytes");
// Every record size is a multiple of 4 and blobs start on 4 bytes, so records
// in a block aligned for any type are aligned for their fields.
static_assert(alignof(CClipsLoader::ClipObjectBase) <= 4 && alignof(CClipsLoader::TextObject) <= 4 &&
                  alignof(CClipsLoader::ParticleObject) <= 4 && alignof(CClipsLoader::Clip) <= 4,
              "records need at most 4-byte alignment");
#pragma GCC diagnostic pop

// The one loader of the game, made empty on first use and never destroyed.
class g_ClipsLoader
{
public:
    static CClipsLoader* Instance();
};

} // namespace zu::misc::anim
