#include "zu/lua/mluabind/impl/Host.h"

#include "zu/lua/mluabind/impl/CallLuaFunction.h"
#include "zu/lua/mluabind/impl/Declarator.h"
#include "zu/lua/mluabind/impl/ErrorTexts.h"
#include "zu/lua/mluabind/impl/GenericClass.h"
#include "zu/lua/mluabind/impl/GenericConstant.h"
#include "zu/lua/mluabind/impl/GenericFunction.h"
#include "zu/lua/mluabind/impl/GlobalFunctions.h"
#include "zu/lua/mluabind/impl/MyAlloc.h"
#include "zu/lua/mluabind/impl/RunningScripts.h"
#include "platform/sys/EndWatch.h"
#include "zu/misc/ChunkBuffer.h"
#include "zu/misc/ReleaseGate.h"

#include <algorithm>
#include <cassert>
#include <cstdarg>
#include <cstdio>
#include <lua.hpp>
#include <vector>

namespace mluabind {

unsigned long g_LuaBufferSize = 5 * 1024 * 1024;
const char* const g_LuaNamespaceDescriptionTag = "__MLUABIND_LUANAMESPACEDESCRIPTIONTAG";

CHost::LuaCallStack CHost::m_LuaCalls;
CHost* CHost::m_CurrentBindingHost = nullptr;

namespace {

// Declaration objects are bump-allocated from chunks of this size.
constexpr unsigned long kHostMemoryChunkSize = 32768;
// Error texts of the plain host are cut to this size, terminator included.
constexpr size_t kErrorBufferSize = 4096;
// The binding phases in progress, innermost last. Phases nest (a binding
// function may bind another state), so each one records whether it got its
// place on m_LuaCalls and which binding host it interrupted, and its end
// undoes exactly that.
struct BindingPhase
{
    bool entered;
    CHost* interrupted;
};
std::vector<BindingPhase> g_BindingPhases;

// What RunProtected hands to the runner. Only the body RunProtected is
// about to run is accepted: scripts can reach the runner through the
// registry and call it with any value.
struct ProtectedBody
{
    void (*body)(lua_State* L, void* context);
    void* context;
};
ProtectedBody* g_PendingBody = nullptr;

int RunPendingBody(lua_State* L)
{
    auto* pending = static_cast<ProtectedBody*>(lua_touserdata(L, 1));
    if (!pending || pending != g_PendingBody)
        return 0;
    g_PendingBody = nullptr;
    lua_settop(L, 0);
    pending->body(L, pending->context);
    return 0;
}

} // namespace

bool CHost::LuaCallStack::Push(CHost* host)
{
    const int32_t top = m_Top.load(std::memory_order_relaxed) + 1;
    if (top >= kCapacity)
        return false;
    m_Hosts[top] = host;
    // A stopped call's flag is cleared as it leaves.
    if (top == 0)
        m_Run.store(m_Run.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    // In place before a signal handler can find it.
    std::atomic_signal_fence(std::memory_order_seq_cst);
    m_Top.store(top, std::memory_order_relaxed);
    zu::misc::CReleaseGate::EnterCall();
    if (platform::sys::StopsAbout())
        i::BeginCallAfterStop(top);
    return true;
}

void CHost::LuaCallStack::Pop()
{
    const int32_t top = m_Top.load(std::memory_order_relaxed);
    assert(top >= 0);
    if (top < 0)
        return;
    m_Top.store(top - 1, std::memory_order_relaxed);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    if (m_Stopped[top].load(std::memory_order_relaxed))
        i::LeaveStoppedCall(top);
    zu::misc::CReleaseGate::LeaveCall();
}

void* l_alloc(void*, void* ptr, size_t, size_t nsize)
{
    if (nsize == 0) {
        MyFree(ptr);
        return nullptr;
    }
    void* block = MyRealloc(ptr, nsize);
    // Lua keeps doubles and pointers in its blocks.
    assert(reinterpret_cast<uintptr_t>(block) % alignof(std::max_align_t) == 0);
    return block;
}

int panic(lua_State* L)
{
    const char* text = lua_tostring(L, -1);
    std::fprintf(stderr, "PANIC: unprotected error in call to Lua API (%s)\n", text ? text : "");
    return 0;
}

CHost::CHost()
{
    if (!MyAllocIsReady())
        InitMyAlloc(g_LuaBufferSize);
    m_L = lua_newstate(l_alloc, nullptr);
    assert(m_L != nullptr && "L != 0");
    lua_atpanic(m_L, panic);
    RegisterCommons();
}

CHost::CHost(lua_State* L) : m_L(L)
{
    assert(L != nullptr && "L != 0");
    RegisterCommons();
}

CHost::~CHost()
{
    // The owner has closed the state already, so no __gc can still need a class.
    for (auto& entry : m_CPPClasses)
        entry.second->~GenericClass();
    for (auto& entry : m_Functions)
        for (i::GenericFunction* function : entry.second)
            function->~GenericFunction();
    RollBackImplicitCreated(0);
    zu::misc::ChunkBufferReleaseAllMemory(&m_HostMemory);
}

void CHost::Error(const char* format, ...)
{
    char text[kErrorBufferSize];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    lua_State* L = m_CallState ? m_CallState : m_L;
    lua_pushstring(L, text);
    lua_error(L);
}

void CHost::ReportNestingLimit(const char* what)
{
    Error("%s: error - calls into Lua nested deeper than %d levels.", what, LuaCallStack::kCapacity);
}

int CHost::RunProtected(void (*body)(lua_State* L, void* context), void* context)
{
    ProtectedBody pending{body, context};
    ProtectedBody* const outer = g_PendingBody;
    g_PendingBody = &pending;
    // Neither push allocates; lua_pcall allocates only inside its protection.
    // Whatever runs, runs in this state: on the call stack, a stop of the
    // scripts reaches it.
    const bool served = m_LuaCalls.Top() == this;
    if (!served)
        m_LuaCalls.Push(this);
    lua_rawgeti(m_L, LUA_REGISTRYINDEX, m_ProtectedRunner);
    lua_pushlightuserdata(m_L, &pending);
    const int status = lua_pcall(m_L, 1, 0, 0);
    if (!served && m_LuaCalls.Top() == this)
        m_LuaCalls.Pop();
    g_PendingBody = outer;
    return status;
}

void CHost::SetLuaMemoryBufferSize(unsigned long bytes)
{
    g_LuaBufferSize = bytes;
}

unsigned long CHost::GetLuaMemoryConsumpion()
{
    return static_cast<unsigned long>(MyAllocAllocatedBytesAmount());
}

void CHost::StartBinding()
{
    const bool entered = m_LuaCalls.Push(this);
    g_BindingPhases.push_back(BindingPhase{entered, m_CurrentBindingHost});
    m_CurrentBindingHost = this;
    if (!entered)
        ReportNestingLimit("StartBinding");
}

void CHost::FinishBinding()
{
    assert(!g_BindingPhases.empty() && "FinishBinding ends a phase that StartBinding began");
    if (g_BindingPhases.empty()) {
        m_CurrentBindingHost = nullptr;
        return;
    }
    const BindingPhase phase = g_BindingPhases.back();
    g_BindingPhases.pop_back();
    if (phase.entered)
        m_LuaCalls.Pop();
    m_CurrentBindingHost = phase.interrupted;
}

void* CHost::AllocateHostMemory(unsigned long bytes)
{
    assert(m_CurrentBindingHost && "declarations are made between StartBinding and FinishBinding");
    if (!m_CurrentBindingHost)
        return nullptr;
    void* block = zu::misc::ChunkBufferAllocateSpace(&m_CurrentBindingHost->m_HostMemory, kHostMemoryChunkSize, bytes);
    assert(block && "a declaration object fits a chunk");
    return block;
}

// Walks the dotted path from the table at index `table`, creating missing
// tables on the way, and calls leaf(table, key) for the last component.
template <class Item, class Leaf>
void CHost::InsertRec(int table, std::string_view path, Item& item, Leaf leaf)
{
    lua_State* L = m_L;
    const size_t dot = path.find('.');
    if (dot == std::string_view::npos) {
        const std::string key(path);
        (this->*leaf)(L, table, key.c_str(), item);
        return;
    }
    const std::string component(path.substr(0, std::min<size_t>(dot, i::kMaxNameComponent)));
    lua_pushlstring(L, component.data(), component.size());
    lua_gettable(L, table);
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
    }
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        assert(false && "an item is declared inside a value that is not a table");
        return;
    }
    InsertRec(lua_gettop(L), path.substr(dot + 1), item, leaf);
    lua_pushlstring(L, component.data(), component.size());
    lua_insert(L, -2);
    lua_settable(L, table);
}

