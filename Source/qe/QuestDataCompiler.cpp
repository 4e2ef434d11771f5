// Compiling properties/quest.xml into the quest image. Each record is
// written into one scratch buffer and closed into a chunk; sizes of
// enclosing records are filled into their closed chunks afterwards, and the
// chunks are copied once into the image, which is then the dump byte for
// byte. Every write is checked against the room left and every length or
// count against its field: the first limit exceeded abandons the compile.
//
// The counts of a record cover only the elements of the expected names
// ("scene" in a level, "object" and "group" in "objects", "object" in a
// group, "area" in "areas", "point" in an area), and only those elements
// are written, so a record always holds what its counts say.
#include "qe/Identifier.h"
#include "qe/QuestData.h"
#include "qe/XmlAttributes.h"
#include "zu/core/SettingsGroup.h"
#include "zu/diag/Log.h"
#include "zu/misc/unicode.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

namespace qe {

namespace {

typedef zu::core::CSettingsGroup Element;
typedef zu::core::CSettingsGroup::IdString Name;
typedef CQuestData::LoadContext Context;

// What the 16-bit length and count fields hold.
constexpr unsigned long kMaxField16 = 0xFFFF;

bool IsNamed(const Element& element, const char* name)
{
    return element.GetId() == Name(name);
}

// Calls visit for every child with the name, in order.
template <typename Visit>
void ForEachChildNamed(const Element* parent, const char* name, const Visit& visit)
{
    // A null parent counts as one without children, so CompileScene can pass the areas of a scene
    // that has none.
    if (!parent)
        return;
    const Name wanted(name);
    for (const Element* child = parent->GetFirstChildRef(); child; child = child->GetNextSiblingRef())
        if (child->GetId() == wanted)
            visit(*child);
}

// Writes the text into a cleared identifier image, with its hash: the
// characters after the terminator stay zero.
void AssignId(CQuestData::Id& id, const std::string& text)
{
    id = MakeId(text).c_str();
    // The hash goes into the image so that a mapped dump can be used in place; identifiers without
    // one make the loader copy the mapping.
    id.Hash(1);
}

// Writes the text with its zero padding at the cursor; its stored length,
// or false when it would pass maxLength or the scratch buffer.
bool WriteText(Context& context, const std::string& text, unsigned long maxLength, const char* what,
               uint32_t& stored)
{
    stored = 0;
    // An empty text takes no room at all, not even a terminator, and its length stays 0. The
    // result is still false once the compile has been abandoned.
    if (text.empty())
        return !context.failed;
    // Adding 4 before rounding down leaves at least one zero byte: 3 bytes become 4, 4 become 8
    // and 5 become 8.
    const unsigned long padded = (static_cast<unsigned long>(text.size()) + 4) & ~3ul;
    // The padded length is what gets stored, so that is what must fit. In a 16-bit field 65531
    // bytes still pass, padded to 65532, but 65532 would need 65536.
    if (padded > maxLength) {
        context.Fail("%s of %lu bytes is longer than its length field holds", what, text.size());
        return false;
    }
    char* const at = context.Take(padded, what);
    if (!at)
        return false;
    // Only the text is copied. Its padding is already there, because the scratch buffer is zero
    // wherever nothing has been written since the last chunk was closed.
    std::memcpy(at, text.data(), text.size());
    stored = uint32_t(padded);
    return true;
}

bool WriteText16(Context& context, const std::string& text, const char* what, uint16_t& field)
{
    uint32_t stored = 0;
    const bool written = WriteText(context, text, kMaxField16, what, stored);
    // Loses nothing: WriteText has refused lengths above 65535, and on failure stored is 0.
    field = uint16_t(stored);
    return written;
}

// A count that must fit a 16-bit field.
bool Count16(Context& context, unsigned long count, const char* what, uint16_t& field)
{
    if (count > kMaxField16) {
        context.Fail("%s: %lu are more than the record holds", what, count);
        return false;
    }
    field = uint16_t(count);
    return true;
}

// Fills the size field of a head already closed into its chunk: the bytes
// written since `noted`.
template <typename Head>
void StoreSize(char* chunk, int32_t Head::*field, uint32_t noted, const Context& context)
{
    // The chunk is null when closing the head failed. The compile is then abandoned, so no size is
    // needed.
    if (!chunk)
        return;
    Head head;
    std::memcpy(&head, chunk, sizeof(head));
    // What gets counted depends on when the caller took noted: before its head was closed the head
    // is included, after it is not. The total never passes INT32_MAX, so the cast keeps the value.
    head.*field = int32_t(context.total - noted);
    std::memcpy(chunk, &head, sizeof(head));
}

void ReadPair(const Element& element, const char* name, float (&out)[2])
{
    // Starting from (0, 0) keeps undefined values out of the image.
    zu::misc::Vector<float> pair(0, 0);
    ReadVectorAttribute(element, name, pair);
    out[0] = pair.x;
    out[1] = pair.y;
}

template <typename Part>
void FillPlacement(const Element& element, Part& part)
{
    const zu::graphics::Color colour = ReadColorAttribute(element);
    // The order red, green, blue, alpha is the one PartColour reads back.
    part.colour[0] = uint16_t(colour.r);
    part.colour[1] = uint16_t(colour.g);
    part.colour[2] = uint16_t(colour.b);
    part.colour[3] = uint16_t(colour.a);
    ReadPair(element, "offset", part.offset);
    ReadPair(element, "size", part.size);
    ReadNumberAttribute(element, "angle", part.angle);
}

template <typename Part>
void WritePart(Context& context, const Part& part, const char* what)
{
    // A part that does not fit is dropped here without a result: Take has logged it and set the
    // failed flag, which the callers' later steps test. The caller still has to close the chunk.
    if (char* const at = context.Take(sizeof(Part), what))
        std::memcpy(at, &part, sizeof(Part));
}

uint16_t RecordType(const Element& element)
{
    if (IsNamed(element, "group"))
        return CQuestData::RecordGroup;
    if (IsNamed(element, "area"))
        return CQuestData::RecordArea;
    if (!IsNamed(element, "object"))
        return CQuestData::RecordOther;
    const std::string& type = element.GetValue("type");
    if (type == "clip")
        return CQuestData::RecordClip;
    if (type == "image")
        return CQuestData::RecordImage;
    // An object of an unknown type still gets a head, so the scene's or group's count stays true;
    // the builder passes over such a record.
    return CQuestData::RecordOther;
}

void CompileScene(const Element& element, Context& context)
{
    // Taken before the head is closed, so that totalSize includes the head.
    const uint32_t noted = context.total;
    // The room for the head is reserved first and filled last: the script has to follow it in the
    // buffer, but its length is known only once it is written.
    char* const at = context.Take(sizeof(CQuestData::Scene), "a scene head");
    if (!at)
        return;
    CQuestData::Scene head{};
    AssignId(head.id, element.GetValue("id"));
    ReadNumberAttribute(element, "flags", head.flags);
    ReadPair(element, "size", head.size);
    ReadPair(element, "offset", head.offset);
    const Element* const objects = element.GetChildRef("objects");
    const Element* const areas = element.GetChildRef("areas", true);
    // Groups and single objects share one count, as their records share one list.
    const unsigned long objectCount = objects ? objects->EnumChildren("object") + objects->EnumChildren("group") : 0;
    const unsigned long areaCount = areas ? areas->EnumChildren("area") : 0;
    uint32_t scriptLength = 0;
    if (!Count16(context, objectCount, "Objects of a scene", head.objectCount) ||
        !Count16(context, areaCount, "Areas of a scene", head.areaCount) ||
        !WriteText(context, element.GetValue("script"), INT32_MAX, "A scene script",
                   scriptLength))
        return;
    head.scriptLength = int32_t(scriptLength);
    // Has to precede the closing of the chunk, which copies the buffer, clears it and makes this
    // address free for the next record.
    std::memcpy(at, &head, sizeof(head));
    char* const chunk = LoadContext_AddNodeFromTempBuff(context);
    // A single pass over both names keeps the document's order: an object, a group and another
    // object are written in that sequence, which decides the order in the built scene.
    if (objects)
        for (const Element* child = objects->GetFirstChildRef(); child && !context.failed;
             child = child->GetNextSiblingRef())
            if (IsNamed(*child, "object") || IsNamed(*child, "group"))
                CQuestData::LoadObject(*child, context);
    // Areas come after all objects, as the image layout has them. The visitor cannot end the loop,
    // so after a failure it skips the remaining areas.
    ForEachChildNamed(areas, "area", [&context](const Element& area) {
        if (!context.failed)
            CQuestData::LoadArea(area, context);
    });
    // A scene without a script that holds one image without texts gets 128 + 112 + 124 = 364.
    StoreSize(chunk, &CQuestData::Scene::totalSize, noted, context);
}

void CompileLevel(const Element& element, Context& context)
{
    const uint32_t noted = context.total;
    char* const at = context.Take(sizeof(CQuestData::Level), "a level head");
    if (!at)
        return;
    CQuestData::Level head{};
    AssignId(head.id, element.GetValue("id"));
    if (!WriteText16(context, element.GetValue("s1"), "A level script", head.scriptLength[0]) ||
        !WriteText16(context, element.GetValue("s2"), "A level script", head.scriptLength[1]))
        return;
    // Counts by the same name as the loop below writes, so the count agrees with the records that
    // follow.
    head.sceneCount = int32_t(element.EnumChildren("scene"));
    std::memcpy(at, &head, sizeof(head));
    char* const chunk = LoadContext_AddNodeFromTempBuff(context);
    ForEachChildNamed(&element, "scene", [&context](const Element& scene) {
        if (!context.failed)
            CompileScene(scene, context);
    });
    // The scenes have closed their own chunks by now, so the total has grown by all of them. A
    // level with neither texts nor scenes gets 108, the head alone.
    StoreSize(chunk, &CQuestData::Level::totalSize, noted, context);
}

} // namespace

// The empty parentheses zero the buffer, which the padding of the texts relies on from the first
// record on.
CQuestData::LoadContext::LoadContext() : scratch(new char[kScratchBytes]())
{
}

CQuestData::LoadContext::~LoadContext()
{
    while (head)
        head = std::move(head->next);
}

char* CQuestData::LoadContext::Take(size_t n, const char* what)
{
    if (failed)
        return nullptr;
    // The cursor never passes the buffer's end, so the subtraction cannot wrap, whereas cursor + n
    // could for a huge n. With the cursor at 131000, 72 bytes are left and a request for 100 is
    // refused.
    if (n > kScratchBytes - cursor) {
        Fail("%s does not fit the compiler's buffer of %lu bytes", what, static_cast<unsigned long>(kScratchBytes));
        return nullptr;
    }
    char* const at = scratch.get() + cursor;
    cursor += n;
    used = std::max(used, cursor);
    return at;
}

// The format must take what as %s and then value as %lu. Only the first call logs, so the message
// names the limit that stopped the compile and not what followed from it.
void CQuestData::LoadContext::Fail(const char* format, const char* what, unsigned long value)
{
    if (failed)
        return;
    failed = true;
    char text[256];
    std::snprintf(text, sizeof(text), format, what, value);
    zu::diag::g_Log::Instance().LogA("quest", zu::diag::LogError, "properties/quest.xml is not compiled: %s", text);
}

char* LoadContext_AddNodeFromTempBuff(CQuestData::LoadContext& context)
{
    if (context.failed)
        return nullptr;
    // Record sizes are signed 32-bit fields.
    if (context.cursor > size_t(INT32_MAX) - context.total) {
        context.Fail("%s passes %lu bytes", "The quest image", static_cast<unsigned long>(INT32_MAX));
        return nullptr;
    }
    std::unique_ptr<CQuestData::LoadContext::Chunk> chunk(new CQuestData::LoadContext::Chunk());
    // With the cursor at 0 this makes an empty chunk, which adds nothing to the image; LoadObject
    // closes one for an object of another type.
    chunk->size = uint32_t(context.cursor);
    chunk->bytes.reset(new char[context.cursor]);
    std::memcpy(chunk->bytes.get(), context.scratch.get(), context.cursor);
    // The block stays at this address when the chunk is linked into the list, so StoreSize may
    // write through the pointer until the list is flattened.
    char* const bytes = chunk->bytes.get();
    CQuestData::LoadContext::Chunk* const added = chunk.get();
    if (context.tail)
        context.tail->next = std::move(chunk);
    else
        context.head = std::move(chunk);
    context.tail = added;
    context.total += uint32_t(context.cursor);
    // Only what was written needs clearing: the rest is zero still.
    std::memset(context.scratch.get(), 0, context.used);
    context.cursor = 0;
    context.used = 0;
    return bytes;
}

void LoadContext_FlattenAndReleaseList(CQuestData::LoadContext& context, std::vector<uint8_t>& image)
{
    // Sized once from the total, which is the sum of all chunk sizes, so the copies below fill it
    // exactly.
    image.assign(context.total, 0);
    size_t at = 0;
    while (context.head) {
        if (context.head->size > 0)
            std::memcpy(image.data() + at, context.head->bytes.get(), context.head->size);
        at += context.head->size;
        context.head = std::move(context.head->next);
    }
    // The chunk it pointed to has been released with the list.
    context.tail = nullptr;
    context.total = 0;
}

uint16_t CQuestData::LoadObjectBase(const zu::core::CSettingsGroup& element, LoadContext& context)
{
    char* const at = context.Take(sizeof(ObjectBase), "An object head");
    // On failure the result is RecordOther, so LoadObject writes no type part after a head that
    // was not completed.
    if (!at)
        return RecordOther;
    ObjectBase head{};
    head.type = RecordType(element);
    AssignId(head.id, element.GetValue("id"));
    ReadNumberAttribute(element, "object_flags", head.objectFlags);
    static const char* const kScripts[4] = {"s1", "s2", "s3", "s4"};
    // The hint is written before the scripts because LoadObjectBaseFromData reads them in that
    // order; its length is that of the converted text, not of the UTF-8.
    if (!WriteText16(context, zu::misc::UTF8ToANSI(element.GetValue("hint")), "A hint", head.hintLength))
        return RecordOther;
    for (int slot = 0; slot < 4; ++slot)
        if (!WriteText16(context, element.GetValue(kScripts[slot]), "An object script", head.scriptLength[slot]))
            return RecordOther;
    std::memcpy(at, &head, sizeof(head));
    LoadContext_AddNodeFromTempBuff(context);
    return head.type;
}

// Recursion goes one step deep at most: members are elements named "object", and RecordType gives
// RecordGroup only to an element named "group".
void CQuestData::LoadObject(const zu::core::CSettingsGroup& element, LoadContext& context)
{
    const uint16_t type = LoadObjectBase(element, context);
    // Taken after the object head is closed, so a group's size starts at its GroupPart. Two image
    // members without texts give 8 + 2 * (112 + 124) = 480.
    const uint32_t noted = context.total;
    if (type == RecordImage) {
        ImagePart part{};
        AssignId(part.textureId, element.GetValue("image_id"));
        FillPlacement(element, part);
        WritePart(context, part, "An image part");
    } else if (type == RecordClip) {
        ClipPart part{};
        AssignId(part.clipId, element.GetValue("clip_id"));
        FillPlacement(element, part);
        part.useAlpha = element.GetValue("use_alpha") == "true" ? 1 : 0;
        WritePart(context, part, "A clip part");
    } else if (type == RecordGroup) {
        GroupPart part{};
        // A group nested in a group is neither counted here nor written below.
        part.count = int32_t(element.EnumChildren("object"));
        WritePart(context, part, "A group part");
    }
    // The part must be closed before any member is written, since members use the same scratch
    // buffer.
    char* const chunk = LoadContext_AddNodeFromTempBuff(context);
    if (type != RecordGroup)
        return;
    ForEachChildNamed(&element, "object", [&context](const Element& member) {
        if (!context.failed)
            LoadObject(member, context);
    });
    StoreSize(chunk, &GroupPart::size, noted, context);
}

void CQuestData::LoadArea(const zu::core::CSettingsGroup& element, LoadContext& context)
{
    // The type is not needed, as CompileScene passes only elements named "area". A failure shows
    // in the context, and the steps below then write nothing.
    LoadObjectBase(element, context);
    AreaPart part{};
    ReadPair(element, "offset", part.offset);
    ReadPair(element, "size", part.size);
    ReadNumberAttribute(element, "angle", part.angle);
    part.pointCount = int32_t(element.EnumChildren("point"));
    WritePart(context, part, "An area part");
    LoadContext_AddNodeFromTempBuff(context);
    // All points of one area form one chunk.
    char* at = context.Take(size_t(part.pointCount) * 2 * sizeof(float), "The point list of an area");
    // Null means failure, not an empty list: an area without points gets a valid address and
    // closes an empty chunk. The buffer was emptied just before, so up to 131072 / 8 = 16384
    // points fit.
    if (!at)
        return;
    // The visitor moves the shared pointer on by 8 bytes a point. It meets the same elements that
    // pointCount counted, so it ends exactly at the end of the room taken.
    ForEachChildNamed(&element, "point", [&at](const Element& point) {
        float offset[2] = {0, 0};
        ReadPair(point, "offset", offset);
        std::memcpy(at, offset, sizeof(offset));
        at += sizeof(offset);
    });
    LoadContext_AddNodeFromTempBuff(context);
}

bool CQuestData::Compile(const zu::core::CSettingsGroup& document, std::vector<uint8_t>& image)
{
    image.clear();
    LoadContext context;
    // Closed as a chunk of its own, the magic word puts the first level at byte 4.
    if (char* const at = context.Take(sizeof(kMagic), "The magic"))
        std::memcpy(at, &kMagic, sizeof(kMagic));
    LoadContext_AddNodeFromTempBuff(context);
    // Each element under the root is compiled as a level, whatever its name. Without a root the
    // image is the magic word alone, and the result is still true.
    if (const Element* const root = document.GetFirstChildRef())
        for (const Element* level = root->GetFirstChildRef(); level && !context.failed;
             level = level->GetNextSiblingRef())
            CompileLevel(*level, context);
    // The image was cleared at the start and is filled only by the flattening, so it is still
    // empty here; the context's destructor releases the chunks.
    if (context.failed)
        return false;
    LoadContext_FlattenAndReleaseList(context, image);
    return true;
}

} // namespace qe
