// Building fresh levels from the quest image. A built level copies all it
// takes (identifiers, texts, numbers) and keeps no pointer into the image.
#include "qe/Area.h"
#include "qe/ClipObject.h"
#include "qe/ImageObject.h"
#include "qe/Level.h"
#include "qe/QuestData.h"
#include "qe/QuestDataWalk.h"
#include "qe/Scene.h"
#include "qe/SceneGroup.h"
#include "zu/diag/Log.h"
#include "zu/misc/unicode.h"

#include <memory>

namespace qe {

namespace {

using detail::ObjectBase;
using detail::TextAt;

// A dump of an engine that kept a colour's components as the quest file
// wrote them may hold one beyond 0..255: it is read as the nearest value.
// The dump keeps each signed 16-bit component in 16 bits, so 65535 is -1.
zu::graphics::Color PartColour(const CBaseSceneObject& object, const uint16_t (&colour)[4])
{
    bool inRange = true;
    // The casts bring the sign back before the range check. Without them a stored 65535 would
    // count as far above 255 and be read as 255, while as -1 its nearest value is 0.
    const zu::graphics::Color read = zu::graphics::Color::FromDataComponents(
        int16_t(colour[0]), int16_t(colour[1]), int16_t(colour[2]), int16_t(colour[3]), inRange);
    if (!inRange)
        zu::diag::g_Log::Instance().LogA("quest", zu::diag::LogWarning,
                                         "Object \"%s\": its colour in the quest dump has a component outside "
                                         "0..255; it is read as the nearest value in that range",
                                         object.GetId().c_str());
    return read;
}

// Serves ImagePart and ClipPart alike, which share these field names. The object's identifier must
// be set beforehand, because PartColour names the object in its warning; both loaders call
// LoadObjectBaseFromData first.
template <typename Part>
void ApplyPlacement(CBaseSceneObject& object, const Part& part)
{
    object.SetColor(PartColour(object, part.colour));
    object.SetPos(zu::misc::Vector<float>(part.offset[0], part.offset[1]));
    object.SetSize(zu::misc::Vector<float>(part.size[0], part.size[1]));
    object.SetAngle(part.angle);
}

// Builds a level as the walk reports its records. Scenes, objects, group
// members, areas and points are inserted each right after the one before,
// so they keep the image's order.
class CLevelBuilder
{
public:
    void Identifier(const CQuestData::Id&) {}

    void BeginLevel(const CQuestData::Level* record)
    {
        m_Level.reset(new CLevel());
        m_Level->SetId(record->id);
        // The texts lie straight after the head, and the stored lengths include the padding, so
        // adding one leads to the next text. An "s1" of 5 bytes is stored as 8, which puts "s2" at
        // 108 + 8 = 116 bytes from the record; a length of 0 moves nothing.
        const uint8_t* text = detail::Bytes(record) + sizeof(CQuestData::Level);
        for (int index = 0; index < CLevel::ScriptCount; ++index) {
            m_Level->SetLuaScript(TextAt(text, record->scriptLength[index]), index);
            text += record->scriptLength[index];
        }
    }

    void BeginScene(const CQuestData::Scene* record)
    {
        m_Scene.reset(new CScene());
        m_Scene->SetId(record->id);
        m_Scene->SetFlags(record->flags);
        m_Scene->SetSize(zu::misc::Vector<float>(record->size[0], record->size[1]));
        m_Scene->SetOffset(zu::misc::Vector<float>(record->offset[0], record->offset[1]));
        m_Scene->SetScript(TextAt(detail::Bytes(record) + sizeof(CQuestData::Scene), uint32_t(record->scriptLength)));
        // These still point into the scene before, where nothing of this scene may be inserted.
        // m_PreviousScene is kept, since it orders the scenes of the whole level.
        m_PreviousObject = nullptr;
        m_PreviousArea = nullptr;
    }

    // Records of other types hold nothing the level shows.
    void Object(const ObjectBase* record)
    {
        boost::intrusive_ptr<CBaseSceneObject> object;
        // The loaders move the pointer they are given past the record. Here that is this method's
        // own copy, so the walk's position is not touched.
        if (record->type == CQuestData::RecordImage)
            object = LoadImageFromData(record);
        else if (record->type == CQuestData::RecordClip)
            object = LoadClipFromData(record);
        if (!object)
            return;
        // m_Group is set only between BeginGroup and EndGroup, and that alone decides whether a
        // record becomes a group member or an object of the scene itself.
        if (m_Group) {
            m_Group->InsertChild(object, m_PreviousMember);
            object->SetParentGroup(m_Group.get());
            m_PreviousMember = object.get();
        } else {
            m_Scene->InsertObject(object, m_PreviousObject);
            m_PreviousObject = object.get();
        }
    }

    // The group is filled while still outside the scene; EndGroup inserts it once its members are
    // in.
    void BeginGroup(const ObjectBase* record)
    {
        m_Group.reset(new CSceneGroup());
        LoadObjectBaseFromData(m_Group.get(), record);
        m_PreviousMember = nullptr;
    }

    void EndGroup()
    {
        // Members moved only m_PreviousMember, so m_PreviousObject still names what stood before
        // the group, and the group takes its own place in the scene's order.
        m_Scene->InsertObject(m_Group, m_PreviousObject);
        m_PreviousObject = m_Group.get();
        // Sends the objects that follow to the scene again. From here m_PreviousObject relies on
        // the scene to keep the group alive.
        m_Group.reset();
    }

