#pragma once
// The binding host: owner of one Lua 5.1 state and of everything bound into
// it. It creates the state on the shared memory pool, offers the script-side
// utility functions, keeps the registries of bound classes (by native type and
// by script name) and of the overload sets of free functions (by script name),
// provides the memory in which declarations are built, and the stack of
// temporaries argument conversion creates.
//
// Every C function that Lua calls learns which host it serves from the
// process-wide stack m_LuaCalls: whoever calls into Lua pushes its host first
// (binding phases, script runs, calls from the engine into Lua). The stack has
// a fixed depth; a call that would go deeper is refused with a script error.
// While any call is on it, the release gate (zu/misc/ReleaseGate.h) keeps
// the memory of what the scripts end until the engine is done with it.
#include "zu/lua/mluabind/impl/CalledNameCache.h"
#include "zu/lua/mluabind/impl/MethodValueCache.h"
#include "zu/lua/mluabind/impl/SimpleString.h"
#include "zu/lua/mluabind/impl/Temporaries.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <loki/LokiTypeInfo.h>
#include <map>
#include <string>
#include <string_view>
#include <vector>

struct lua_State;

namespace mluabind {

namespace i {
class GenericClass;
class GenericFunction;
class GenericConstant;
class DeclaratorClass;
} // namespace i

// Size of the memory pool that the first host creates (the game sets 20 MiB first).
extern unsigned long g_LuaBufferSize;
// Every class table names its class under this key.
extern const char* const g_LuaNamespaceDescriptionTag;

// The states' allocation function, on the shared pool.
void* l_alloc(void* ud, void* ptr, size_t osize, size_t nsize);
// Prints the error of an unprotected call; the interpreter then ends the process.
int panic(lua_State* L);

class CHost
{
public:
    // Hosts serving the calls in progress; the top one is the current host.
    // Each call runs in its host's state: a stop of the scripts
    // (RunningScripts.h) reads the stack from a signal handler, and the end
    // watch its depth from a thread of its own.
    struct LuaCallStack
    {
        static constexpr int kCapacity = 32;

        CHost* m_Hosts[kCapacity] = {};
        // The call was stopped: its state raises an error at every step.
        std::atomic<bool> m_Stopped[kCapacity] = {};
        std::atomic<int32_t> m_Top{-1};
        // Which run of calls goes on: one more each time the stack begins.
        std::atomic<unsigned> m_Run{0};

        // False, and nothing pushed, when the stack is full.
        bool Push(CHost* host);
        void Pop();
        CHost* Top() const
        {
            const int32_t top = m_Top.load(std::memory_order_relaxed);
            return top >= 0 ? m_Hosts[top] : nullptr;
        }
        int Depth() const { return m_Top.load(std::memory_order_relaxed) + 1; }
    };
    static LuaCallStack m_LuaCalls;
    static CHost* m_CurrentBindingHost;
    // Keeps a host on m_LuaCalls for the length of a scope, also when a script
    // error unwinds it. Entered() is false when the stack was full: the caller
    // must then not call into Lua (ReportNestingLimit says why).
    class LuaCallScope
    {
    public:
        explicit LuaCallScope(CHost* host) : m_Entered(m_LuaCalls.Push(host)) {}
        ~LuaCallScope()
        {
            if (m_Entered)
                m_LuaCalls.Pop();
        }
        LuaCallScope(const LuaCallScope&) = delete;
        LuaCallScope& operator=(const LuaCallScope&) = delete;
        bool Entered() const { return m_Entered; }

    private:
        bool m_Entered;
    };

    CHost();
    explicit CHost(lua_State* L);
    virtual ~CHost();
    CHost(const CHost&) = delete;
    CHost& operator=(const CHost&) = delete;

    // Formats the text (cut to 4,095 characters) and raises it as a Lua error
    // on the state whose call is being served. Hosts that report errors some
    // other way override it and return; every caller goes on after it.
    virtual void Error(const char* format, ...) __attribute__((format(printf, 2, 3)));

    static void SetLuaMemoryBufferSize(unsigned long bytes);
    static unsigned long GetLuaMemoryConsumpion();

    // Brackets every registration: makes this host the binding host and the
    // current host. Phases may nest; each FinishBinding ends the innermost
    // one and brings back the hosts that were current before it.
    void StartBinding();
    static void FinishBinding();
    // Memory for a declaration object, from the binding host's chunks (32 KiB
    // each, aligned for any object); null outside a binding phase.
    static void* AllocateHostMemory(unsigned long bytes);

    // Classes, then functions, then constants of the declarator, each at its
    // full dotted path under the globals; then the declarator is destroyed.
    void Insert(i::DeclaratorClass& declarator);
    void Insert(i::GenericClass& klass);
    void Insert(i::GenericFunction& function);
    void Insert(i::GenericConstant& constant);

    i::GenericClass* FindCPPGenericClass(const Loki::TypeInfo& type) const;
    i::GenericClass* FindLuaGenericClass(const char* fullName) const;

