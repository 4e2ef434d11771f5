#pragma once
// Calls from the engine into Lua by dotted name ("Init", "quest.StartLevel",
// "cursor_lua_widget.SetGameCursor"):
//
//   bool saves = mluabind::i::CallLuaFunction<bool>::Do(&lua, "ShoudDisableSaves", 0);
//   mluabind::i::CallLuaFunction<void, int, const char*>::Do(&lua, "OnEvent", 2, 5, "click");
//
// The arguments are pushed by the same rules as bound results, the call runs
// in protected mode with the host as the current host, errors are reported
// through the host's Error, and the one result is converted to R (R's default
// on any failure). The Lua stack is left as it was on every path.
//
// Finding the function, pushing the arguments and converting the result may
// allocate in Lua, and so run a finaliser that raises: all of it runs
// protected. A finaliser (or a metamethod met on the way to the function)
// may also end what the engine passes: so the texts are copied, and the
// engine objects held (GenericClass::HoldObject), before anything runs in
// Lua; an object that ended before its push reaches the function as nil,
// reported. The name is read while Lua runs: it must stay as it is for the
// whole call. The engine's names are literals, a buffer of the caller's
// own, or a copy of a name the game gave (zu/lua/ScriptCall.h, NameCopy).
// A call whose arguments and result are numbers and booleans, by a name
// learnt on an earlier call, through plain tables, allocates nothing before
// the function runs: it is made with one protected call of the function
// itself, as a plain lua_pcall would.
#include "zu/lua/mluabind/impl/GenericClass.h"
#include "zu/lua/mluabind/impl/Host.h"
#include "zu/lua/mluabind/impl/Parameters.h"
#include "zu/lua/mluabind/impl/Temporaries.h"

#include <lua.hpp>
#include <string>
#include <tuple>
#include <type_traits>

namespace mluabind::i {

// Name components longer than this are not looked up (nothing is found).
constexpr size_t kMaxNameComponent = 255;

// Whether the last call from the engine into Lua by name that has ended was
// ended by an error raised in it (a stop among them) rather than by its
// return. A function that is missing, or whose result does not fit, raised
// nothing. Main thread.
extern bool g_LastCallRaised;

// A copy of a name that lies where a script can change it (a member of an
// engine object: a finaliser may set another name while Lua reads this
// one), made before anything runs in Lua, outside protected mode (it
// allocates for a name of 128 bytes or more).
class NameCopy
{
public:
    explicit NameCopy(const char* name) : m_Text(Copy(name)) {}
    NameCopy(const NameCopy&) = delete;
    NameCopy& operator=(const NameCopy&) = delete;

    // Null for a null name.
    const char* c_str() const { return m_Text; }

private:
    static constexpr size_t kShort = 128;

    // Inline, a byte at a time: the names are short.
    const char* Copy(const char* name)
    {
        if (!name)
            return nullptr;
        for (size_t at = 0; at < kShort; ++at)
            if ((m_Local[at] = name[at]) == '\0')
                return m_Local;
        m_Longer = name;
        return m_Longer.c_str();
    }

    char m_Local[kShort];
    std::string m_Longer;
    const char* m_Text;
};

// Resolves the dotted name from the globals. True: the (non-nil) value is
// pushed. False: the stack is as before. Tables and engine objects along the
// way are indexed with their metamethods; an index metamethod that raises an
// error counts as "not found" instead of escaping the caller. The name is
// read between allocations: it must stay as it is until the look-up ends.
bool FindLuaFunction(lua_State* L, const char* name);

// Converting the one result of a call. Class types use the parameter rules
// (the same class, a class that reaches it, or an implicit construction),
// under the generic-class machinery.
template <class R, class Enable = void>
struct HackVoid
{
    // False when the value at index does not fit R.
    static bool Convert(CHost* host, lua_State* L, int index, R& result)
    {
        using Traits = ParamTraits<const R&>;
        if (Traits::Match(L, index, true) >= ParameterMatcherBase::CantBeConverted)
            return false;
        HostImplicitCreatedStackFrameGuard temporaries(host);
        const R* object = Traits::Extract(host, L, index);
        if (!object)
            return false;
        result = *object;
        return true;
    }
};

template <>
struct HackVoid<bool>
{
    static bool Convert(CHost*, lua_State* L, int index, bool& result)
    {
        switch (lua_type(L, index)) {
        case LUA_TBOOLEAN: result = lua_toboolean(L, index) != 0; return true;
        case LUA_TNUMBER: result = NumberToInteger<int64_t>(lua_tonumber(L, index)) != 0; return true;
        default: return false;
        }
    }
};

template <>
struct HackVoid<int>
{
    static bool Convert(CHost*, lua_State* L, int index, int& result)
    {
        switch (lua_type(L, index)) {
        case LUA_TNUMBER: result = NumberToInteger<int>(lua_tonumber(L, index)); return true;
        case LUA_TBOOLEAN: result = lua_toboolean(L, index) ? 1 : 0; return true;
        default: return false;
        }
    }
};

// The parts of Do that do not depend on the signature.
class CallLuaFunctionBase
{
protected:
    // One call: what to call, and how its arguments and result travel.
    struct Call
    {
        CHost* host;
        const char* name;
        int nargs;
        // Pushes the leading nargs arguments.
        void (*push)(const Call& call, lua_State* L);
        void* arguments;
        // Converts the value at index into *result; false when it does not
        // fit. Null when no result is wanted.
        bool (*convert)(const Call& call, lua_State* L, int index);
        void* result;
        bool found;
        bool converted;
        // Pushing the arguments and converting the result allocate nothing,
        // so the name is worth learning for the direct way.
        bool learnName;
    };

