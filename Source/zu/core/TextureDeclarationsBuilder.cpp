/*
 * Turns an XML document of surface, group and image declarations into one block of records. Parser
 * callbacks drive a Builder: surfaces and groups are written into a zeroed working block as their
 * elements start, while an image is gathered in a scratch record, made into a descriptor at its
 * end and held in a map by id. After parsing, tags and descriptors are appended, the head is
 * filled in and the used bytes are copied out. The layout depends on that order: surfaces, groups,
 * then textures. Records refer to each other by byte offsets from the block's start.
 */
#include "zu/core/TextureDeclarationsBuilder.h"

#include "zu/core/TextureDeclarationsLoader.h"
#include "zu/core/TexturePicture.h"
#include "zu/diag/Log.h"
#include "zu/graphics/PVRImageContainer.h"
#include "zu/graphics/Surface.h"
#include "zu/misc/ParseNumber.h"
#include "zu/misc/UberXml.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <strings.h>
#include <vector>

namespace zu::core {

namespace {

constexpr const char* kChannel = "texman";

typedef CTextureDeclarationsLoader Loader;
typedef Loader::SingleStorageHead Head;
typedef Loader::SurfaceDesc SurfaceDesc;
typedef Loader::GroupDesc GroupDesc;
typedef Loader::TextureTag TextureTag;
typedef Loader::TextureDesc TextureDesc;
typedef TextureDeclarationLimits Limits;
using zu::graphics::UVRect;

constexpr int kMaxFrames = TextureDesc::kMaxFrames;
constexpr uint32_t kHeadSize = sizeof(Head);
// Terminators of the delay and sequence tables.
constexpr int16_t kNoDelay = -1;
constexpr uint8_t kNoFrame = 255;

// anim_type keywords in the order they are tried; the value 1 + index.
constexpr const char* kAnimationKeywords[] = {"once", "loop", "pingpong", "backward loop", "backward pingpong"};

template <typename... Args>
void Log(zu::diag::LogLevel level, const char* format, Args... args)
{
    zu::diag::g_Log::Instance().LogA(kChannel, level, format, args...);
}

// One part rectangle in surface pixels; attributes not given stay 0. A first part with a zero
// width or height makes FinishImage treat the image as a grid.
struct Part
{
    int16_t x;
    int16_t y;
    int16_t w;
    int16_t h;
};

// The image element being read.
struct ImageScratch
{
    zu::String<char, 88> id;
    std::string path;
    uint32_t animationType = 0;
    uint32_t flags = 0;
    // Byte offsets into the block, here and in surfaceOffset; 0 stands for none, which no record
    // can have because the head lies there.
    uint32_t groupOffset = 0;
    uint32_t surfaceOffset = 0;
    uint8_t columns = 0;
    uint8_t rows = 0;
    int16_t delays[kMaxFrames] = {};
    int delayCount = 0;
    uint8_t frameMap[kMaxFrames] = {};
    int frameMapCount = 0;
    int partCount = 0;
    // Past a limit: logged once and left out at its end.
    bool refused = false;
};

// State of one parse, handed to the callbacks as their user pointer. Finished images wait in the
// map instead of the block, so the surfaces stay one contiguous array, with the groups directly
// behind them.
struct Builder
{
    const char* path = "";
    unsigned char* block = nullptr;
    // End of the written bytes and the offset of the next record. It starts behind the head, which
    // WriteTextures fills in last.
    uint32_t size = kHeadSize;
    uint32_t surfaceCount = 0;
    uint32_t groupCount = 0;
    bool groupSeen = false;
    bool surfaceOpen = false;
    // Set by a bad attribute; the record stays until EndSurface takes it back, since further
    // attributes may still follow.
    bool surfaceRefused = false;
    uint32_t groupStack[Limits::kMaxGroupDepth] = {};
    int groupDepth = 0;
    bool imageOpen = false;
    ImageScratch image;
    Part parts[Limits::kMaxParts] = {};
    int openPart = -1;
    // Finished descriptors by id, in 4-byte words so the records stay aligned.
    std::map<std::string, std::vector<uint32_t>> textures;

