#pragma once
// Picking the overload to call: every candidate is scored once; the lowest
// cost wins when exactly one candidate has it. The candidates with the lowest
// cost (the first `Listed` of them) are kept for the report of a failed pick.
#include "zu/lua/mluabind/impl/ErrorTexts.h"
#include "zu/lua/mluabind/impl/Parameters.h"

#include <cassert>
#include <string>

struct lua_State;

namespace mluabind::i {

template <class Candidate, int Listed>
struct OverloadSelection
{
    int lowest = ParameterMatcherBase::CantBeConverted;
    Candidate* listed[Listed];
    int listedCount = 0;

    void Score(Candidate* candidate, int cost)
    {
        assert(cost >= 1 && cost <= ParameterMatcherBase::CantBeConverted);
        if (cost < lowest) {
            lowest = cost;
            listed[0] = candidate;
            listedCount = 1;
        } else if (cost == lowest && listedCount < Listed) {
            listed[listedCount++] = candidate;
        }
    }
    // The one candidate to call, or null.
    Candidate* Single() const
    {
        return lowest < ParameterMatcherBase::CantBeConverted && listedCount == 1 ? listed[0] : nullptr;
    }

    // The reports' candidate list: one verbose name a line, cut at `capacity` bytes.
    std::string CandidateText(lua_State* L, size_t capacity) const
    {
        std::string text;
        for (int index = 0; index < listedCount; ++index)
            AppendCandidate(text, capacity, listed[index]->GetVerboseName(L));
        return text;
    }
    const char* Cause() const
    {
        return lowest == ParameterMatcherBase::CantBeConverted ? "no one can be used" : "ambiguity";
    }
};

} // namespace mluabind::i