void CHost::Insert(i::DeclaratorClass& declarator)
{
    InsertProtected(declarator, &CHost::InsertDeclarations);
    // Its lists go also when an error cut the insertion short.
    declarator.~DeclaratorClass();
}

void CHost::Insert(i::GenericClass& klass)
{
    InsertProtected(klass, &CHost::InsertClass);
}

void CHost::Insert(i::GenericFunction& function)
{
    InsertProtected(function, &CHost::InsertFunction);
}

void CHost::Insert(i::GenericConstant& constant)
{
    InsertProtected(constant, &CHost::InsertConstant);
}

// Binding allocates in Lua, and a state that has run scripts may have a
// finaliser pending that raises: the insertion runs protected, and such an
// error is reported as a script error.
template <class Item>
void CHost::InsertProtected(Item& item, void (CHost::*insert)(Item&))
{
    struct Insertion
    {
        CHost* host;
        Item* item;
        void (CHost::*insert)(Item&);
    } insertion{this, &item, insert};
    const auto run = [](lua_State*, void* context) {
        const auto* pending = static_cast<Insertion*>(context);
        (pending->host->*pending->insert)(*pending->item);
    };
    if (RunProtected(run, &insertion) != 0)
        i::ReportErrorValue(this, m_L);
}

void CHost::InsertDeclarations(i::DeclaratorClass& declarator)
{
    for (i::GenericClass* klass : declarator.GetClasses())
        InsertClass(*klass);
    for (i::GenericFunction* function : declarator.GetFunctions())
        InsertFunction(*function);
    for (i::GenericConstant* constant : declarator.GetConstants())
        InsertConstant(*constant);
}

