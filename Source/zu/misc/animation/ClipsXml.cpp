// Building clip blobs from the XML declarations. Each Clip element is laid
// out in a fixed parse buffer exactly as it will sit in the block, object by
// object; its closing tag copies the finished blob into the map.
//
//   <Clip id="door" x="0" y="0" w="200" h="100">
//     <image id="leaf" i_id="door_leaf" p="10 20" vis="true" c="-1">
//       <kp t="0" p="0 0" c="-1" itpl="true"/>
//       <sd k="0" id="door_creak"/>
//     </image>
//     <path id="track" closed="1"><p a="0 0" p1="0 0" p2="5 0"/></path>
//   </Clip>
#include "zu/misc/animation/ClipsLoader.h"

#include "zu/diag/Log.h"
#include "zu/graphics/DeclarationValues.h"
#include "zu/misc/UberXml.h"
#include "zu/misc/animation/ClipBlob.h"
#include "zu/misc/sys/MemMap.h"
#include "zu/misc/unicode.h"

#include <climits>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

namespace zu::misc::anim {

namespace {

constexpr const char* kChannel = "anim";
// Marks that no object is open. A real offset cannot reach it, since offsets stay below the size
// of the parse buffer.
constexpr uint32_t kNone = UINT32_MAX;
constexpr uint32_t kTerminatorSize = sizeof(uint32_t);

using Clip = CClipsLoader::Clip;
using ClipObjectBase = CClipsLoader::ClipObjectBase;
using KeyPoint = ClipObjectBase::KeyPoint;
using SoundPoint = ClipObjectBase::SoundPoint;
using PathObject = CClipsLoader::PathObject;
using PathPoint = CClipsLoader::PathPoint;
using TextObject = CClipsLoader::TextObject;

// The point element that is open inside the current object, which decides where attributes go. One
// value is enough because points are not nested: starting another replaces it.
enum class Child
{
    None,
    KeyPoint,
    SoundPoint,
    PathPoint,
};

// The state the parser callbacks share while one document is read; its buffer serves one clip
// after another. Places in the buffer are kept as offsets from its start, and the accessors turn
// them into references on demand.
struct ParseContext
{
    explicit ParseContext(const char* file) : path(file), values(kChannel, file) {}

    const char* path; // for the log
    graphics::CDeclarationValues values;
    CClipsLoader::ClipBlobs* clips;
    // Aligned for any record; the clip being built starts at its first byte.
    std::vector<std::max_align_t> buffer;
    bool clipOpen = false;
    // The clip broke a limit: it is dropped at its end, and nothing more is
    // written for it.
    bool refused = false;
    // Bytes of the header and the finished objects. An open object is not counted until its end
    // tag, so its record starts exactly here.
    uint32_t blobSize = 0;
    uint32_t object = kNone; // offset of the current object record
    Child child = Child::None;
    // Offset of the open point from the start of the buffer; it means something only while child
    // is not None.
    uint32_t childOffset = 0;

