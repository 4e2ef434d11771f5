/*
 * Decides whether a block of memory can be read in place as a clip dump, and names the first fault
 * it meets. FindDumpFault checks the header and the tag table, then sends each tag's blob through
 * CheckClipBlob, which steps from record to record by their size words and has CheckObject and
 * CheckPayload look inside. At each level sizes are proved before the fields they cover are read,
 * so the order of the checks matters. Null means no fault was found.
 */
#include "zu/misc/animation/ClipBlob.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace zu::misc::anim {

namespace detail {

namespace {

using Clip = CClipsLoader::Clip;
using ClipObjectBase = CClipsLoader::ClipObjectBase;
using KeyPoint = ClipObjectBase::KeyPoint;
using SoundPoint = ClipObjectBase::SoundPoint;

constexpr uint32_t kTerminatorSize = sizeof(uint32_t);
constexpr unsigned long kIdCapacity = 88;
constexpr unsigned long kTextIdCapacity = 56;

bool IsFlag(uint8_t value)
{
    return value <= 1;
}

// Components are 16-bit signed, so values such as -1 or 256 can be stored and have to be refused.
bool IsColor(const graphics::Color& color)
{
    for (const int16_t component : {color.r, color.g, color.b, color.a})
        if (component < 0 || component > 255)
            return false;
    return true;
}

// Copies the bytes instead of casting the pointer, so the read depends on neither alignment nor
// the type stored there.
uint32_t Read32(const uint8_t* at)
{
    uint32_t value;
    std::memcpy(&value, at, sizeof(value));
    return value;
}

// The payload of a record whose size was found to hold it.
const char* CheckPayload(const ClipObjectBase& object, ClipStringVisitor visit, void* user)
{
    switch (object.type) {
    case CClipsLoader::ObjectTypePath:
        return IsFlag(static_cast<const CClipsLoader::PathObject*>(object.GetPayload())->closed)
                   ? nullptr
                   : "path closed flag is not 0 or 1";
    case CClipsLoader::ObjectTypeImage:
        return visit(user, static_cast<const CClipsLoader::ImageObject*>(object.GetPayload())->textureId,
                     kIdCapacity)
                   ? nullptr
                   : "texture id damaged";
    case CClipsLoader::ObjectTypeParticle: {
        const auto* particle = static_cast<const CClipsLoader::ParticleObject*>(object.GetPayload());
        if (!visit(user, particle->particleId, kIdCapacity))
            return "particle id damaged";
        return IsFlag(particle->fixEmitter) && IsFlag(particle->scaleParticles) ? nullptr
                                                                                : "particle flag is not 0 or 1";
    }
    case CClipsLoader::ObjectTypeClip:
        return visit(user, static_cast<const CClipsLoader::NestedClipObject*>(object.GetPayload())->clipId,
                     kIdCapacity)
                   ? nullptr
                   : "nested clip id damaged";
    case CClipsLoader::ObjectTypeText: {
        const auto* text = static_cast<const CClipsLoader::TextObject*>(object.GetPayload());
        if (!visit(user, text->fontId, kIdCapacity) || !visit(user, text->backImageId, kIdCapacity) ||
            !visit(user, text->textId, kTextIdCapacity))
            return "text id damaged";
        return IsColor(text->backColor) ? nullptr : "text back colour out of range";
    }
    // CheckObject turns unknown types away before it calls this, so this case is reached only if a
    // type is added to FixedPayloadSize and not here.
    default:
        return "unknown object type";
    }
}

// The record at object, which has room bytes up to the clip's terminator.
const char* CheckObject(const ClipObjectBase& object, uint32_t room, ClipStringVisitor visit, void* user)
{
    const uint32_t fixed = FixedPayloadSize(object.type);
    if (fixed == 0)
        return "unknown object type";
    // A path's point count is inside its payload: the fixed part must fit first.
    if (uint64_t{sizeof(ClipObjectBase)} + fixed > object.size)
        return "object record smaller than its payload";
    // Summed in 64 bits so that large counts cannot wrap round to a matching size. The match must
    // be exact: a record with two key points and one sound point is its base, its payload, two
    // KeyPoint and one SoundPoint, with no spare bytes.
    const uint64_t expected = uint64_t{sizeof(ClipObjectBase)} + object.GetPayloadSize() +
                              uint64_t{object.keyPointCount} * sizeof(KeyPoint) +
                              uint64_t{object.soundPointCount} * sizeof(SoundPoint);
    if (expected != object.size || object.size > room)
        return "object record size does not match its counts";
    if (!visit(user, object.id, kIdCapacity) || !visit(user, object.pathId, kIdCapacity))
        return "object id damaged";
    if (!IsFlag(object.snapToPath) || !IsFlag(object.additiveBlend) || !IsFlag(object.visible))
        return "object flag is not 0 or 1";
    if (!IsColor(object.color))
        return "object colour out of range";
    if (const char* fault = CheckPayload(object, visit, user))
        return fault;
    // The counts were proved against the record's size above, which keeps this loop and the one
    // over the sound points inside the record.
    const KeyPoint* keyPoints = object.GetKeyPoints();
    for (unsigned i = 0; i < object.keyPointCount; ++i)
        if (!IsFlag(keyPoints[i].interpolate) || !IsColor(keyPoints[i].color))
            return "key point damaged";
    const SoundPoint* soundPoints = object.GetSoundPoints();
    for (unsigned i = 0; i < object.soundPointCount; ++i)
        if (!visit(user, soundPoints[i].soundId, kIdCapacity))
            return "sound id damaged";
    return nullptr;
}

} // namespace

// A new object type needs a case here and in CheckPayload; without one, blobs that use it are
// refused as having an unknown type.
uint32_t FixedPayloadSize(int32_t type)
{
    switch (type) {
    case CClipsLoader::ObjectTypePath:
        return sizeof(CClipsLoader::PathObject);
    case CClipsLoader::ObjectTypeImage:
        return sizeof(CClipsLoader::ImageObject);
    case CClipsLoader::ObjectTypeParticle:
        return sizeof(CClipsLoader::ParticleObject);
    case CClipsLoader::ObjectTypeClip:
        return sizeof(CClipsLoader::NestedClipObject);
    case CClipsLoader::ObjectTypeText:
        return sizeof(CClipsLoader::TextObject);
    default:
        return 0;
    }
}

const char* CheckClipBlob(const void* blob, uint64_t room, ClipStringVisitor visit, void* user)
{
    if (room < sizeof(Clip) + kTerminatorSize)
        return "clip beyond the end of the block";
    const Clip& clip = *static_cast<const Clip*>(blob);
    // The lower bound also keeps the subtraction for terminatorAt from wrapping and puts the first
    // size word at or before the terminator.
    if (clip.size < sizeof(Clip) + kTerminatorSize || clip.size % 4 != 0 || clip.size > room)
        return "clip size out of bounds";
    if (!visit(user, clip.id, kIdCapacity))
        return "clip id damaged";
    const uint8_t* bytes = static_cast<const uint8_t*>(blob);
    const uint32_t terminatorAt = clip.size - kTerminatorSize;
    uint32_t at = sizeof(Clip);
    for (;;) {
        // at <= terminatorAt here: the next size word is inside the blob.
        const uint32_t size = Read32(bytes + at);
        // A zero word ends the walk, but only the one in the blob's last four bytes is the proper
        // end; an earlier one would leave bytes nobody checked.
        if (size == 0)
            return at == terminatorAt ? nullptr : "clip ends before its size";
        // The minimum size makes every step move forward, so the loop ends. The maximum keeps the
        // next size word inside the blob: with 1000 bytes left before the terminator, a record of
        // 1000 lands exactly on it and one of 1004 is refused.
        if (size % 4 != 0 || size < sizeof(ClipObjectBase) || size > terminatorAt - at)
            return "object record out of bounds";
        if (const char* fault =
                CheckObject(*reinterpret_cast<const ClipObjectBase*>(bytes + at), terminatorAt - at, visit, user))
            return fault;
        at += size;
    }
}

} // namespace detail

