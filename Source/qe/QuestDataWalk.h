#pragma once
// The one walk over the records of a quest image, shared by the dump check
// and the level builder, so that the builder reads exactly what the check
// has seen. Every record is read only after its bounds are checked against
// the record that encloses it (the image, a level, a scene, a group), and a
// size or count that does not fit ends the walk with the fault's text.
//
// The visitor is told, in image order:
//   Identifier(id)            every identifier, once checked
//   BeginLevel(level)         after the level's head and texts are checked
//   BeginScene(scene)         after the scene's head and script
//   Object(head)              a top-level object or group member (any type but group)
//   BeginGroup(head) / EndGroup()
//   Area(head, part, points)  points: part.pointCount pairs of reals
//   EndScene() / EndLevel()
#include "qe/QuestData.h"

namespace qe::detail {

typedef CQuestData::ObjectBase ObjectBase;

// The texts of an object or area record: the hint, then scripts 0 to 3.
constexpr int kObjectTextCount = 5;

inline const uint8_t* Bytes(const void* data)
{
    return static_cast<const uint8_t*>(data);
}

inline uint16_t ObjectTextLength(const ObjectBase& head, int index)
{
    return index == 0 ? head.hintLength : head.scriptLength[index - 1];
}

// The first byte after an object head's texts.
inline const uint8_t* PastObjectTexts(const ObjectBase* head)
{
    const uint8_t* at = Bytes(head) + sizeof(ObjectBase);
    for (int index = 0; index < kObjectTextCount; ++index)
        at += ObjectTextLength(*head, index);
    return at;
}

// The text of a stored length at `at`; the empty text for length 0.
inline const char* TextAt(const uint8_t* at, uint32_t length)
{
    return length == 0 ? "" : reinterpret_cast<const char*>(at);
}

template <typename Visitor>
class CImageWalk
{
public:
    explicit CImageWalk(Visitor& visitor) : m_Visitor(visitor) {}

    // Null when the level record at `at`, which must end by `end`, is sound.
    const char* Level(const uint8_t* at, const uint8_t* end)
    {
        const CQuestData::Level* const level = Head<CQuestData::Level>(at, end);
        if (!level)
            return "a level head runs past the end";
        if (!Fits(at, end, level->totalSize, sizeof(CQuestData::Level)))
            return "a level size does not fit";
        const uint8_t* const levelEnd = at + level->totalSize;
        if (const char* fault = Identifier(level->id))
            return fault;
        const uint8_t* cursor = at + sizeof(CQuestData::Level);
        for (const uint16_t length : level->scriptLength)
            if (!Text(cursor, levelEnd, length))
                return "a level script does not fit";
        if (level->sceneCount < 0)
            return "a level's scene count is negative";
        m_Visitor.BeginLevel(level);
        for (int32_t scene = 0; scene < level->sceneCount; ++scene)
            if (const char* fault = Scene(cursor, levelEnd))
                return fault;
        m_Visitor.EndLevel();
        return nullptr;
    }

private:
    // A head of type T at `at`, when it ends by `end`.
    template <typename T>
    static const T* Head(const uint8_t* at, const uint8_t* end)
    {
        if (at > end || size_t(end - at) < sizeof(T))
            return nullptr;
        return reinterpret_cast<const T*>(at);
    }

    // Whether a record of `size` bytes at `at` ends by `end`, holds at least
    // its head and keeps the next record aligned.
    static bool Fits(const uint8_t* at, const uint8_t* end, int32_t size, size_t head)
    {
        return size >= 0 && size_t(size) >= head && size_t(size) <= size_t(end - at) && size % 4 == 0;
    }

    // Moves cursor past a text of the stored length, which must end by
    // `end`, keep the alignment and hold its terminating zero.
    static bool Text(const uint8_t*& cursor, const uint8_t* end, int64_t length)
    {
        if (length < 0 || length % 4 != 0 || int64_t(end - cursor) < length)
            return false;
        if (length > 0 && cursor[length - 1] != 0)
            return false;
        cursor += length;
        return true;
    }

    const char* Identifier(const CQuestData::Id& id)
    {
        if (!id.IsValidImage(true))
            return "an identifier is not a stored text with its hash";
        m_Visitor.Identifier(id);
        return nullptr;
    }

    const char* Scene(const uint8_t*& at, const uint8_t* end)
    {
        const CQuestData::Scene* const scene = Head<CQuestData::Scene>(at, end);
        if (!scene)
            return "a scene head runs past its level";
        if (!Fits(at, end, scene->totalSize, sizeof(CQuestData::Scene)))
            return "a scene size does not fit its level";
        const uint8_t* const sceneEnd = at + scene->totalSize;
        if (const char* fault = Identifier(scene->id))
            return fault;
        const uint8_t* cursor = at + sizeof(CQuestData::Scene);
        if (!Text(cursor, sceneEnd, scene->scriptLength))
            return "a scene script does not fit";
        m_Visitor.BeginScene(scene);
        for (unsigned object = 0; object < scene->objectCount; ++object)
            if (const char* fault = Object(cursor, sceneEnd, true))
                return fault;
        for (unsigned area = 0; area < scene->areaCount; ++area)
            if (const char* fault = Area(cursor, sceneEnd))
                return fault;
        m_Visitor.EndScene();
        at = sceneEnd;
        return nullptr;
    }