    uint8_t* Bytes() { return reinterpret_cast<uint8_t*>(buffer.data()); }
    Clip& CurrentClip() { return *reinterpret_cast<Clip*>(Bytes()); }
    // Valid only while an object is open; with kNone the address would lie far outside the buffer.
    ClipObjectBase& Object() { return *reinterpret_cast<ClipObjectBase*>(Bytes() + object); }
    template <typename T>
    T& At(uint32_t offset)
    {
        return *reinterpret_cast<T*>(Bytes() + offset);
    }
};

// The id is read from the header in the buffer, so it appears in the log only if the id attribute
// came before the refusal. Each clip is refused at most once, because the callbacks skip a refused
// clip until its end.
void Refuse(ParseContext& context, const char* reason)
{
    diag::g_Log::Instance().LogA(kChannel, diag::LogError, "Clip '%s' in '%s' refused: %s",
                                 context.CurrentClip().id.c_str(), context.path, reason);
    context.refused = true;
}

// Room for `grow` more bytes in the current object, with the clip's
// terminator still fitting behind it.
bool HasRoom(ParseContext& context, uint32_t grow)
{
    // The end of the data is the header plus finished objects, or the end of the open object,
    // which blobSize leaves out. A new clip has 116 bytes in use; an image needs 276 + 96 = 372
    // more, and 116 + 372 + 4 = 492 fits. With that image open, the next request counts from 488.
    const uint32_t used = context.object == kNone ? context.blobSize : context.object + context.Object().size;
    if (uint64_t{used} + grow + kTerminatorSize <= CClipsLoader::kParseBufferSize)
        return true;
    Refuse(context, "the declaration needs more than 131072 bytes");
    return false;
}

// Makes `size` zero bytes at `offset` inside the current object, moving what
// follows up: points, key points and sound points keep their groups in order
// whatever order their elements come in.
void InsertIntoObject(ParseContext& context, uint32_t offset, uint32_t size)
{
    // The caller must have asked HasRoom first, and must raise the matching count afterwards,
    // since only the size is changed here. Take an image at 116 with one sound point, so of size
    // 472: a key point inserted at 488 moves 116 + 472 - 488 = 100 bytes up by 72, and the size
    // becomes 544.
    ClipObjectBase& object = context.Object();
    uint8_t* at = context.Bytes() + offset;
    // Source and target overlap whenever more bytes follow than are inserted, which memcpy does
    // not allow.
    std::memmove(at + size, at, context.object + object.size - offset);
    std::memset(at, 0, size);
    object.size += size;
}

void StartClip(ParseContext& context)
{
    // Clears the whole buffer, so that no bytes of the previous clip are left in the reserved
    // fields of this one.
    std::memset(context.Bytes(), 0, CClipsLoader::kParseBufferSize);
    new (context.Bytes()) Clip();
    context.clipOpen = true;
    context.refused = false;
    context.blobSize = sizeof(Clip);
    context.object = kNone;
    context.child = Child::None;
}

// Gives 0 for a name that is no object kind, which is free because the kinds count from 1. The
// nested clip is spelt with a small c; both callers test for the capitalised Clip before they come
// here.
int32_t ObjectTypeOf(const UberXMLStringTag& name)
{
    if (UberXMLIsText(name, "image"))
        return CClipsLoader::ObjectTypeImage;
    if (UberXMLIsText(name, "particle"))
        return CClipsLoader::ObjectTypeParticle;
    if (UberXMLIsText(name, "clip"))
        return CClipsLoader::ObjectTypeClip;
    if (UberXMLIsText(name, "text"))
        return CClipsLoader::ObjectTypeText;
    if (UberXMLIsText(name, "path"))
        return CClipsLoader::ObjectTypePath;
    return 0;
}

// Lays a new record behind the finished ones. When there is no room, context.object stays kNone
// and the clip is marked refused, so the rest of the element is passed over. Without attributes
// the record is not visible, plays once and runs forward, as those fields stay 0.
void StartObject(ParseContext& context, int32_t type)
{
    const uint32_t size = sizeof(ClipObjectBase) + detail::FixedPayloadSize(type);
    if (!HasRoom(context, size))
        return;
    const uint32_t offset = context.blobSize;
    std::memset(context.Bytes() + offset, 0, size);
    ClipObjectBase* object = new (context.Bytes() + offset) ClipObjectBase();
    object->size = size;
    object->type = type;
    // White and opaque is set by hand, as the zeroes would otherwise stand for an object that
    // declares no colour.
    object->color = graphics::Color(255, 255, 255, 255);
    void* payload = object + 1;
    switch (type) {
    case CClipsLoader::ObjectTypeImage:
        new (payload) CClipsLoader::ImageObject();
        break;
    case CClipsLoader::ObjectTypeParticle:
        new (payload) CClipsLoader::ParticleObject();
        break;
    case CClipsLoader::ObjectTypeClip:
        new (payload) CClipsLoader::NestedClipObject();
        break;
    case CClipsLoader::ObjectTypeText:
        new (payload) TextObject();
        static_cast<TextObject*>(payload)->backColor = graphics::Color(255, 255, 255, 255);
        break;
    default:
        break; // a path starts open and without points
    }
    context.object = offset;
    context.child = Child::None;
}

// Adds a key point behind those already there and in front of the sound points, so file order is
// kept within the group. The time is not looked at: key points are not sorted here.
void StartKeyPoint(ParseContext& context)
{
    ClipObjectBase& object = context.Object();
    // The count is a byte; one more than 255 would wrap it to 0 and make the records behind the
    // payload unreachable.
    if (object.keyPointCount == CClipsLoader::kMaxPoints) {
        Refuse(context, "an object has more than 255 key points");
        return;
    }
    if (!HasRoom(context, sizeof(KeyPoint)))
        return;
    // Computed from the counts before this point is added. For an image at 116 that has one key
    // point, the new one goes to 116 + 276 + 96 + 72 = 560.
    const uint32_t offset = context.object + sizeof(ClipObjectBase) + object.GetPayloadSize() +
                            object.keyPointCount * uint32_t{sizeof(KeyPoint)};
    InsertIntoObject(context, offset, sizeof(KeyPoint));
    new (context.Bytes() + offset) KeyPoint();
    // Raised only once the bytes are in place, because the offset above depends on the old count.
    ++object.keyPointCount;
    context.child = Child::KeyPoint;
    context.childOffset = offset;
}

void StartSoundPoint(ParseContext& context)
{
    ClipObjectBase& object = context.Object();
    if (object.soundPointCount == CClipsLoader::kMaxPoints) {
        Refuse(context, "an object has more than 255 sound points");
        return;
    }
    if (!HasRoom(context, sizeof(SoundPoint)))
        return;
    // Sound points are the last group of a record, so a new one goes at its very end and nothing
    // has to move.
    const uint32_t offset = context.object + object.size;
    InsertIntoObject(context, offset, sizeof(SoundPoint));
    new (context.Bytes() + offset) SoundPoint();
    ++object.soundPointCount;
    context.child = Child::SoundPoint;
    context.childOffset = offset;
}

// Must be called only for an open path object, as the payload is taken for a PathObject without
// looking at the type; OnNodeStart makes sure of that.
void StartPathPoint(ParseContext& context)
{
    PathObject& path = context.At<PathObject>(context.object + sizeof(ClipObjectBase));
    if (path.pointCount == CClipsLoader::kMaxPoints) {
        Refuse(context, "a path has more than 255 points");
        return;
    }
    if (!HasRoom(context, sizeof(PathPoint)))
        return;
    // Points go ahead of any key points and sound points already read, which move up by 24 bytes.
    // In a path at 116 the first point lies at 116 + 276 + 4 = 396 and the second at 420.
    const uint32_t offset = context.object + sizeof(ClipObjectBase) + sizeof(PathObject) +
                            path.pointCount * uint32_t{sizeof(PathPoint)};
    InsertIntoObject(context, offset, sizeof(PathPoint));
    new (context.Bytes() + offset) PathPoint();
    // This count is part of what GetPayloadSize returns, so from here on the key points are found
    // 24 bytes further along, where the insertion moved them.
    ++path.pointCount;
    context.child = Child::PathPoint;
    context.childOffset = offset;
}

// Called when an element opens, and has to come before that element's attributes: it makes the
// record they are written to. A new Clip is accepted in any state and starts the buffer afresh.
void OnNodeStart(void* user, UberXMLNodeTag* nodes, unsigned long index)
{
    ParseContext& context = *static_cast<ParseContext*>(user);
    const UberXMLStringTag& name = nodes[index].name;
    if (UberXMLIsText(name, "Clip")) {
        StartClip(context);
        return;
    }
    if (!context.clipOpen || context.refused)
        return;
    // Objects are the children of the clip's element; the same names deeper
    // down start nothing.
    if (const int32_t type = ObjectTypeOf(name)) {
        if (index == 1)
            StartObject(context, type);
        return;
    }
    // Points outside an object, or path points of another kind, mean nothing.
    if (context.object == kNone)
        return;
    if (UberXMLIsText(name, "kp"))
        StartKeyPoint(context);
    else if (UberXMLIsText(name, "sd"))
        StartSoundPoint(context);
    else if (UberXMLIsText(name, "p") && context.Object().type == CClipsLoader::ObjectTypePath)
        StartPathPoint(context);
}

// --- Attribute values ---

void ReadPolygon(const ParseContext& context, std::string_view name, std::string_view value, Poly<4>& out)
{
    // Filled from the present corners first, so that a number ReadFloats leaves alone keeps its
    // old value when all eight are written back.
    float numbers[8];
    for (int i = 0; i < 4; ++i) {
        numbers[2 * i] = out.Points[i].x;
        numbers[2 * i + 1] = out.Points[i].y;
    }
    context.values.ReadFloats(name, value, numbers, 8);
    for (int i = 0; i < 4; ++i)
        out.Points[i] = Vector<float>(numbers[2 * i], numbers[2 * i + 1]);
}

// Just the exact text "true" counts as set; "1", "TRUE" and an empty value all give 0.
uint8_t ReadFlag(std::string_view value)
{
    return value == "true" ? 1 : 0;
}

// Names that are not listed are ignored without a log line, and the fields they might have meant
// keep their zeroes.
void OnClipAttribute(ParseContext& context, std::string_view name, std::string_view value)
{
    Clip& clip = context.CurrentClip();
    if (name == "id")
        context.values.ReadId(name, value, clip.id);
    else if (name == "x")
        context.values.ReadFloat(name, value, clip.x);
    else if (name == "y")
        context.values.ReadFloat(name, value, clip.y);
    else if (name == "w")
        context.values.ReadFloat(name, value, clip.width);
    else if (name == "h")
        context.values.ReadFloat(name, value, clip.height);
}

// Gets only the names OnObjectAttribute did not take, so a kind cannot give a meaning of its own
// to a common name such as "p" or "c". The object's type decides what the payload is cast to, and
// it must match what StartObject constructed there.
void OnKindAttribute(ParseContext& context, ClipObjectBase& object, std::string_view name, std::string_view value)
{
    void* payload = &object + 1;
    switch (object.type) {
    case CClipsLoader::ObjectTypePath:
        if (name == "closed") {
            // Unlike the flags read with ReadFlag, this one is a number. Any value but 0 is stored
            // as 1, so closed="5" gives 1 and the field keeps to its 0/1 range.
            int32_t closed = 0;
            context.values.ReadInteger(name, value, closed);
            static_cast<PathObject*>(payload)->closed = closed != 0 ? 1 : 0;
        }
        break;
    case CClipsLoader::ObjectTypeImage:
        if (name == "i_id")
            context.values.ReadId(name, value, static_cast<CClipsLoader::ImageObject*>(payload)->textureId);
        break;
    case CClipsLoader::ObjectTypeParticle: {
        auto* particle = static_cast<CClipsLoader::ParticleObject*>(payload);
        if (name == "p_id")
            context.values.ReadId(name, value, particle->particleId);
        else if (name == "adv_time")
            context.values.ReadInteger(name, value, particle->advanceTime);
        else if (name == "fix_emit")
            particle->fixEmitter = ReadFlag(value);
        else if (name == "scale")
            particle->scaleParticles = ReadFlag(value);
        break;
    }
    case CClipsLoader::ObjectTypeClip:
        if (name == "clip_id")
            context.values.ReadId(name, value, static_cast<CClipsLoader::NestedClipObject*>(payload)->clipId);
        break;
    case CClipsLoader::ObjectTypeText: {
        auto* text = static_cast<TextObject*>(payload);
        if (name == "ft") {
            context.values.ReadId(name, value, text->fontId);
        } else if (name == "tx_fl") {
            // Read as a signed number and then converted, so -1 sets all 32 bits.
            int32_t flags = 0;
            context.values.ReadInteger(name, value, flags);
            text->textFlags = static_cast<uint32_t>(flags);
        } else if (name == "bnd") {
            // Starts from the stored values, as ReadPolygon does, and so does the reading of the
            // insets below.
            float bound[4] = {text->bound.x, text->bound.y, text->bound.width, text->bound.height};
            context.values.ReadFloats(name, value, bound, 4);
            text->bound = Rect<float>(bound[0], bound[1], bound[2], bound[3]);
        } else if (name == "bk") {
            context.values.ReadId(name, value, text->backImageId);
        } else if (name == "bk_c") {
            context.values.ReadColor(name, value, text->backColor);
        } else if (name == "ins") {
            float insets[4] = {text->insets.left, text->insets.top, text->insets.right, text->insets.bottom};
            context.values.ReadFloats(name, value, insets, 4);
            text->insets = {insets[0], insets[1], insets[2], insets[3]};
        } else if (name == "tx") {
            // UTF-8 with every character above 127 dropped: the bytes of a
            // multi-byte sequence are all above 127.
            std::string ascii;
            // The test needs the unsigned value, since plain char may be signed and bytes above
            // 127 would then be negative and pass. "Café" comes out as "Caf": both bytes of the
            // last letter are dropped.
            for (const char c : value)
                if (static_cast<unsigned char>(c) < 0x80)
                    ascii += c;
            context.values.ReadId(name, ascii, text->textId);
        }
        break;
    }
    default:
        break;
    }
}

// Handles the names common to all kinds and passes the rest on by type. The "path" attribute is
// the id of the path the object refers to and has nothing to do with the path element.
void OnObjectAttribute(ParseContext& context, std::string_view name, std::string_view value)
{
    ClipObjectBase& object = context.Object();
    if (name == "id")
        context.values.ReadId(name, value, object.id);
    else if (name == "snap")
        object.snapToPath = ReadFlag(value);
    else if (name == "p")
        context.values.ReadVector(name, value, object.position);
    else if (name == "py")
        ReadPolygon(context, name, value, object.polygon);
    else if (name == "a")
        context.values.ReadFloat(name, value, object.angle);
    else if (name == "c")
        context.values.ReadColor(name, value, object.color);
    else if (name == "add_b")
        object.additiveBlend = ReadFlag(value);
    else if (name == "flip")
        context.values.ReadInteger(name, value, object.flipFlags);
    else if (name == "uflags")
        context.values.ReadInteger(name, value, object.userFlags);
    else if (name == "vis")
        object.visible = ReadFlag(value);
    else if (name == "at")
        context.values.ReadInteger(name, value, object.animationType);
    else if (name == "ad")
        context.values.ReadInteger(name, value, object.animationDirection);
    else if (name == "path")
        context.values.ReadId(name, value, object.pathId);
    else
        OnKindAttribute(context, object, name, value);
}

// The reference is taken anew from childOffset for each attribute. Here "k" is the fraction along
// the path, while on a sound point the same name is the key time.
void OnKeyPointAttribute(ParseContext& context, std::string_view name, std::string_view value)
{
    KeyPoint& point = context.At<KeyPoint>(context.childOffset);
    if (name == "t")
        context.values.ReadInteger(name, value, point.time);
    else if (name == "itpl")
        point.interpolate = ReadFlag(value);
    else if (name == "p")
        context.values.ReadVector(name, value, point.position);
    else if (name == "k")
        context.values.ReadFloat(name, value, point.pathCoefficient);
    else if (name == "py")
        ReadPolygon(context, name, value, point.polygon);
    else if (name == "a")
        context.values.ReadFloat(name, value, point.angle);
    else if (name == "c")
        context.values.ReadColor(name, value, point.color);
    else if (name == "fl")
        context.values.ReadInteger(name, value, point.flipFlags);
    else if (name == "cf")
        context.values.ReadInteger(name, value, point.customFlags);
}

void OnSoundPointAttribute(ParseContext& context, std::string_view name, std::string_view value)
{
    SoundPoint& point = context.At<SoundPoint>(context.childOffset);
    if (name == "k")
        context.values.ReadInteger(name, value, point.time);
    else if (name == "id")
        context.values.ReadId(name, value, point.soundId);
}

void OnPathPointAttribute(ParseContext& context, std::string_view name, std::string_view value)
{
    PathPoint& point = context.At<PathPoint>(context.childOffset);
    if (name == "a")
        context.values.ReadVector(name, value, point.a);
    else if (name == "p1")
        context.values.ReadVector(name, value, point.p1);
    else if (name == "p2")
        context.values.ReadVector(name, value, point.p2);
}

// Called for each attribute of an open element. It relies on OnNodeStart and OnNodeEnd to have set
// which record is open, and writes nothing for a clip already refused.
void OnAttribute(void* user, UberXMLNodeTag* nodes, unsigned long index, const UberXMLStringTag* nameTag,
                 const UberXMLStringTag* valueTag, char)
{
    ParseContext& context = *static_cast<ParseContext*>(user);
    if (!context.clipOpen || context.refused)
        return;
    // The tags carry their length, so the views are made with it and do not count on a terminating
    // zero.
    const std::string_view name(nameTag->text, nameTag->length);
    const std::string_view value(valueTag->text, valueTag->length);
    if (UberXMLIsText(nodes[index].name, "Clip")) {
        OnClipAttribute(context, name, value);
        return;
    }
    if (context.object == kNone)
        return;
    // Attributes go to the open point, else to the object, whatever element
    // inside them carries them.
    switch (context.child) {
    case Child::KeyPoint:
        OnKeyPointAttribute(context, name, value);
        break;
    case Child::SoundPoint:
        OnSoundPointAttribute(context, name, value);
        break;
    case Child::PathPoint:
        OnPathPointAttribute(context, name, value);
        break;
    case Child::None:
        OnObjectAttribute(context, name, value);
        break;
    }
}

// --- Ends ---

bool HashString(void*, const BasicString& text, unsigned long)
{
    // Computes the hash whatever is stored, and returns true so that the walk goes on to the next
    // string.
    text.Hash(1);
    return true;
}

// Closes the blob and files a copy under its id. A refused clip returns before the map is touched,
// so an earlier clip of the same id stays, whereas a complete one replaces it.
void EndClip(ParseContext& context)
{
    context.clipOpen = false;
    if (context.refused)
        return;
    // HasRoom kept the terminator's place free.
    const uint32_t terminator = 0;
    std::memcpy(context.Bytes() + context.blobSize, &terminator, sizeof(terminator));
    context.blobSize += kTerminatorSize;
    Clip& clip = context.CurrentClip();
    // Has to be set before the copy into the map, which takes the header as it stands. A clip with
    // a single plain image has 116 + 372 + 4 = 492.
    clip.size = context.blobSize;
    // Every string carries its hash, so that comparing one never writes into
    // the block, which may be a read-only mapping once it is dumped.
    if (const char* fault = detail::CheckClipBlob(context.Bytes(), context.blobSize, &HashString, nullptr)) {
        // Not reached: the blob is laid out by this file.
        Refuse(context, fault);
        return;
    }
    (*context.clips)[clip.id].assign(context.Bytes(), context.Bytes() + context.blobSize);
}

// Undoes what OnNodeStart opened, with the same test of the level, so the end of an object name
// deeper down does not close the object around it.
void OnNodeEnd(void* user, UberXMLNodeTag* nodes, unsigned long index)
{
    ParseContext& context = *static_cast<ParseContext*>(user);
    const UberXMLStringTag& name = nodes[index].name;
    if (UberXMLIsText(name, "Clip")) {
        if (context.clipOpen)
            EndClip(context);
        return;
    }
    if (!context.clipOpen || context.refused)
        return;
    if (ObjectTypeOf(name) != 0) {
        if (index == 1 && context.object != kNone) {
            // Only now does the record count as finished, with all its points in its size. After a
            // plain image at 116 the next object starts at 488.
            context.blobSize += context.Object().size;
            context.object = kNone;
            context.child = Child::None;
        }
        return;
    }
    // Only the end tag that matches the open point closes it. From then on attributes go to the
    // object again, until the next point starts.
    if ((UberXMLIsText(name, "kp") && context.child == Child::KeyPoint) ||
        (UberXMLIsText(name, "sd") && context.child == Child::SoundPoint) ||
        (UberXMLIsText(name, "p") && context.child == Child::PathPoint))
        context.child = Child::None;
}

} // namespace

// Adds the clips of one document to whatever the map already holds, which lets LoadClips gather a
// whole folder in one map.
bool CClipsLoader::LoadClipsFromXML(const wchar_t* path, ClipBlobs& clips) const
{
    diag::CLog& log = diag::g_Log::Instance();
    const std::string name = WStringToUTF8(path);
    unsigned long size = 0;
    const void* document = ReadOnlyMemMap(path, &size);
    if (!document) {
        log.LogA(kChannel, diag::LogError, "Can't load clip: '%s'", name.c_str());
        return false;
    }
    ParseContext context(name.c_str());
    context.clips = &clips;
    // A single allocation for the whole document. It must not be resized during the parse, as the
    // callbacks hold references into it while they insert and write.
    context.buffer.resize(kParseBufferSize / sizeof(std::max_align_t));
    if (!UberXMLParse(document, size, &context, &OnNodeStart, &OnAttribute, nullptr, &OnNodeEnd, nullptr))
        log.LogA(kChannel, diag::LogError, "'%s' is not a complete document; the clips before the fault are kept",
                 name.c_str());
    ReadOnlyMemUnmap(document);
    log.LogA(kChannel, diag::LogTrace, "Loaded clip: '%s'", name.c_str());
    // True also for a document that broke off, so LoadClips then keeps the clips completed before
    // that point and does not turn to the folder.
    return true;
}

} // namespace zu::misc::anim