    // Finds the function, pushes the arguments, calls it and converts its
    // result, all in protected mode (see CHost::RunProtected), with the host
    // current (already pushed on the host call stack). Reports every failure
    // through the host; true when the call ran and its result converted. The
    // stack is left as it was.
    static bool PerformProtected(Call& call);

    // The direct way. Pushes the function a learnt name leads to without
    // allocating: kFound (pushed), kMissing (nothing pushed; not there) or
    // kUnsure (nothing pushed: only the protected way can tell).
    enum class Lookup { kFound, kMissing, kUnsure };
    static Lookup PushLearntFunction(CHost* host, lua_State* L, const char* name, int nargs);
    // Calls the function pushed below its nargs arguments in protected mode,
    // with `results` results; false after reporting its error.
    static bool CallPushed(CHost* host, lua_State* L, int nargs, int results);

    static void ReportNotFound(CHost* host, const char* name);
    // Names the function: a handler that forgets its answer fails on every
    // event (or frame), and the text alone would not say which one.
    static void ReportNotConvertible(CHost* host, const char* name);

private:
    static void Body(lua_State* L, void* context);
};

// What a call into Lua keeps of an argument from its start until its push
// (see above): a copy of a value.
template <class A, class Enable = void>
struct HeldArgument
{
    HeldArgument(CHost*, const A& argument) : value(argument) {}
    int Push(CHost* host, lua_State* L) { return Pusher<A>::Push(host, L, value); }

    A value;
};

// A text, copied.
template <class A>
struct HeldArgument<A, std::enable_if_t<IsTextPointer<A>>>
{
    using Char = std::remove_cv_t<std::remove_pointer_t<RemoveCVRef<A>>>;

    HeldArgument(CHost*, const A& argument) : present(argument != nullptr), text(argument ? argument : Empty()) {}
    int Push(CHost* host, lua_State* L)
    {
        return Pusher<const Char*>::Push(host, L, present ? text.c_str() : nullptr);
    }

    static const Char* Empty()
    {
        static const Char nothing[1] = {};
        return nothing;
    }

    bool present;
    std::basic_string<Char> text;
};

// An engine object the function is given, held (a counted view with a
// counted reference, a storage view with its storage's token).
template <class Class>
struct HeldObject
{
    HeldObject(CHost* host, const Class* object, zu::misc::CLifeToken* storage, bool counted)
    {
        if (object && (klass = FindResultClass(host, typeid(Class), false)))
            hold = klass->HoldObject(const_cast<Class*>(object), storage, counted);
    }
    HeldObject(HeldObject&& other) noexcept : klass(other.klass), hold(other.hold)
    {
        other.klass = nullptr;
        other.hold = GenericClass::ObjectHold();
    }
    HeldObject(const HeldObject&) = delete;
    HeldObject& operator=(const HeldObject&) = delete;
    HeldObject& operator=(HeldObject&&) = delete;
    ~HeldObject()
    {
        if (klass)
            klass->DropHold(hold);
    }
    // Objects are passed as mutable views; nil for none, or for an object of
    // a class never bound (reported).
    int Push(CHost*, lua_State* L)
    {
        if (klass)
            klass->PushHeld(L, hold, false);
        else
            lua_pushnil(L);
        return 1;
    }

    GenericClass* klass = nullptr;
    GenericClass::ObjectHold hold;
};

template <class A>
struct HeldArgument<A, std::enable_if_t<IsClassParameter<A> && (ClassShape<A>::isPointer ||
                                                                 ClassShape<A>::isReference)>>
    : HeldObject<typename ClassShape<A>::Class>
{
    HeldArgument(CHost* host, const A& argument)
        : HeldObject<typename ClassShape<A>::Class>(host, Address(argument), nullptr, false)
    {
    }
    static const typename ClassShape<A>::Class* Address(const A& argument)
    {
        if constexpr (ClassShape<A>::isPointer)
            return argument;
        else
            return &argument;
    }
};

template <class T>
struct HeldArgument<CountedView<T>> : HeldObject<std::remove_cv_t<T>>
{
    HeldArgument(CHost* host, const CountedView<T>& view)
        : HeldObject<std::remove_cv_t<T>>(host, view.object, nullptr, view.object && view.object->IsCounted())
    {
    }
};

template <class T>
struct HeldArgument<StorageView<T>> : HeldObject<std::remove_cv_t<T>>
{
    HeldArgument(CHost* host, const StorageView<T>& view)
        : HeldObject<std::remove_cv_t<T>>(host, view.object, view.storage, false)
    {
    }
};

template <class R, class... A>
struct CallLuaFunction : private CallLuaFunctionBase
{
    static_assert(sizeof...(A) <= 10, "calls into Lua take at most ten arguments");