    SurfaceDesc* Surfaces() { return reinterpret_cast<SurfaceDesc*>(block + kHeadSize); }
    SurfaceDesc* SurfaceAt(uint32_t offset) { return reinterpret_cast<SurfaceDesc*>(block + offset); }
    GroupDesc* GroupAt(uint32_t offset) { return reinterpret_cast<GroupDesc*>(block + offset); }
    uint32_t OpenGroup() const { return groupDepth > 0 ? groupStack[groupDepth - 1] : 0; }

    // Whether `bytes` more fit the block; logs what is left out when not.
    bool HasRoom(uint32_t bytes, const char* what)
    {
        // Added in 64 bits, so a sum past 32 bits cannot wrap round and pass the test.
        if (uint64_t(size) + bytes <= Loader::kMaxBlockSize)
            return true;
        Log(zu::diag::LogError, "Texture declarations of %s pass %u bytes: %s left out", path,
            unsigned(Loader::kMaxBlockSize), what);
        return false;
    }
};

// Numbers are read as atoi reads them, which the declarations in content are
// written for: leading blanks skipped, the leading number taken, 0 when there
// is none. Ignored text is worth a warning; the value stays atoi's.
int ReadNumber(const Builder& builder, const char* name, std::string_view text)
{
    int value = 0;
    if (!zu::misc::ParseNumber(text, value))
        Log(zu::diag::LogWarning, "Malformed number \"%.*s\" of \"%s\" in %s, read as far as it is a number",
            int(text.size()), text.data(), name, builder.path);
    return value;
}

// The numbers of a list separated by runs of commas and blanks, at most
// kMaxFrames of them; false when there are more.
template <typename T>
bool ReadList(const Builder& builder, const char* name, const char* text, T (&out)[kMaxFrames], int& count)
{
    count = 0;
    const char* cursor = text;
    while (true) {
        cursor += std::strspn(cursor, ", ");
        if (*cursor == '\0')
            return true;
        const size_t length = std::strcspn(cursor, ", ");
        if (count == kMaxFrames)
            return false;
        // The cast narrows to the table's type: -1 in a frame_map becomes 255, which is kNoFrame
        // and ends the map, while in frame_delay it stays -1 and ends the delays.
        out[count++] = T(ReadNumber(builder, name, std::string_view(cursor, length)));
        cursor += length;
    }
}

// The first keyword that begins with the value (any case), 0 when none does.
uint32_t AnimationType(const char* value)
{
    // The value may be shortened: "ping" gives 3, and "backward" gives 4 because the backward loop
    // is tried before the backward pingpong. "loops" is longer than its keyword and gives 0.
    const size_t length = std::strlen(value);
    for (size_t i = 0; i < sizeof(kAnimationKeywords) / sizeof(kAnimationKeywords[0]); ++i)
        if (length <= std::strlen(kAnimationKeywords[i]) && strncasecmp(kAnimationKeywords[i], value, length) == 0)
            return uint32_t(i + 1);
    return 0;
}

void RefuseImage(Builder& builder, const char* why)
{
    if (!builder.image.refused)
        Log(zu::diag::LogError, "Texture \"%s\" in %s refused: %s", builder.image.id.c_str(), builder.path, why);
    builder.image.refused = true;
}

void StartSurface(Builder& builder)
{
    if (builder.groupSeen) {
        // Its record would land on the groups already written after the surfaces.
        Log(zu::diag::LogError, "Surface declared after the first group of %s ignored", builder.path);
        return;
    }
    if (!builder.HasRoom(sizeof(SurfaceDesc), "a surface"))
        return;
    // Only the path is constructed here; the other fields rely on the block being zeroed, so an
    // undeclared width or height reads as 0.
    SurfaceDesc* const record = builder.SurfaceAt(builder.size);
    new (&record->path) zu::String<char, 120>();
    ++builder.surfaceCount;
    builder.size += sizeof(SurfaceDesc);
    builder.surfaceOpen = true;
    builder.surfaceRefused = false;
}

void EndSurface(Builder& builder)
{
    if (!builder.surfaceOpen)
        return;
    builder.surfaceOpen = false;
    if (!builder.surfaceRefused)
        return;
    // The refused record is the last one: take it back.
    --builder.surfaceCount;
    builder.size -= sizeof(SurfaceDesc);
    // The next record reuses these bytes, and StartSurface does not clear them: a leftover width,
    // height or format would show through.
    std::memset(builder.block + builder.size, 0, sizeof(SurfaceDesc));
}

void SurfaceAttribute(Builder& builder, const UberXMLStringTag& name, const char* value)
{
    // The open surface is the last record of the array. This holds because nothing else is written
    // to the block before the first group.
    SurfaceDesc& record = builder.Surfaces()[builder.surfaceCount - 1];
    if (UberXMLIsText(name, "path")) {
        if (std::strlen(value) > zu::String<char, 120>::kMaxLength) {
            Log(zu::diag::LogError, "Surface path longer than %lu characters in %s refused: \"%s\"",
                zu::String<char, 120>::kMaxLength, builder.path, value);
            builder.surfaceRefused = true;
            return;
        }
        record.path = value;
        record.path.Hash(1);
        record.format = zu::graphics::SurfaceFormatBGRA8888;
        int format = 0;
        if (record.path.find(".pvr") >= 0 && zu::graphics::PVRImageContainer_GetImageInfo(value, nullptr, nullptr, &format))
            record.format = uint16_t(format);
    } else if (UberXMLIsText(name, "width")) {
        record.width = uint16_t(ReadNumber(builder, "width", value));
    } else if (UberXMLIsText(name, "height")) {
        record.height = uint16_t(ReadNumber(builder, "height", value));
    }
}

int CompareSurfacePaths(const void* left, const void* right)
{
    return static_cast<const SurfaceDesc*>(left)->path.RawCompare(1, &static_cast<const SurfaceDesc*>(right)->path);
}

void StartGroup(Builder& builder, UberXMLNodeTag& node)
{
    // Marks whether this element pushed a group, for its end.
    node.user[0] = 0;
    builder.groupSeen = true;
    // A group that is too deep or does not fit is skipped without a push; its images then fall to
    // the enclosing group, or to none.
    if (builder.groupDepth == Limits::kMaxGroupDepth || !builder.HasRoom(sizeof(GroupDesc), "a group"))
        return;
    const uint32_t offset = builder.size;
    GroupDesc* const record = builder.GroupAt(offset);
    new (&record->id) zu::String<char, 88>();
    // A nested group starts without flags; it does not take over those of its parent.
    record->flags = 0;
    record->parentOffset = builder.OpenGroup();
    ++builder.groupCount;
    builder.size += sizeof(GroupDesc);
    builder.groupStack[builder.groupDepth++] = offset;
    node.user[0] = 1;
}

void GroupAttribute(Builder& builder, const UberXMLStringTag& name, const char* value)
{
    GroupDesc& record = *builder.GroupAt(builder.OpenGroup());
    if (UberXMLIsText(name, "id")) {
        if (std::strlen(value) > zu::String<char, 88>::kMaxLength) {
            Log(zu::diag::LogError, "Group id longer than %lu characters in %s left empty: \"%s\"",
                zu::String<char, 88>::kMaxLength, builder.path, value);
            return;
        }
        record.id = value;
        record.id.Hash(1);
    } else if (UberXMLIsText(name, "flags")) {
        record.flags = std::strstr(value, "load_on_demand") != nullptr ? TextureDesc::FlagLoadOnDemand : 0;
    }
}

void StartImage(Builder& builder)
{
    // A fresh scratch clears the refusal, the counts and the tables of the previous image. The
    // parts table is left as it is, since partCount is back at 0.
    builder.image = ImageScratch();
    builder.image.groupOffset = builder.OpenGroup();
    builder.image.flags = builder.image.groupOffset != 0 ? builder.GroupAt(builder.image.groupOffset)->flags : 0;
    builder.imageOpen = true;
    builder.openPart = -1;
}

// The surface record whose path equals the text, 0 when none does.
uint32_t FindSurface(Builder& builder, const char* path)
{
    if (std::strlen(path) > zu::String<char, 120>::kMaxLength)
        return 0;
    const zu::String<char, 120> wanted(path);
    SurfaceDesc* const surfaces = builder.Surfaces();
    // The array index becomes a byte offset past the head: index 2 gives kHeadSize + 2 *
    // sizeof(SurfaceDesc). It names a position, so the record must not move afterwards.
    for (uint32_t i = 0; i < builder.surfaceCount; ++i)
        if (surfaces[i].path == wanted)
            return kHeadSize + i * uint32_t(sizeof(SurfaceDesc));
    return 0;
}

void ImageAttribute(Builder& builder, const UberXMLStringTag& name, const char* value)
{
    ImageScratch& image = builder.image;
    if (UberXMLIsText(name, "id")) {
        if (std::strlen(value) > zu::String<char, 88>::kMaxLength) {
            // Stored before the refusal so that its log line can name the image.
            image.id = value;
            RefuseImage(builder, "id longer than 87 characters");
            return;
        }
        image.id = value;
        image.id.Hash(1);
    } else if (UberXMLIsText(name, "anim_type")) {
        if (const uint32_t type = AnimationType(value))
            image.animationType = type;
    } else if (UberXMLIsText(name, "cols")) {
        image.columns = uint8_t(ReadNumber(builder, "cols", value));
    } else if (UberXMLIsText(name, "rows")) {
        image.rows = uint8_t(ReadNumber(builder, "rows", value));
    } else if (UberXMLIsText(name, "frame_map")) {
        if (!ReadList(builder, "frame_map", value, image.frameMap, image.frameMapCount))
            RefuseImage(builder, "frame_map longer than 32 entries");
    } else if (UberXMLIsText(name, "frame_delay")) {
        if (!ReadList(builder, "frame_delay", value, image.delays, image.delayCount))
            RefuseImage(builder, "frame_delay longer than 32 entries");
    } else if (UberXMLIsText(name, "path")) {
        image.path = value;
        // Looked up at once, so the surfaces must already be declared and sorted when an image
        // names them.
        image.surfaceOffset = FindSurface(builder, value);
    }
}

void StartPart(Builder& builder)
{
    builder.openPart = -1;
    if (builder.image.partCount == Limits::kMaxParts) {
        RefuseImage(builder, "more than 512 parts");
        return;
    }
    builder.openPart = builder.image.partCount++;
    // The table is shared by all images, so old coordinates must be cleared before the new
    // attributes arrive.
    builder.parts[builder.openPart] = Part{0, 0, 0, 0};
}

void PartAttribute(Builder& builder, const UberXMLStringTag& name, const char* value)
{
    Part& part = builder.parts[builder.openPart];
    if (UberXMLIsText(name, "rect_x"))
        part.x = int16_t(ReadNumber(builder, "rect_x", value));
    else if (UberXMLIsText(name, "rect_y"))
        part.y = int16_t(ReadNumber(builder, "rect_y", value));
    else if (UberXMLIsText(name, "rect_w"))
        part.w = int16_t(ReadNumber(builder, "rect_w", value));
    else if (UberXMLIsText(name, "rect_h"))
        part.h = int16_t(ReadNumber(builder, "rect_h", value));
}

// Reads the picture's real size from its file into the record; 0 × 0 when
// the file cannot be read. A declared size the picture does not have is
// logged (the first grid image of the surface meets it; later ones find the
// record already mended).
void RecordPictureSize(SurfaceDesc& record)
{
    unsigned long width = 0;
    unsigned long height = 0;
    int format = 0;
    record.flags = record.path.find("!nearest") >= 0 ? SurfaceDesc::FlagNearest : 0;
    const bool read = zu::core::ReadPictureSize(record.path.c_str(), width, height, format);
    if (read)
        zu::core::ReportPictureSize(record.path.c_str(), record.width, record.height, width, height);
    // Overwritten only now, because the report above needs the declared size next to the real one.
    // An unreadable file leaves 0 x 0 but keeps the earlier format.
    record.width = uint16_t(width);
    record.height = uint16_t(height);
    if (read)
        record.format = uint16_t(format);
}

// x / size, or 0 over a size of 0 (a picture that could not be read).
float Ratio(float x, float size)
{
    return size > 0 ? x / size : 0.0f;
}

// The play order of n frames by animation type.
std::vector<uint8_t> DefaultSequence(uint32_t type, int n)
{
    // For four frames a plain loop gives 0 1 2 3, a backward loop 3 2 1 0, a pingpong 0 1 2 3 2 1
    // and a backward pingpong 3 2 1 0 1 2.
    std::vector<uint8_t> sequence;
    const bool pingpong = type == TextureDesc::AnimPingPong || type == TextureDesc::AnimBackwardPingPong;
    // Two frames are too few to turn round in: both pingpongs play them forward.
    const bool backward =
        type == TextureDesc::AnimBackwardLoop || (type == TextureDesc::AnimBackwardPingPong && n > 2);
    for (int i = 0; i < n; ++i)
        sequence.push_back(uint8_t(backward ? n - 1 - i : i));
    // The way back leaves out both end frames, so neither shows twice in a row when the sequence
    // repeats; the length becomes 2n - 2.
    if (pingpong && n > 2) {
        if (type == TextureDesc::AnimBackwardPingPong) {
            for (int i = 1; i <= n - 2; ++i)
                sequence.push_back(uint8_t(i));
        } else {
            for (int i = n - 2; i >= 1; --i)
                sequence.push_back(uint8_t(i));
        }
    }
    return sequence;
}

// Works in three steps: rectangles and frame size, then delays and play order, then the descriptor
// itself, kept in the map by id. Part rectangles come from the document, grid rectangles from the
// size of the picture file. An unknown surface is only logged: the descriptor is still made, with
// surface offset 0.
void FinishImage(Builder& builder)
{
    ImageScratch& image = builder.image;
    if (image.refused)
        return;
    SurfaceDesc* const surface = image.surfaceOffset != 0 ? builder.SurfaceAt(image.surfaceOffset) : nullptr;
    if (surface == nullptr)
        Log(zu::diag::LogError, "Texture \"%s\" in %s names no declared surface: \"%s\"", image.id.c_str(),
            builder.path, image.path.c_str());

    const bool fromParts = image.partCount > 0 && builder.parts[0].w != 0 && builder.parts[0].h != 0;
    std::vector<UVRect> rects;
    uint16_t frameWidth = 0;
    uint16_t frameHeight = 0;
    float pictureWidth = 0;
    float pictureHeight = 0;
    if (fromParts) {
        frameWidth = uint16_t(builder.parts[0].w);
        frameHeight = uint16_t(builder.parts[0].h);
        // The record's size is the declared one unless an earlier grid image of the surface
        // replaced it with the file's. With a width of 256, a part with x 32 and w 64 spans u from
        // 0.125 to 0.375.
        const float width = surface != nullptr ? surface->width : 0;
        const float height = surface != nullptr ? surface->height : 0;
        for (int i = 0; i < image.partCount; ++i) {
            const Part& part = builder.parts[i];
            rects.push_back(UVRect{Ratio(part.x, width), Ratio(part.y, height), Ratio(float(part.x + part.w), width),
                                   Ratio(float(part.y + part.h), height)});
        }
    } else {
        if (surface != nullptr) {
            RecordPictureSize(*surface);
            pictureWidth = surface->width;
            pictureHeight = surface->height;
        }
        // A grid without columns or rows is one cell.
        frameWidth = uint16_t(unsigned(pictureWidth) / (image.columns != 0 ? image.columns : 1u));
        // Integer division drops a remainder: 100 pixels over 3 rows give 33, and the last pixel
        // row lies in no cell.
        frameHeight = uint16_t(unsigned(pictureHeight) / (image.rows != 0 ? image.rows : 1u));
    }

    const int frames = int(image.columns) * int(image.rows);
    int16_t delays[kMaxFrames];
    int delayCount = 1;
    std::vector<uint8_t> sequence;
    // A still image has one frame with delay 0, whatever columns and rows say. Without parts its
    // rectangle spans the whole picture; with parts all of their rectangles are kept.
    if (frames < 2 || image.animationType == TextureDesc::AnimNone) {
        if (!fromParts)
            rects.push_back(UVRect{0, 0, 1, 1});
        delays[0] = 0;
        sequence.push_back(0);
    } else {
        // The delay table has 32 entries, so this test must come before it is filled. Images
        // without an animation type do not get here and may declare larger grids.
        if (frames > kMaxFrames)
            return RefuseImage(builder, "more than 32 animation frames");
        for (int row = 0; row < image.rows && !fromParts; ++row) {
            for (int column = 0; column < image.columns; ++column) {
                // A 256 x 128 picture with 4 columns and 2 rows has 64 x 64 frames, and row 1,
                // column 2 gives the rectangle 0.5, 0.5, 0.75, 1. Frame numbers run left to right,
                // then down, so this one is frame 6.
                const float left = float(column * frameWidth);
                const float top = float(row * frameHeight);
                rects.push_back(UVRect{Ratio(left, pictureWidth), Ratio(top, pictureHeight),
                                       Ratio(left + frameWidth, pictureWidth), Ratio(top + frameHeight, pictureHeight)});
            }
        }
        // The given delays up to a -1; past them every frame repeats the last.
        int given = 0;
        while (given < image.delayCount && image.delays[given] != kNoDelay)
            ++given;
        // Delays "100,50" for four frames become 100, 50, 50, 50; without any given, each is 0.
        for (int k = 0; k < frames; ++k)
            delays[k] = k < given ? image.delays[k] : (given > 0 ? image.delays[given - 1] : int16_t(0));
        delayCount = frames;
        if (image.frameMapCount > 0 && image.frameMap[0] != kNoFrame) {
            for (int i = 0; i < image.frameMapCount && image.frameMap[i] != kNoFrame; ++i)
                sequence.push_back(image.frameMap[i]);
        } else {
            sequence = DefaultSequence(image.animationType, frames);
            // Only the pingpongs can outgrow the table: 17 frames give 32 entries, 18 give 34.
            if (sequence.size() > size_t(kMaxFrames))
                return RefuseImage(builder, "frame sequence longer than 32 entries");
        }
    }

    // Unused entries of both tables hold the terminator.
    int16_t storedDelays[kMaxFrames];
    uint8_t storedSequence[kMaxFrames];
    for (int i = 0; i < kMaxFrames; ++i) {
        storedDelays[i] = i < delayCount ? delays[i] : kNoDelay;
        storedSequence[i] = i < int(sequence.size()) ? sequence[size_t(i)] : kNoFrame;
    }
    unsigned total = 0;
    // Each step counts, so a repeated frame adds its delay again: a pingpong over the delays 10,
    // 20, 30 plays 0 1 2 1 and totals 80. Map entries of 32 or more have no delay slot and add
    // nothing.
    for (uint8_t frame : sequence)
        if (frame < kMaxFrames)
            total += unsigned(storedDelays[frame]);

    std::vector<uint32_t> words((TextureDesc::SizeWithRects(rects.size()) + 3) / 4, 0);
    auto* const descriptor = reinterpret_cast<TextureDesc*>(words.data());
    new (&descriptor->id) zu::String<char, 88>(image.id);
    descriptor->animationType = image.animationType;
    descriptor->flags = image.flags;
    descriptor->frameWidth = frameWidth;
    descriptor->frameHeight = frameHeight;
    std::memcpy(descriptor->frameDelays, storedDelays, sizeof(storedDelays));
    std::memcpy(descriptor->frameSequence, storedSequence, sizeof(storedSequence));
    descriptor->groupOffset = image.groupOffset;
    descriptor->surfaceOffset = image.surfaceOffset;
    descriptor->columns = image.columns;
    descriptor->rows = image.rows;
    descriptor->frameCount = uint8_t(delayCount);
    descriptor->sequenceLength = uint8_t(sequence.size());
    descriptor->totalDuration = uint16_t(total);
    descriptor->uvCount = uint16_t(rects.size());
    if (!rects.empty())
        std::memcpy(descriptor->UVRects(), rects.data(), rects.size() * sizeof(UVRect));
    // A later image of the same id replaces the earlier one.
    builder.textures[image.id.c_str()] = std::move(words);
}

// The nodes array holds the open elements from the outside in, with the current one at index, so
// nodes[1] is the parent of an element at index 2. Surfaces count only directly inside "surfaces";
// groups and images are accepted at any depth, parts only while an image is open.
void OnNodeStart(void* user, UberXMLNodeTag* nodes, unsigned long index)
{
    Builder& builder = *static_cast<Builder*>(user);
    const UberXMLStringTag& name = nodes[index].name;
    if (UberXMLIsText(name, "surface")) {
        if (index == 2 && UberXMLIsText(nodes[1].name, "surfaces"))
            StartSurface(builder);
    } else if (UberXMLIsText(name, "group")) {
        StartGroup(builder, nodes[index]);
    } else if (UberXMLIsText(name, "image")) {
        StartImage(builder);
    } else if (UberXMLIsText(name, "part")) {
        if (builder.imageOpen)
            StartPart(builder);
    }
}

// Routes an attribute to the record being built for its element and drops the rest. The handlers
// use C string functions, so they get a terminated copy of the value.
void OnAttribute(void* user, UberXMLNodeTag* nodes, unsigned long index, const UberXMLStringTag* name,
                 const UberXMLStringTag* value, char)
{
    Builder& builder = *static_cast<Builder*>(user);
    const UberXMLStringTag& element = nodes[index].name;
    const bool surface = builder.surfaceOpen && index == 2 && UberXMLIsText(element, "surface");
    // user[0] tells whether this group was pushed; without the test the attributes of a skipped
    // group would overwrite the enclosing group's record.
    const bool group = builder.groupDepth > 0 && !builder.imageOpen && UberXMLIsText(element, "group") &&
                       nodes[index].user[0] == 1;
    const bool image = builder.imageOpen && UberXMLIsText(element, "image");
    const bool part = builder.imageOpen && builder.openPart >= 0 && UberXMLIsText(element, "part");
    if (!surface && !group && !image && !part)
        return;

    char buffer[Limits::kValueBuffer];
    // The terminator needs one byte, so a length equal to the buffer's size is already too long. A
    // group only loses the attribute; a surface or image is dropped as a whole.
    if (value->length >= sizeof(buffer)) {
        Log(zu::diag::LogError, "Value of \"%.*s\" longer than %zu characters in %s", int(name->length), name->text,
            sizeof(buffer) - 1, builder.path);
        if (surface)
            builder.surfaceRefused = true;
        else if (image || part)
            RefuseImage(builder, "attribute value too long");
        return;
    }
    std::memcpy(buffer, value->text, value->length);
    buffer[value->length] = '\0';

    if (surface)
        SurfaceAttribute(builder, *name, buffer);
    else if (group)
        GroupAttribute(builder, *name, buffer);
    else if (image)
        ImageAttribute(builder, *name, buffer);
    else
        PartAttribute(builder, *name, buffer);
}

void OnNodeEnd(void* user, UberXMLNodeTag* nodes, unsigned long index)
{
    Builder& builder = *static_cast<Builder*>(user);
    const UberXMLStringTag& name = nodes[index].name;
    if (UberXMLIsText(name, "surface")) {
        if (index == 2)
            EndSurface(builder);
    } else if (UberXMLIsText(name, "surfaces")) {
        // Sorting moves records, so it has to come before FindSurface hands out their offsets to
        // images.
        std::qsort(builder.Surfaces(), builder.surfaceCount, sizeof(SurfaceDesc), &CompareSurfacePaths);
    } else if (UberXMLIsText(name, "group")) {
        // Pops only what this element pushed, so a skipped group does not close its parent early.
        if (nodes[index].user[0] == 1 && builder.groupDepth > 0)
            --builder.groupDepth;
    } else if (UberXMLIsText(name, "image")) {
        if (builder.imageOpen)
            FinishImage(builder);
        builder.imageOpen = false;
        builder.openPart = -1;
    } else if (UberXMLIsText(name, "part")) {
        builder.openPart = -1;
    }
}

// Appends the tags and descriptors after the groups, as many as fit.
void WriteTextures(Builder& builder)
{
    // Tags and descriptors lie in two runs, and the first descriptor's offset depends on the
    // number of tags, so one pass counts what fits before a second one writes.
    uint32_t count = 0;
    uint64_t bytes = builder.size;
    for (const auto& entry : builder.textures) {
        const uint64_t more = sizeof(TextureTag) + entry.second.size() * 4;
        // Stops at the first texture that does not fit, even if a later, smaller one would; the
        // second pass can then simply take the first entries of the map.
        if (bytes + more > Loader::kMaxBlockSize)
            break;
        bytes += more;
        ++count;
    }
    if (count < builder.textures.size())
        Log(zu::diag::LogError, "Texture declarations of %s pass %u bytes: %zu textures left out", builder.path,
            unsigned(Loader::kMaxBlockSize), builder.textures.size() - count);

    // The map walks the ids in the tags' order (unsigned bytes, as the strings compare).
    TextureTag* tag = reinterpret_cast<TextureTag*>(builder.block + builder.size);
    uint32_t cursor = builder.size + count * uint32_t(sizeof(TextureTag));
    uint32_t written = 0;
    for (const auto& entry : builder.textures) {
        if (written == count)
            break;
        auto* const descriptor = reinterpret_cast<TextureDesc*>(builder.block + cursor);
        std::memcpy(static_cast<void*>(descriptor), entry.second.data(), entry.second.size() * 4);
        // Read again from the group record, replacing the flags taken when the image started.
        descriptor->flags = descriptor->groupOffset != 0 ? builder.GroupAt(descriptor->groupOffset)->flags : 0;
        new (&tag->id) zu::String<char, 88>(descriptor->id);
        tag->descOffset = cursor;
        tag->groupOffset = descriptor->groupOffset;
        cursor += uint32_t(entry.second.size() * 4);
        ++tag;
        ++written;
    }
    builder.size = cursor;

    Head& head = *reinterpret_cast<Head*>(builder.block);
    head.magic[0] = 'T';
    head.magic[1] = 'E';
    head.magic[2] = 'X';
    head.magic[3] = Loader::kVersion;
    head.surfaceCount = builder.surfaceCount;
    head.groupCount = builder.groupCount;
    head.textureCount = count;
}

} // namespace

// Returns a block from malloc that the caller owns and releases with free, or null with blockSize
// 0 when memory runs out. A document without usable declarations still yields a block, one that
// holds just the head. The path serves only the log lines.
void* BuildTextureCatalogue(const void* document, unsigned long size, const char* path, size_t& blockSize)
{
    blockSize = 0;
    std::unique_ptr<Builder> builder(new (std::nothrow) Builder());
    if (!builder)
        return nullptr;
    builder->path = path;
    // Zeroed pages are only touched as records are written.
    builder->block = static_cast<unsigned char*>(std::calloc(1, Loader::kMaxBlockSize));
    if (builder->block == nullptr)
        return nullptr;
    if (UberXMLParse(document, size, builder.get(), &OnNodeStart, &OnAttribute, nullptr, &OnNodeEnd, nullptr) == 0)
        Log(zu::diag::LogError, "Texture declarations %s are malformed; what was read before the fault is kept", path);
    WriteTextures(*builder);

    // The working block has the full maximum size; the result holds just the used bytes. Offsets
    // count from the block's start, so they stay valid in the copy.
    void* const result = std::malloc(builder->size);
    if (result != nullptr) {
        std::memcpy(result, builder->block, builder->size);
        blockSize = builder->size;
    }
    std::free(builder->block);
    return result;
}

} // namespace zu::core