void CHost::InsertClass(i::GenericClass& klass)
{
    InsertRec(LUA_GLOBALSINDEX, klass.GetFullName().View(), klass, &CHost::InsertClassAt);
}

void CHost::InsertFunction(i::GenericFunction& function)
{
    InsertRec(LUA_GLOBALSINDEX, function.GetFullName().View(), function, &CHost::InsertFunctionAt);
}

void CHost::InsertConstant(i::GenericConstant& constant)
{
    InsertRec(LUA_GLOBALSINDEX, constant.GetFullName().View(), constant, &CHost::InsertConstantAt);
}

void CHost::InsertConstantAt(lua_State* L, int table, const char*, i::GenericConstant& constant)
{
    lua_pushstring(L, constant.GetName().c_str());
    constant.PutOnStack(L);
    lua_rawset(L, table);
    // Its value lives on in Lua only.
    constant.~GenericConstant();
}

void CHost::InsertFunctionAt(lua_State* L, int table, const char*, i::GenericFunction& function)
{
    // The second upvalue spares the dispatcher a lookup by name on every
    // call: map nodes never move, so the set's address stays valid. A name
    // with one overload is served by that overload's own dispatcher; the
    // closure a further overload stores in its place is the host's.
    FunctionSet& set = m_Functions[function.GetFullName()];
    set.push_back(&function);
    lua_pushstring(L, function.GetName().c_str());
    lua_pushlstring(L, function.GetFullName().c_str(), function.GetFullName().size());
    lua_pushlightuserdata(L, &set);
    lua_pushcclosure(L, set.size() == 1 ? function.GetSoleOverloadDispatcher() : LuaGlobalFunctionDispatcher, 2);
    lua_rawset(L, table);
}