    // nargs: how many of the leading arguments are passed (0 to the count given).
    static R Do(CHost* host, const char* name, int nargs, const A&... arguments)
    {
        nargs = nargs < 0 ? 0 : (nargs > static_cast<int>(sizeof...(A)) ? static_cast<int>(sizeof...(A)) : nargs);
        g_LastCallRaised = false;
        // Entered first: what the call holds is given back before the call
        // leaves the host, which may be the last thing that kept it (a
        // script can let its own state go).
        CHost::LuaCallScope scope(host);
        if (!scope.Entered()) {
            host->ReportNestingLimit("CallLuaFunction");
            return R();
        }
        if constexpr (kWithoutAllocating) {
            lua_State* L = host->GetLuaState();
            switch (PushLearntFunction(host, L, name, nargs)) {
            case Lookup::kFound:
                PushPlain(host, L, nargs, arguments...);
                return CallAndConvert(host, L, name, nargs);
            case Lookup::kMissing: ReportNotFound(host, name); return R();
            case Lookup::kUnsure: break;
            }
        }
        Arguments packed{HeldArgument<A>(host, arguments)...};
        Call call{host, name, nargs, &Push, &packed, nullptr, nullptr, false, false, kWithoutAllocating};
        if constexpr (std::is_void_v<R>) {
            PerformProtected(call);
        } else {
            R result{};
            call.convert = &Convert;
            call.result = &result;
            if (!PerformProtected(call))
                return R{};
            return result;
        }
    }

private:
    using Arguments = std::tuple<HeldArgument<A>...>;

    template <class T>
    static constexpr bool kPushedWithoutAllocating = IsNumberType<T> || std::is_same_v<RemoveCVRef<T>, bool>;
    static constexpr bool kWithoutAllocating =
        (std::is_void_v<R> || std::is_same_v<R, bool> || std::is_same_v<R, int>)&&(true && ... &&
                                                                                 kPushedWithoutAllocating<A>);

    // The function and its arguments are pushed; the call itself is protected.
    static R CallAndConvert(CHost* host, lua_State* L, const char* name, int nargs)
    {
        if constexpr (std::is_void_v<R>) {
            CallPushed(host, L, nargs, 0);
        } else {
            R result{};
            if (!CallPushed(host, L, nargs, 1))
                return R();
            const bool converted = HackVoid<R>::Convert(host, L, lua_gettop(L), result);
            lua_pop(L, 1);
            if (!converted) {
                ReportNotConvertible(host, name);
                return R();
            }
            return result;
        }
    }

    // Numbers and booleans, pushed as they are.
    static void PushPlain([[maybe_unused]] CHost* host, [[maybe_unused]] lua_State* L, [[maybe_unused]] int nargs,
                          const A&... arguments)
    {
        [[maybe_unused]] int index = 0;
        ((index++ < nargs ? static_cast<void>(Pusher<A>::Push(host, L, arguments)) : static_cast<void>(0)), ...);
    }

    static void Push(const Call& call, lua_State* L)
    {
        auto& arguments = *static_cast<Arguments*>(call.arguments);
        PushLeading(call.host, L, call.nargs, std::index_sequence_for<A...>(), arguments);
    }

    static bool Convert(const Call& call, lua_State* L, int index)
    {
        if constexpr (std::is_void_v<R>)
            return true;
        else
            return HackVoid<R>::Convert(call.host, L, index, *static_cast<R*>(call.result));
    }

    template <size_t... I>
    static void PushLeading([[maybe_unused]] CHost* host, [[maybe_unused]] lua_State* L, [[maybe_unused]] int nargs,
                            std::index_sequence<I...>, [[maybe_unused]] Arguments& arguments)
    {
        ((static_cast<int>(I) < nargs ? PushArgument<A>(host, L, std::get<I>(arguments)) : static_cast<void>(0)),
         ...);
    }

    // Objects are passed as mutable views (or copies); an argument that
    // cannot be pushed (its class was never bound, reported) is nil.
    template <class Argument>
    static void PushArgument(CHost* host, lua_State* L, HeldArgument<Argument>& argument)
    {
        if (argument.Push(host, L) == 0) {
            lua_pushnil(L);
        } else if constexpr (IsClassParameter<Argument>) {
            if (LuaCustomVariable* record = ToCustomVariable(L, -1))
                record->isConst = 0;
        }
    }
};

} // namespace mluabind::i
