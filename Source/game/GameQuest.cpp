#include "game/GameQuest.h"

#include "qe/Level.h"
#include "qe/ScriptRunGuard.h"
#include "zu/core/Settings.h"
#include "zu/diag/Log.h"

namespace game {

namespace {

constexpr const char* kQuestFile = "properties/quest.xml";

} // namespace

CGameQuest::CGameQuest() = default;

CGameQuest::~CGameQuest()
{
    Dispose();
}

void CGameQuest::Dispose()
{
    // Last to first, as they were made. A script that reloads the catalogue
    // may run for one of these levels: each dies after the scripts.
    while (!m_Levels.empty()) {
        qe::ReleaseAfterScripts(m_Levels.back());
        m_Levels.pop_back();
    }
    m_Quest.reset();
}

void CGameQuest::Load()
{
    zu::diag::g_Log::Instance().LogA("app", zu::diag::LogTrace, "CGameQuest::Load(): start");
    Dispose();
    m_Quest.reset(new zu::core::CSettings());
    m_Quest->LoadXml(kQuestFile);
    const unsigned count = m_Quest->GetFirstChild().EnumChildren("level");
    for (unsigned slot = 0; slot < count; ++slot)
        m_Levels.push_back(new qe::CLevel());
    zu::diag::g_Log::Instance().LogA("app", zu::diag::LogTrace, "CGameQuest::Load(): done");
}

qe::CLevel* CGameQuest::GetLoadedLevel(const IdString& id) const
{
    for (const boost::intrusive_ptr<qe::CLevel>& level : m_Levels) {
        if (level->GetId().empty())
            break;
        if (level->GetId() == id)
            return level.get();
    }
    return nullptr;
}

qe::CLevel* CGameQuest::GetLevelById(const IdString& id)
{
    // A level without an id would stay in a free slot and be built again at
    // every request: an empty id finds nothing.
    if (id.empty())
        return nullptr;
    if (!m_Quest)
        Load();
    if (qe::CLevel* const loaded = GetLoadedLevel(id))
        return loaded;
    const zu::core::CSettingsGroup* const element =
        m_Quest->GetFirstChild().GetChildByAttributeRef("level", "id", id.c_str(), false);
    if (element == nullptr)
        return nullptr;
    for (const boost::intrusive_ptr<qe::CLevel>& level : m_Levels) {
        if (level->GetId().empty()) {
            level->Load(element, false);
            return level.get();
        }
    }
    return nullptr;
}

} // namespace game