    // The head and its texts; cursor moves past them.
    const char* ObjectHead(const uint8_t*& cursor, const uint8_t* end, const ObjectBase*& head)
    {
        head = Head<ObjectBase>(cursor, end);
        if (!head)
            return "an object head runs past its scene";
        if (const char* fault = Identifier(head->id))
            return fault;
        cursor += sizeof(ObjectBase);
        for (int index = 0; index < kObjectTextCount; ++index)
            if (!Text(cursor, end, ObjectTextLength(*head, index)))
                return "an object's text does not fit";
        return nullptr;
    }

    const char* Object(const uint8_t*& cursor, const uint8_t* end, bool topLevel)
    {
        const ObjectBase* head = nullptr;
        if (const char* fault = ObjectHead(cursor, end, head))
            return fault;
        switch (head->type) {
        case CQuestData::RecordImage: {
            const CQuestData::ImagePart* const part = Head<CQuestData::ImagePart>(cursor, end);
            if (!part)
                return "an image part runs past its record";
            if (const char* fault = Identifier(part->textureId))
                return fault;
            cursor += sizeof(CQuestData::ImagePart);
            break;
        }
        case CQuestData::RecordClip: {
            const CQuestData::ClipPart* const part = Head<CQuestData::ClipPart>(cursor, end);
            if (!part)
                return "a clip part runs past its record";
            if (const char* fault = Identifier(part->clipId))
                return fault;
            cursor += sizeof(CQuestData::ClipPart);
            break;
        }
        case CQuestData::RecordGroup:
            return topLevel ? Group(cursor, end, head) : "a group inside a group";
        default:
            break; // no part
        }
        m_Visitor.Object(head);
        return nullptr;
    }

    const char* Group(const uint8_t*& cursor, const uint8_t* end, const ObjectBase* head)
    {
        const CQuestData::GroupPart* const part = Head<CQuestData::GroupPart>(cursor, end);
        if (!part || !Fits(cursor, end, part->size, sizeof(CQuestData::GroupPart)))
            return "a group size does not fit its scene";
        if (part->count < 0)
            return "a group's member count is negative";
        const uint8_t* const groupEnd = cursor + part->size;
        const uint8_t* member = cursor + sizeof(CQuestData::GroupPart);
        m_Visitor.BeginGroup(head);
        for (int32_t index = 0; index < part->count; ++index)
            if (const char* fault = Object(member, groupEnd, false))
                return fault;
        m_Visitor.EndGroup();
        cursor = groupEnd;
        return nullptr;
    }

    const char* Area(const uint8_t*& cursor, const uint8_t* end)
    {
        const ObjectBase* head = nullptr;
        if (const char* fault = ObjectHead(cursor, end, head))
            return fault;
        const CQuestData::AreaPart* const part = Head<CQuestData::AreaPart>(cursor, end);
        if (!part)
            return "an area part runs past its scene";
        cursor += sizeof(CQuestData::AreaPart);
        if (part->pointCount < 0 || size_t(end - cursor) / (2 * sizeof(float)) < size_t(part->pointCount))
            return "an area's points do not fit its scene";
        const float* const points = reinterpret_cast<const float*>(cursor);
        cursor += size_t(part->pointCount) * 2 * sizeof(float);
        m_Visitor.Area(head, part, points);
        return nullptr;
    }

    Visitor& m_Visitor;
};

// The visitor that only looks.
struct NoVisit
{
    void Identifier(const CQuestData::Id&) {}
    void BeginLevel(const CQuestData::Level*) {}
    void BeginScene(const CQuestData::Scene*) {}
    void Object(const ObjectBase*) {}
    void BeginGroup(const ObjectBase*) {}
    void EndGroup() {}
    void Area(const ObjectBase*, const CQuestData::AreaPart*, const float*) {}
    void EndScene() {}
    void EndLevel() {}
};

// The level records of a whole image, after the magic; null when all are sound.
template <typename Visitor>
const char* WalkImage(const uint8_t* image, size_t size, Visitor& visitor)
{
    if (size < sizeof(uint32_t))
        return "shorter than its magic";
    CImageWalk<Visitor> walk(visitor);
    const uint8_t* const end = image + size;
    for (const uint8_t* at = image + sizeof(uint32_t); at < end;) {
        if (const char* fault = walk.Level(at, end))
            return fault;
        at += reinterpret_cast<const CQuestData::Level*>(at)->totalSize;
    }
    return nullptr;
}

} // namespace qe::detail