    void Area(const ObjectBase* record, const CQuestData::AreaPart* part, const float* points)
    {
        const boost::intrusive_ptr<CArea> area(new CArea());
        LoadObjectBaseFromData(area.get(), record);
        // An area's place is its points; these change nothing.
        area->SetPos(zu::misc::Vector<float>(part->offset[0], part->offset[1]));
        area->SetSize(zu::misc::Vector<float>(part->size[0], part->size[1]));
        area->SetAngle(part->angle);
        CAreaPoint* previous = nullptr;
        for (int32_t index = 0; index < part->pointCount; ++index) {
            // Coordinates alternate x and y: the point with index 2 takes points[4] and points[5].
            const CArea::PointPtr point(
                new CAreaPoint(zu::misc::Vector<float>(points[2 * index], points[2 * index + 1])));
            area->InsertPoint(point, previous);
            previous = point.get();
        }
        m_Scene->InsertArea(area, m_PreviousArea);
        m_PreviousArea = area.get();
    }

    void EndScene()
    {
        // Runs when all objects, groups and areas of the scene are in, so the list is made from
        // the finished scene.
        m_Scene->UpdateTotalChildList();
        m_Level->InsertScene(m_Scene, m_PreviousScene);
        m_PreviousScene = m_Scene.get();
        m_Scene.reset();
    }

    void EndLevel() {}

    // The level, which nothing holds yet; null before BeginLevel.
    CLevel* Release() { return m_Level.release(); }

private:
    // Owned here until Release hands it out; a level never released is deleted with the builder.
    std::unique_ptr<CLevel> m_Level;
    boost::intrusive_ptr<CScene> m_Scene;
    boost::intrusive_ptr<CSceneGroup> m_Group;
    // The four markers own nothing. Each names the last element inserted at its level of nesting,
    // and null means that none has been inserted yet.
    const CScene* m_PreviousScene = nullptr;
    const CBaseSceneObject* m_PreviousObject = nullptr;
    const CBaseSceneObject* m_PreviousMember = nullptr;
    const CBaseSceneObject* m_PreviousArea = nullptr;
};

} // namespace

CLevel* LoadLevelFromData(const CQuestData::Level* level)
{
    // totalSize counts the head too, so a value below 108 could not even cover the record being
    // read. It also sets the end of the walk below.
    if (!level || level->totalSize < int32_t(sizeof(CQuestData::Level)))
        return nullptr;
    CLevelBuilder builder;
    detail::CImageWalk<CLevelBuilder> walk(builder);
    const uint8_t* const start = detail::Bytes(level);
    // The walk drives the builder while it reads and returns null on success, so a fault can turn
    // up after part of the level has been built.
    if (const char* fault = walk.Level(start, start + level->totalSize)) {
        zu::diag::g_Log::Instance().LogA("quest", zu::diag::LogError, "Level \"%s\" is not built: %s",
                                         level->id.c_str(), fault);
        // Discards the partly built level. Release gives null if the fault came before BeginLevel,
        // and deleting null does nothing.
        delete builder.Release();
        return nullptr;
    }
    return builder.Release();
}

void LoadObjectBaseFromData(CBaseSceneObject* object, const ObjectBase* head)
{
    object->SetId(head->id);
    object->SetObjectFlags(head->objectFlags);
    const uint8_t* text = detail::Bytes(head) + sizeof(ObjectBase);
    // The hint comes before the scripts in the record, so it has to be stepped over even though
    // its text is converted to wide characters and theirs is not.
    object->SetHint(head->hintLength ? zu::misc::ANSIToWString(TextAt(text, head->hintLength)) : std::wstring());
    text += head->hintLength;
    for (int slot = 0; slot < CBaseSceneObject::ScriptCount; ++slot) {
        object->SetLuaScript(TextAt(text, head->scriptLength[slot]), CBaseSceneObject::Scripts(slot));
        text += head->scriptLength[slot];
    }
}

// Returns a bare new object which the caller must take hold of, as CLevelBuilder::Object does with
// its intrusive pointer.
CImageObject* LoadImageFromData(const ObjectBase*& record)
{
    CImageObject* const image = new CImageObject();
    LoadObjectBaseFromData(image, record);
    // Found from the head's text lengths, so this must come before record is moved. Texts are
    // padded to multiples of 4, which keeps the part aligned for reading in place.
    const uint8_t* const partBytes = detail::PastObjectTexts(record);
    const CQuestData::ImagePart& part = *reinterpret_cast<const CQuestData::ImagePart*>(partBytes);
    image->SetTextureId(part.textureId);
    ApplyPlacement(*image, part);
    // With no texts an image record takes 112 + 124 = 236 bytes, and the next record starts there.
    record = reinterpret_cast<const ObjectBase*>(partBytes + sizeof(CQuestData::ImagePart));
    return image;
}

CClipObject* LoadClipFromData(const ObjectBase*& record)
{
    CClipObject* const clip = new CClipObject();
    LoadObjectBaseFromData(clip, record);
    const uint8_t* const partBytes = detail::PastObjectTexts(record);
    const CQuestData::ClipPart& part = *reinterpret_cast<const CQuestData::ClipPart*>(partBytes);
    clip->SetClipId(part.clipId);
    // Every byte value other than 0 counts as true; the compiler writes 1 or 0.
    clip->UseAlpha(part.useAlpha != 0);
    ApplyPlacement(*clip, part);
    // The step is the size of ClipPart, 4 bytes more than an image's, so the loader must match the
    // record's type or the next record is read from the wrong place.
    record = reinterpret_cast<const ObjectBase*>(partBytes + sizeof(CQuestData::ClipPart));
    return clip;
}

} // namespace qe
