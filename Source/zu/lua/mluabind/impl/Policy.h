#pragma once
// Call policies: hooks run around a bound call. The only kind the engine uses
// moves the ownership of an object between the script and the engine.
#include <vector>

struct lua_State;

namespace mluabind {
class CHost;
}

namespace mluabind::i {

struct LuaCustomVariable;

class GenericMethodPolicy
{
public:
    // A policy lists itself.
    GenericMethodPolicy() : m_Policies{this} {}
    virtual ~GenericMethodPolicy() = default;
    GenericMethodPolicy(const GenericMethodPolicy&) = delete;
    GenericMethodPolicy& operator=(const GenericMethodPolicy&) = delete;

    // The object that stands for "no policy": its list is empty, and a
    // callable given it stores null.
    struct NoPolicyTag
    {
    };
    explicit GenericMethodPolicy(NoPolicyTag) {}

    bool IsEmpty() const { return m_Policies.empty(); }
    const std::vector<GenericMethodPolicy*>& GetPolicies() const { return m_Policies; }

    // firstArgument: the stack index of the call's parameter 1 (an implicit
    // construction runs on one value somewhere inside another call's arguments).
    virtual void BeforePerformCallV(CHost* host, lua_State* L, LuaCustomVariable* object, bool isConst,
                                    int firstArgument)
    {
    }
    virtual int AfterPerformCallV(CHost* host, lua_State* L, LuaCustomVariable* object, bool isConst, int results)
    {
        return results;
    }
    // Whether the policy makes the returned object the script's own.
    virtual bool GivesResultToScript() const { return false; }

    // Runs every listed policy: the Before hooks in list order, and the After
    // hooks in list order, each one given the previous one's result count.
    static void RunBefore(GenericMethodPolicy* policy, CHost* host, lua_State* L, LuaCustomVariable* object,
                          bool isConst, int firstArgument = 1)
    {
        if (policy)
            policy->RunBeforeListed(host, L, object, isConst, firstArgument);
    }
    static int RunAfter(GenericMethodPolicy* policy, CHost* host, lua_State* L, LuaCustomVariable* object,
                        bool isConst, int results)
    {
        return policy ? policy->RunAfterListed(host, L, object, isConst, results) : results;
    }

    // Whether one of the listed policies makes the returned object the
    // script's: the call hands out an object nobody else holds, which the
    // script is then given itself, never a copy.
    static bool HandsResultToScript(const GenericMethodPolicy* policy);

    // What a callable keeps of the policy it was declared with.
    static GenericMethodPolicy* Stored(const GenericMethodPolicy& policy)
    {
        return policy.IsEmpty() ? nullptr : const_cast<GenericMethodPolicy*>(&policy);
    }

private:
    void RunBeforeListed(CHost* host, lua_State* L, LuaCustomVariable* object, bool isConst, int firstArgument);
    int RunAfterListed(CHost* host, lua_State* L, LuaCustomVariable* object, bool isConst, int results);

    std::vector<GenericMethodPolicy*> m_Policies;
};

// Index 0: the object of a method call passes to the engine. Index n > 0:
// argument n passes to the engine. Index -1: the returned object passes to
// the script.
//
// A script-owned object of a reference-counted class that passes to the
// engine is not left to the engine alone: its record keeps one counted
// reference until it is collected, so the object outlives both the script's
// last use and the engine's last holder, whichever comes later.
class AdoptPolicy : public GenericMethodPolicy
{
public:
    explicit AdoptPolicy(int _ind);

    void BeforePerformCallV(CHost* host, lua_State* L, LuaCustomVariable* object, bool isConst,
                            int firstArgument) override;
    int AfterPerformCallV(CHost* host, lua_State* L, LuaCustomVariable* object, bool isConst, int results) override;
    bool GivesResultToScript() const override { return m_Index == -1; }

private:
    int m_Index;
};

} // namespace mluabind::i