    // True when the dotted path leads from the globals to a non-nil value; the
    // stack is left as it was. The path must stay as it is until the answer
    // (see FindLuaFunction).
    bool IsLuaFunctionExist(const char* path) const;
    bool IsLuaFunctionExist(const std::string& path) const { return IsLuaFunctionExist(path.c_str()); }

    unsigned long GetImplicitCreatedCount() const { return static_cast<unsigned long>(m_ImplicitCreated.size()); }
    void PushImplicitCreated(void* object, void (*release)(void*));
    // Releases the newest temporaries until `count` remain.
    void RollBackImplicitCreated(unsigned long count);

    lua_State* GetLuaState() const { return m_L; }
    i::MethodValueCache& GetMethodValueCache() { return m_MethodValues; }
    i::CalledNameCache& GetCalledNameCache() { return m_CalledNames; }
    static CHost* GetCurrentHost() { return m_LuaCalls.Top(); }

    // Reports through Error that a call was refused for the depth of m_LuaCalls.
    void ReportNestingLimit(const char* what);

    // Runs body(L, context) in protected mode on this host's state, in a stack
    // frame of its own, and leaves the stack as it was. Returns 0, or Lua's
    // error status with the error value pushed. Whatever the engine does in
    // Lua outside a script call goes through here: any allocation may run the
    // collector, and a script's finaliser may raise an error there, which
    // unprotected would end the process. The body may raise errors; it must
    // not keep objects with destructors alive across Lua calls that may.
    int RunProtected(void (*body)(lua_State* L, void* context), void* context);

    // The overloads of one full name, in insertion order.
    using FunctionSet = std::vector<i::GenericFunction*>;

    // Behind every bound free function with more than one overload, and the
    // way on for the others: picks the cheapest overload and calls it.
    static int LuaGlobalFunctionDispatcher(lua_State* L);
    // The __call of every class table with constructors.
    static int LuaGlobalConstructorsDispatcher(lua_State* L);

    // Errors raised by Error go to the state whose call is being served (a
    // coroutine's own state, not the main one). Dispatchers name it for the
    // length of their call.
    class CallStateScope
    {
    public:
        CallStateScope(CHost* host, lua_State* L) : m_Host(host), m_Previous(host->m_CallState)
        {
            host->m_CallState = L;
        }
        ~CallStateScope() { m_Host->m_CallState = m_Previous; }
        CallStateScope(const CallStateScope&) = delete;
        CallStateScope& operator=(const CallStateScope&) = delete;

    private:
        CHost* m_Host;
        lua_State* m_Previous;
    };

protected:
    void RegisterCommons();

private:
    // The overloads a bound function's closure names; null after reporting.
    const FunctionSet* FindFunctionSet(lua_State* L);

    template <class Item>
    void InsertProtected(Item& item, void (CHost::*insert)(Item&));
    void InsertDeclarations(i::DeclaratorClass& declarator);
    void InsertClass(i::GenericClass& klass);
    void InsertFunction(i::GenericFunction& function);
    void InsertConstant(i::GenericConstant& constant);
    void InsertClassAt(lua_State* L, int table, const char* key, i::GenericClass& klass);
    void InsertFunctionAt(lua_State* L, int table, const char* key, i::GenericFunction& function);
    void InsertConstantAt(lua_State* L, int table, const char* key, i::GenericConstant& constant);
    template <class Item, class Leaf>
    void InsertRec(int table, std::string_view path, Item& item, Leaf leaf);

    std::map<Loki::TypeInfo, i::GenericClass*> m_CPPClasses;
    std::map<i::SimpleString, i::GenericClass*, i::SimpleStringLess> m_LuaClasses;
    std::map<i::SimpleString, FunctionSet, i::SimpleStringLess> m_Functions;
    std::vector<i::ImplicitCreatedHolder> m_ImplicitCreated; // a stack: newest last
    lua_State* m_L;
    void* m_HostMemory = nullptr;
    lua_State* m_CallState = nullptr;
    i::MethodValueCache m_MethodValues;
    i::CalledNameCache m_CalledNames;
    // The C function behind RunProtected, made once so that entering
    // protected mode allocates nothing (a registry reference).
    int m_ProtectedRunner = -2; // LUA_NOREF
};

} // namespace mluabind

namespace mluabind::i {

// Inline: every bound call opens a frame, and most leave nothing in it.
inline HostImplicitCreatedStackFrameGuard::HostImplicitCreatedStackFrameGuard(CHost* host)
    : m_Host(host), m_Count(host->GetImplicitCreatedCount())
{
}

inline HostImplicitCreatedStackFrameGuard::~HostImplicitCreatedStackFrameGuard()
{
    if (m_Host->GetImplicitCreatedCount() > m_Count)
        m_Host->RollBackImplicitCreated(m_Count);
}

} // namespace mluabind::i
