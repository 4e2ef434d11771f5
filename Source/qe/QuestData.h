#pragma once
// The quest data: the whole of properties/quest.xml as one flat,
// position-independent binary image, from which fresh levels are built by
// id without reading any XML. A shipped game maps the image in place from
// its dump, properties/quest.bindump; without a dump the image is compiled
// from the XML at start-up, and the dump mode writes it out.
//
// Image layout (little-endian; reals are IEEE single precision; every record
// starts on a multiple of 4 bytes):
// - the magic word 0xE9BCA601, then level records back to back to the end;
// - a level: Level, its two texts, its scene records;
// - a scene: Scene, its script, its object records, then its area records;
// - an object or area: ObjectBase, its hint and four script texts, then by
//   type an ImagePart, a ClipPart, or a GroupPart followed by the group's
//   member records; an area record (in a scene's areas) an AreaPart and its
//   points.
// A text of n bytes is stored with 1 to 4 zero bytes after it, filling the
// smallest multiple of 4 above n; its length field holds that padded length,
// and 0 means no text. Hints are the engine's narrow form (UTF8ToANSI);
// scripts are the UTF-8 of the XML, as Lua reads its source.
// The dump does not carry objects' user data and editor flags, nor scenes'
// group ids.
//
// A dump is checked record by record before it is used: sizes and counts
// that do not fit the file, a level size of 0, texts without their zero and
// identifiers that do not hold a true text are refused with a log line, and
// the image is compiled from the XML instead. Main thread only.
#include "zu/misc/String.h"

#include <loki/Singleton.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the quest image is read in place as little-endian");

namespace zu::core {
class CSettingsGroup;
}

namespace qe {

class CBaseSceneObject;
class CClipObject;
class CImageObject;
class CLevel;

class CQuestData
{
public:
    typedef zu::String<char, 88> Id;

    // 01 A6 BC E9 in the file.
    static constexpr uint32_t kMagic = 0xE9BCA601u;
    // Room of the compiler's scratch buffer: one chunk (a head with its
    // texts, one type part, or all points of one area) must fit.
    static constexpr size_t kScratchBytes = 131072;

    // The type codes of ObjectBase::type.
    enum RecordTypes : uint16_t
    {
        RecordOther = 0,
        RecordGroup = 1,
        RecordImage = 2,
        RecordClip = 3,
        RecordArea = 4,
    };

    struct Level
    {
        Id id;
        uint16_t scriptLength[2]; // "s1", "s2"
        int32_t sceneCount;
        int32_t totalSize; // this head, its texts and its scenes
    };

    struct Scene
    {
        Id id;
        int32_t flags;
        float size[2];
        float offset[2];
        int32_t scriptLength;
        int32_t totalSize; // this head, its script, its objects and areas
        uint16_t objectCount;
        uint16_t areaCount;
    };

    struct ObjectBase
    {
        Id id;
        int32_t objectFlags;
        uint16_t scriptLength[4]; // "s1" to "s4"
        uint16_t hintLength;
        uint16_t type; // RecordTypes
    };

    struct ImagePart
    {
        Id textureId;
        uint16_t colour[4]; // red, green, blue, alpha
        float offset[2];
        float size[2];
        float angle;
    };

    struct ClipPart
    {
        Id clipId;
        uint16_t colour[4];
        float offset[2];
        float size[2];
        float angle;
        uint8_t useAlpha;
        uint8_t zero[3];
    };

    struct GroupPart
    {
        int32_t size; // this part and the member records after it
        int32_t count;
    };

    struct AreaPart
    {
        float offset[2];
        float size[2];
        float angle;
        int32_t pointCount; // followed by pointCount pairs of reals
    };

    // The compiler's state while it builds an image: closed chunks in a
    // singly linked list, and the scratch buffer the next chunk is written
    // into. The first limit exceeded abandons the compile.
    struct LoadContext
    {
        struct Chunk
        {
            std::unique_ptr<char[]> bytes;
            uint32_t size = 0;
            std::unique_ptr<Chunk> next;
        };

        LoadContext();
        // Releases the chunks one by one (a long list must not recurse).
        ~LoadContext();
        LoadContext(const LoadContext&) = delete;
        LoadContext& operator=(const LoadContext&) = delete;

