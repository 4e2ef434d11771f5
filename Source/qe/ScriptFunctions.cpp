/*
 * Gives scripts a set of free functions and starts a level by preparing its Lua state and calling
 * into the quest script. The level start checks the state, binds the missing APIs, defines the
 * init script, loads the quest script and calls its entry function, in that order. Tree nodes
 * reach scripts as integers from one process-wide table, which hands out numbers on request, looks
 * them up and drops them when a node is reported dead. The other functions keep no state: they
 * edit text, place the mouse cursor or search a clip, and those that take pointers answer null
 * with a neutral result.
 */
#include "qe/ScriptFunctions.h"

#include "qe/Level.h"
#include "qe/LuaBind.h"
#include "qe/MiniGameWidget.h"
#include "qe/ObjectsBox.h"
#include "qe/SceneObject.h"
#include "qe/ScriptRunGuard.h"
#include "qe/StoredScripts.h"
#include "qe/TreeNode.h"
#include "zu/core/Application.h"
#include "zu/core/Settings.h"
#include "zu/core/SystemIntegration.h"
#include "zu/diag/Log.h"
#include "zu/graphics/Renderer.h"
#include "zu/gui/Window.h"
#include "zu/lua/Lua.h"
#include "zu/lua/ScriptCall.h"
#include "zu/misc/StringFormat.h"
#include "zu/misc/animation/Clip.h"
#include "zu/misc/animation/ClipObject.h"

#include <cstring>
#include <mutex>
#include <unordered_map>

namespace qe {

namespace {

const char* const kQuestScript = "scripts/game_engine/quest.lua";

std::wstring DollarsToS(std::wstring text)
{
    for (wchar_t& c : text)
        if (c == L'$')
            c = L'S';
    return text;
}

// Numbers handed out for tree nodes. A node's number is never given to
// another node, so a number a script kept for a dead node finds nothing
// instead of whatever lives at the old address now.
class CNodeHandles
{
public:
    // Gives the known number of a node or assigns the next one. The first node asked about gets 1,
    // a second gets 2, and asking about the first again still gives 1.
    int HandleOf(CTreeNode* node)
    {
        // Held for the whole lookup and insertion, so two threads asking about one node cannot
        // give it two numbers.
        std::lock_guard<std::mutex> lock(m_Mutex);
        const auto known = m_Handles.find(node);
        if (known != m_Handles.end())
            return known->second;
        // Numbers stay positive because TreeNodeToInt uses 0 for a null node.
        if (m_Next <= 0)
            m_Next = 1;
        while (m_Nodes.count(m_Next))
            ++m_Next;
        const int handle = m_Next++;
        // Both maps are filled under the same lock, so that each entry in one has its counterpart
        // in the other.
        m_Handles.emplace(node, handle);
        m_Nodes.emplace(handle, node);
        return handle;
    }

    CTreeNode* NodeOf(int handle)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        const auto found = m_Nodes.find(handle);
        return found == m_Nodes.end() ? nullptr : found->second;
    }

    // A node that was never given a number has no entry, and the call does nothing. The pointer
    // serves only as a key and is not dereferenced, so the node may already be partly destroyed.
    void Forget(const CTreeNode* node)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        const auto known = m_Handles.find(node);
        if (known == m_Handles.end())
            return;
        // Goes first because it reads the number through the iterator that the next line
        // invalidates. Both entries must go: one left in m_Handles would give the old number to a
        // new node made at the same address.
        m_Nodes.erase(known->second);
        m_Handles.erase(known);
    }

private:
    // Guards both maps and the counter.
    std::mutex m_Mutex;
    std::unordered_map<const CTreeNode*, int> m_Handles;
    std::unordered_map<int, CTreeNode*> m_Nodes;
    int m_Next = 1;
};

// Never destroyed: nodes may die during static destruction.
CNodeHandles& NodeHandles()
{
    static auto* const handles = new CNodeHandles();
    return *handles;
}

} // namespace

// Returns 0 without running any script when the state is null, the call cannot be entered or the
// framework's classes are missing. Past those checks, the result is what quest.StartLevel gives.
int StartLevel(zu::lua::CLua* lua, zu::gui::CWindow* window, CLevel* level, const IdString& levelId,
               const zu::core::CSettings* settings, const std::string& initScript, const std::wstring& first,
               const std::wstring& second, bool flag)
{
    if (!lua) {
        zu::diag::g_Log::Instance().LogA("quest", zu::diag::LogError, "qe.StartLevel: no script state to start the level in");
        return 0;
    }
    // The steps run as one call into the state: a script that lets the state
    // go meanwhile does not end it before the start is over.
    mluabind::CHost::LuaCallScope call(lua);
    if (!call.Entered()) {
        lua->ReportNestingLimit("qe.StartLevel");
        return 0;
    }
    // The quest engine's classes derive from the framework's, which must be there first.
    if (!lua->FindCPPGenericClass(Loki::TypeInfo(typeid(zu::gui::CWidget)))) {
        lua->Error("qe.StartLevel: error - the state \"%s\" lacks the framework's script API (zu.lua.BindZU).\n",
                   lua->GetId().c_str());
        return 0;
    }
    // The init and quest scripts may let the level go.
    const CScriptRunGuard running;
    // A level started again in its state finds the APIs there already: a
    // class can be inserted into a state only once.
    if (!lua->FindCPPGenericClass(Loki::TypeInfo(typeid(CLevel))))
        LuaBind(*lua);
    if (!lua->FindCPPGenericClass(Loki::TypeInfo(typeid(sminigames::CMiniGameWidget))))
        sminigames::LuaBindMiniGames(*lua);
    // The init function is defined before the quest script loads, so the quest script can already
    // find it.
    lua->Run(MakeInitScriptChunk(initScript));
    lua->LoadScript(kQuestScript);
    // The call below passes bare character pointers. These local copies keep them valid even if
    // the script changes or frees the strings behind the references.
    const std::string id(levelId.c_str());
    const std::wstring firstText(first);
    const std::wstring secondText(second);
    return zu::lua::CallScript<int>(lua, "quest.StartLevel", window, level, id.c_str(), settings, firstText.c_str(),
                                    secondText.c_str(), flag);
}

