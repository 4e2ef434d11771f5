// Overload selection for methods, operators and constructors: every overload
// is scored once, the single cheapest one is called inside a temporaries
// frame, and no match or a tie is reported with the candidates.
#include "zu/lua/mluabind/impl/ErrorTexts.h"
#include "zu/lua/mluabind/impl/GenericClass.h"
#include "zu/lua/mluabind/impl/GenericConstructor.h"
#include "zu/lua/mluabind/impl/GenericMethod.h"
#include "zu/lua/mluabind/impl/Host.h"
#include "zu/lua/mluabind/impl/LuaCustomVariable.h"
#include "zu/lua/mluabind/impl/OverloadSelection.h"

#include <cassert>
#include <string>

namespace mluabind::i {

namespace {

// At most this many tied (or unmatched) overloads are listed in a report.
constexpr int kMaxListedCandidates = 49;
// The candidate list of a report is cut to this size, terminator included.
constexpr size_t kCandidateTextSize = 65536;

// Methods and constructors are scored by the same rules and share one listing cap; only the
// candidate type differs.
template <class Candidate>
using Selection = OverloadSelection<Candidate, kMaxListedCandidates>;

// Kept out of line so that the string building and its locals stay out of the dispatcher, which is
// instantiated once for each key type.
__attribute__((noinline)) void ReportMethodMismatch(CHost* host, lua_State* L, const GenericClass& klass,
                                                    const char* name, bool isConst,
                                                    const Selection<GenericMethod>& selection)
{
    // Both texts are held in locals because Error receives bare character pointers into them,
    // which must last until it returns.
    const std::string candidates = selection.CandidateText(L, kCandidateTextSize);
    const SimpleString parameters = GetParametersInfo(L, 1);
    host->Error("Can't match method to call '%s.%s%s', candidates are:\n%sParameters are:\n%sCaused by: %s.\n",
                klass.GetFullName().c_str(), name, isConst ? " const" : "", candidates.c_str(), parameters.c_str(),
                selection.Cause());
}

} // namespace

// The overloads are count adjacent pairs starting at first. Only the method pointer of each pair
// is used, so the key type does not affect the choice. The result is whatever PerformCall returns,
// or 0 after a reported mismatch.
template <class Key>
int GenericClass::MethodCallDispatcher(CHost* host, lua_State* L, LuaCustomVariable* record, void* self,
                                       int objectIndex, const char* name, const std::pair<Key, GenericMethod*>* first,
                                       int count)
{
    // One overload needs no choice, only a match.
    if (count == 1) {
        GenericMethod* only = first->second;
        // A score below CantBeConverted is a match. When the lone overload fails, control falls
        // through and it is scored again below, this time into a selection, because the report
        // needs the candidate and the cause recorded there.
        if (only->MatchParams(L, record) < ParameterMatcherBase::CantBeConverted) {
            HostImplicitCreatedStackFrameGuard temporaries(host);
            return only->PerformCall(host, L, record, self, objectIndex);
        }
    }
    Selection<GenericMethod> selection;
    for (int index = 0; index < count; ++index)
        selection.Score(first[index].second, first[index].second->MatchParams(L, record));
    // Single gives an overload only when one is strictly cheapest: scores of 3, 1 and 1 tie at 1,
    // so nothing is called and the mismatch is reported.
    if (GenericMethod* chosen = selection.Single()) {
        // Opened after scoring, so the frame covers only the chosen call, and it closes after
        // PerformCall has produced its return value.
        HostImplicitCreatedStackFrameGuard temporaries(host);
        return chosen->PerformCall(host, L, record, self, objectIndex);
    }
    // The record is dereferenced here for its const flag, so callers must pass a non-null one.
    ReportMethodMismatch(host, L, *this, name, record->isConst != 0, selection);
    return 0;
}

// The template body lives in this source file, so other files can link only against the key types
// instantiated here; a new key type needs its own line.
template int GenericClass::MethodCallDispatcher<ConstCharString>(CHost*, lua_State*, LuaCustomVariable*, void*, int,
                                                                 const char*,
                                                                 const std::pair<ConstCharString, GenericMethod*>*,
                                                                 int);
template int GenericClass::MethodCallDispatcher<int>(CHost*, lua_State*, LuaCustomVariable*, void*, int, const char*,
                                                     const std::pair<int, GenericMethod*>*, int);

// Unlike methods, there is no record or object to match against, and a single constructor gets no
// shortcut: it goes through the same selection as several would.
int GenericClass::ConstructorCallDispatcher(CHost* host, lua_State* L)
{
    Selection<GenericConstructor> selection;
    for (GenericConstructor* constructor : m_Constructors)
        selection.Score(constructor, constructor->MatchParams(L));
    if (GenericConstructor* chosen = selection.Single()) {
        HostImplicitCreatedStackFrameGuard temporaries(host);
        return chosen->PerformCall(host, L);
    }
    const std::string candidates = selection.CandidateText(L, kCandidateTextSize);
    const SimpleString parameters = GetParametersInfo(L, 1);
    host->Error("Can't match constructor to create %s, candidates are:\n%sParameters are:\n%sCaused by: %s.",
                GetFullName().c_str(), candidates.c_str(), parameters.c_str(), selection.Cause());
    return 0;
}

} // namespace mluabind::i