        // The next n bytes of the scratch buffer (zero), the cursor moved past
        // them; null, with a log line naming what did not fit, when they
        // would pass its end.
        char* Take(size_t n, const char* what);
        // Logs the limit exceeded once and abandons the compile.
        void Fail(const char* format, const char* what, unsigned long value);

        std::unique_ptr<Chunk> head;
        Chunk* tail = nullptr;
        uint32_t total = 0;
        std::unique_ptr<char[]> scratch;
        size_t cursor = 0;
        // Bytes of the scratch buffer written since it was last cleared.
        size_t used = 0;
        bool failed = false;
    };

    CQuestData() = default;
    ~CQuestData();
    CQuestData(const CQuestData&) = delete;
    CQuestData& operator=(const CQuestData&) = delete;

    // Releases any image, then maps properties/quest.bindump or, without
    // one, compiles properties/quest.xml. A dump of another version shows
    // the message box and leaves no image; a damaged one is logged and the
    // XML compiled instead.
    void Load();
    // Releases the image.
    void FreeData();
    // Writes a compiled image to properties/quest.bindump, replacing the
    // file whole or not at all. False for a mapped image (never written
    // back), without an image, and when the file could not be written (logged).
    bool WriteBinaryDump() const;
    // A new level built from the record whose id is the text exactly; null
    // without an image or such a record. The caller takes the level over.
    CLevel* CreateLevel(const char* id) const;

    const uint8_t* GetImage() const { return m_Image; }
    uint32_t GetImageLength() const { return m_Length; }
    bool IsBuilt() const { return m_Built; }

    // Null when the bytes are a quest image whose records can all be read in
    // place (the caller has checked the magic and the alignment); else what
    // is wrong. Identifiers with no hash stored pass.
    static const char* FindImageFault(const void* image, size_t size);

    // The compiler's steps; each appends to the context.
    static uint16_t LoadObjectBase(const zu::core::CSettingsGroup& element, LoadContext& context);
    static void LoadObject(const zu::core::CSettingsGroup& element, LoadContext& context);
    static void LoadArea(const zu::core::CSettingsGroup& element, LoadContext& context);
    // The image of a quest document (the tree's first child is the root
    // element); false, leaving image empty, when a limit was exceeded (logged).
    static bool Compile(const zu::core::CSettingsGroup& document, std::vector<uint8_t>& image);

private:
    // Maps the dump; false when there is none or it was damaged.
    bool AdoptDump(const void* mapping, unsigned long size);

    const uint8_t* m_Image = nullptr;
    uint32_t m_Length = 0;
    // The image was compiled from the XML (and is held in m_Compiled).
    bool m_Built = false;
    std::vector<uint8_t> m_Compiled;
    // A mapped dump that had to be copied (an unaligned pack entry,
    // identifiers without hashes); empty while the mapping is used in place.
    std::vector<std::max_align_t> m_Copy;
};

// The sizes leave no room for padding: the fields sit where the layout puts them.
static_assert(sizeof(CQuestData::Level) == 108, "level head");
static_assert(sizeof(CQuestData::Scene) == 128, "scene head");
static_assert(sizeof(CQuestData::ObjectBase) == 112, "object head");
static_assert(sizeof(CQuestData::ImagePart) == 124, "image part");
static_assert(sizeof(CQuestData::ClipPart) == 128, "clip part");
static_assert(sizeof(CQuestData::GroupPart) == 8, "group part");
static_assert(sizeof(CQuestData::AreaPart) == 24, "area part");

// Closes a chunk from the scratch buffer's bytes up to the cursor, appends
// it, clears the buffer and returns the chunk's own bytes, through which
// sizes are filled in later.
char* LoadContext_AddNodeFromTempBuff(CQuestData::LoadContext& context);
// One block of every chunk in order; the chunks are released.
void LoadContext_FlattenAndReleaseList(CQuestData::LoadContext& context, std::vector<uint8_t>& image);

// Builders from a checked image.
CLevel* LoadLevelFromData(const CQuestData::Level* level);
void LoadObjectBaseFromData(CBaseSceneObject* object, const CQuestData::ObjectBase* head);
// Each moves the record pointer past the record it read.
CImageObject* LoadImageFromData(const CQuestData::ObjectBase*& record);
CClipObject* LoadClipFromData(const CQuestData::ObjectBase*& record);

// The engine's quest data, created on first use and never destroyed.
typedef Loki::SingletonHolder<CQuestData, Loki::CreateUsingNew, Loki::NoDestroy> g_QuestData;

} // namespace qe