bool OnClose(zu::lua::CLua* lua)
{
    return zu::lua::CallScript<bool>(lua, "quest.OnClose");
}

// For "  Ca$h " the first non-space is at 2 and the last at 5, so four characters are kept and the
// result is "CaSh". Spaces inside the name stay.
std::wstring PrepareProfileName(const std::wstring& name)
{
    const size_t begin = name.find_first_not_of(L' ');
    // Reached by an empty name and by one made of spaces alone; past this check the second search
    // must find a character too.
    if (begin == std::wstring::npos)
        return std::wstring();
    const size_t end = name.find_last_not_of(L' ');
    return DollarsToS(name.substr(begin, end - begin + 1));
}

std::wstring ReplaceDollarByS(const std::wstring& text)
{
    return DollarsToS(text);
}

// Scales the point from the source resolution to the active rectangle and adds the rectangle's
// origin. With a 1024 x 768 source and an active area of 960 x 720 at (160, 0), both scales are
// 0.9375 and (512, 384) becomes (640, 360).
void ChangeCursorPos(int x, int y)
{
    zu::core::CApplication* const application = zu::core::g_Application;
    if (!application || !application->GetRenderer() || !application->GetSystemIntegration())
        return;
    const zu::graphics::CRenderer& renderer = *application->GetRenderer();
    const zu::graphics::CRenderer::RectF active = renderer.GetActiveRect();
    const zu::misc::Vector<int> source = renderer.GetSourceResolution();
    // Both sides are divisors below.
    if (source.x <= 0 || source.y <= 0)
        return;
    const float scaleX = active.width / static_cast<float>(source.x);
    const float scaleY = active.height / static_cast<float>(source.y);
    zu::misc::Vector<int> point(static_cast<int>(static_cast<float>(x) * scaleX + active.x),
                                static_cast<int>(static_cast<float>(y) * scaleY + active.y));
    // Converts the point in place; the cursor is then set from the converted value.
    application->GetSystemIntegration()->ClientCoordsIntoScreen(point);
    application->GetSystemIntegration()->SetMouseCursorPos(point);
}

std::wstring StringFormat(const std::wstring& format, int a, int b)
{
    wchar_t buffer[1024];
    zu::misc::StringFormatW(buffer, 1024, format.c_str(), a, b);
    return buffer;
}

// The text is passed as a pointer to wide characters, so the format's placeholder must take a wide
// string, and a null character inside the text ends it.
std::wstring StringFormat(const std::wstring& format, const std::wstring& text)
{
    wchar_t buffer[1024];
    zu::misc::StringFormatW(buffer, 1024, format.c_str(), text.c_str());
    return buffer;
}

zu::misc::anim::CClipObject* Clip_GetObjectById(zu::misc::anim::CClip* clip, const char* id)
{
    // strcmp below must not be given a null id.
    if (!clip || !id)
        return nullptr;
    for (size_t i = 0; i < clip->GetObjectsCount(); ++i) {
        zu::misc::anim::CClipObject* const object = clip->GetObject(i);
        if (object && std::strcmp(object->GetId().c_str(), id) == 0)
            return object;
    }
    return nullptr;
}

// Objects that are hidden or of another animation type do not count. With visible play-once
// periods of 500 and 1200 and a looping one of 3000, the result is 1200.
float GetClipTime(const zu::misc::anim::CClip* clip)
{
    if (!clip)
        return 0.0f;
    // Starting below zero keeps a clip whose only matching object has period 0 (result 0) apart
    // from a clip with no matching object (result -1).
    float longest = -1.0f;
    for (size_t i = 0; i < clip->GetObjectsCount(); ++i) {
        const zu::misc::anim::CClipObject* const object = clip->GetObject(i);
        if (!object || object->GetAnimationType() != zu::misc::anim::CClipObject::AnimationTypeOnce ||
            !object->IsVisible())
            continue;
        const float period = static_cast<float>(object->GetPeriodTime());
        if (period > longest)
            longest = period;
    }
    return longest;
}

CSceneObject* FindObjectInventCondition(CBaseSceneObject* object)
{
    // The cast gives null both when the box finds nothing and when what it finds is not a
    // CSceneObject.
    return dynamic_cast<CSceneObject*>(CObjectsBox::FindObjectInventCondition(object));
}

int TreeNodeToInt(CTreeNode* node)
{
    return node ? NodeHandles().HandleOf(node) : 0;
}

CTreeNode* IntToIntTreeNode(int handle)
{
    // 0 is answered without a lookup, as the counterpart of the null node in TreeNodeToInt.
    return handle == 0 ? nullptr : NodeHandles().NodeOf(handle);
}

void ForgetTreeNodeHandle(const CTreeNode* node)
{
    NodeHandles().Forget(node);
}

} // namespace qe
