/*
 * Holds the levels as a list of counted references and moves them between that list and XML.
 * Loading empties the list before reading, then builds one level per element; saving writes the
 * levels in list order, so the order survives a round trip. Lookup and link updates walk the same
 * list.
 */
#include "qe/Quest.h"

#include "platform/sys/EndWatch.h"
#include "qe/Level.h"
#include "qe/NodeLists.h"
#include "zu/core/Settings.h"
#include "zu/diag/Log.h"
#include "zu/misc/XmlWriter.h"
#include "zu/misc/unicode.h"

namespace qe {

namespace {

const char* const kQuestFile = "properties/quest.xml";

} // namespace

CQuest::CQuest() = default;

CQuest::CQuest(const CQuest& other) = default;

CQuest::~CQuest() = default;

void CQuest::Load()
{
    zu::diag::CLog& log = zu::diag::g_Log::Instance();
    log.LogA("app", zu::diag::LogTrace, "CQuest::Load()");
    RemoveAll(m_Levels);
    zu::core::CSettings settings;
    settings.LoadXml(kQuestFile);
    // The first "level" anywhere, then every sibling after it, whatever the
    // root is called.
    for (const zu::core::CSettingsGroup* element = settings.GetChildRef("level", true); element;
         element = element->GetNextSiblingRef()) {
        const LevelPtr level(new CLevel());
        level->Load(element, false);
        m_Levels.push_back(level);
    }
    log.LogA("app", zu::diag::LogTrace, "done");
}

void CQuest::Save(const std::wstring& path)
{
    const ::platform::sys::CSaveInProgress saving(zu::misc::WStringToUTF8(path).c_str());
    zu::misc::CXmlWriter writer(true);
    {
        // The inner block ends the root element's lifetime before the writer is asked to save the
        // file.
        zu::misc::CXmlElement root(writer, "Quest");
        for (const LevelPtr& level : m_Levels)
            level->Save(root, false);
    }
    writer.SaveToFile(path);
}

void CQuest::InsertLevel(const LevelPtr& level, const CLevel* after)
{
    // Saving, lookup and UpdateLinks dereference each entry without a check, so a null must not
    // get into the list.
    if (!level) {
        zu::diag::g_Log::Instance().LogA("quest", zu::diag::LogWarning, "A null level is not inserted");
        return;
    }
    InsertAfter(m_Levels, level, after);
}

void CQuest::RemoveLevel(const CLevel& level)
{
    RemoveEvery(m_Levels, level);
}

CLevel* CQuest::GetLevelById(const IdString& id) const
{
    for (const LevelPtr& level : m_Levels)
        if (level->GetId() == id)
            return level.get();
    return nullptr;
}

void CQuest::UpdateLinks()
{
    for (const LevelPtr& level : m_Levels)
        level->UpdateLinks();
}

} // namespace qe