void CHost::InsertClassAt(lua_State* L, int table, const char*, i::GenericClass& klass)
{
    assert(m_CPPClasses.count(klass.GetTypeID()) == 0 && "Class was already inserted into host");
    if (m_CPPClasses.count(klass.GetTypeID()) != 0)
        return;
    klass.CreateReachableClassesCache(*this);
    m_CPPClasses[klass.GetTypeID()] = &klass;
    m_LuaClasses[klass.GetFullName()] = &klass;

    // The class table: an existing value is reused (a namespace declared before it).
    lua_pushstring(L, klass.GetName().c_str());
    lua_rawget(L, table);
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
    }
    const int classTable = lua_gettop(L);
    lua_pushstring(L, g_LuaNamespaceDescriptionTag);
    lua_pushlstring(L, klass.GetFullName().c_str(), klass.GetFullName().size());
    lua_rawset(L, classTable);
    if (!lua_getmetatable(L, classTable))
        lua_newtable(L);
    if (klass.HasConstructors()) {
        lua_pushstring(L, "__call");
        lua_pushlightuserdata(L, &klass);
        lua_pushcclosure(L, LuaGlobalConstructorsDispatcher, 1);
        lua_rawset(L, -3);
    }
    lua_setmetatable(L, classTable);
    klass.RegisterClassNamespaceDetails(*this, L);
    lua_pushstring(L, klass.GetName().c_str());
    lua_insert(L, -2);
    lua_rawset(L, table);
}

i::GenericClass* CHost::FindCPPGenericClass(const Loki::TypeInfo& type) const
{
    auto found = m_CPPClasses.find(type);
    return found == m_CPPClasses.end() ? nullptr : found->second;
}

i::GenericClass* CHost::FindLuaGenericClass(const char* fullName) const
{
    if (!fullName)
        return nullptr;
    auto found = m_LuaClasses.find(std::string_view(fullName));
    return found == m_LuaClasses.end() ? nullptr : found->second;
}

bool CHost::IsLuaFunctionExist(const char* path) const
{
    if (!path)
        return false;
    // Engine objects on the path answer through their __index, which serves
    // the current host: this one, as for a call by the same name.
    CHost* self = const_cast<CHost*>(this);
    LuaCallScope scope(self);
    if (!scope.Entered())
        return false;
    struct Lookup
    {
        const char* path;
        bool found;
    } lookup{path, false};
    const auto find = [](lua_State* L, void* context) {
        auto* wanted = static_cast<Lookup*>(context);
        wanted->found = i::FindLuaFunction(L, wanted->path);
    };
    if (self->RunProtected(find, &lookup) != 0) {
        i::ReportErrorValue(self, m_L);
        return false;
    }
    return lookup.found;
}

void CHost::PushImplicitCreated(void* object, void (*release)(void*))
{
    m_ImplicitCreated.push_back(i::ImplicitCreatedHolder{object, release});
}

void CHost::RollBackImplicitCreated(unsigned long count)
{
    while (m_ImplicitCreated.size() > count) {
        const i::ImplicitCreatedHolder newest = m_ImplicitCreated.back();
        m_ImplicitCreated.pop_back();
        newest.release(newest.object);
    }
}

void CHost::RegisterCommons()
{
    // The scripts run on the thread that makes the first host.
    i::InstallScriptStopper();
    lua_register(m_L, "__get_rtti_type", i::LuaGetRTTIType);
    lua_register(m_L, "__get_type", i::LuaGetType);
    lua_register(m_L, "__get_typeex", i::LuaGetTypeEx);
    lua_register(m_L, "__cast_unsafe", i::LuaCastUnsafe);
    lua_register(m_L, "__const", i::LuaMakeConst);
    lua_register(m_L, "__cast", i::LuaCast);
    lua_pushcfunction(m_L, RunPendingBody);
    m_ProtectedRunner = luaL_ref(m_L, LUA_REGISTRYINDEX);
}

} // namespace mluabind