namespace {

using Head = CClipsLoader::SingleStorageHead;
using Tag = Head::Tag;

// Dump strings pass with a stored hash or none yet.
bool IsReadableString(void*, const BasicString& text, unsigned long capacity)
{
    return text.RawIsValidImage(1, capacity, true);
}

} // namespace

const char* CClipsLoader::FindDumpFault(const void* data, size_t size)
{
    if (!data || size < sizeof(Head))
        return "shorter than its header";
    // Records are used through casts into this memory, so the block itself must be aligned; the
    // multiple-of-4 checks on offsets and sizes build on that.
    if (reinterpret_cast<uintptr_t>(data) % alignof(ClipObjectBase) != 0)
        return "not aligned for its records";
    if (size > UINT32_MAX)
        return "larger than 4 GiB";
    const Head& head = *static_cast<const Head*>(data);
    if (head.magic != kMagic)
        return "wrong magic";
    // Computed in 64 bits because a damaged count could wrap a 32-bit product. Once it fits the
    // block, the count is also small enough to reserve for below.
    const uint64_t tagsEnd = sizeof(Head) + uint64_t{head.count} * sizeof(Tag);
    if (tagsEnd > size)
        return "tags beyond the end";

    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    const Tag* tags = head.GetTags();
    // Blobs in any order, but none over another: the loader may write the
    // missing hashes into a copy, which must not touch a neighbour's text.
    std::vector<std::pair<uint32_t, uint32_t>> extents;
    extents.reserve(head.count);
    for (uint32_t i = 0; i < head.count; ++i) {
        const Tag& tag = tags[i];
        // The search reads the tags' hashes, so they must be stored.
        if (!tag.id.IsValidImage(false))
            return "tag id damaged";
        // Comparing with the previous tag alone is enough to prove the whole order, and strictness
        // rules out duplicate ids.
        if (i > 0 && tags[i - 1].id.RawCompare(1, &tag.id) >= 0)
            return "tag ids not strictly ascending";
        // With the offset below size, the room passed on as size - tag.offset cannot wrap.
        if (tag.offset < tagsEnd || tag.offset % 4 != 0 || tag.offset >= size)
            return "clip offset out of bounds";
        if (const char* fault = detail::CheckClipBlob(bytes + tag.offset, size - tag.offset, &IsReadableString,
                                                      nullptr))
            return fault;
        const Clip& clip = *reinterpret_cast<const Clip*>(bytes + tag.offset);
        // Compares length and text but not the hash, since the id inside the blob may have none
        // stored yet.
        if (clip.id.m_Length != tag.id.m_Length || std::memcmp(clip.id.c_str(), tag.id.c_str(), tag.id.m_Length) != 0)
            return "clip id differs from its tag";
        extents.emplace_back(tag.offset, clip.size);
    }
    std::sort(extents.begin(), extents.end());
    // After sorting by offset, comparing neighbours finds any overlap. A blob of 400 bytes at 1000
    // may be followed by one at 1400, while one at 1396 overlaps it. With no clips or a single one
    // the loop does not run.
    for (size_t i = 1; i < extents.size(); ++i)
        if (uint64_t{extents[i - 1].first} + extents[i - 1].second > extents[i].first)
            return "clips overlap";
    return nullptr;
}

} // namespace zu::misc::anim
