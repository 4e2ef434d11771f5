// The release gate inside modal runs: what a run made and let go is freed
// when the run's own calls and passes are done (the end of its turn); what
// is older than the run waits for the run to end, since the calls suspended
// below the run may still go on with it.
#include "zu/misc/ReleaseGate.h"

#include "zu/misc/RefCountedObj.h"

#include <gtest/gtest.h>

#include <boost/intrusive_ptr.hpp>

#include <functional>
#include <string>

namespace {

using zu::misc::CReleaseGate;

class Node : public zu::misc::CRefCountedObj
{
public:
    explicit Node(int& freed) : m_Freed(freed) {}
    ~Node() override { ++m_Freed; }

    bool Ended() const { return HasEnded(); }
    // What the node holds and lets go with its memory.
    boost::intrusive_ptr<Node> held;

private:
    int& m_Freed;
};
typedef boost::intrusive_ptr<Node> NodePtr;

// A call into a script, as the script runtime counts one.
struct Call
{
    Call() { CReleaseGate::EnterCall(); }
    ~Call() { CReleaseGate::LeaveCall(); }
};

TEST(ReleaseGate, WhatAModalRunMadeIsFreedAtTheEndOfItsTurnWhatIsOlderWhenItEnds)
{
    enum Freed
    {
        // By the release itself, as the main loop's engine code frees.
        AtOnce,
        // When the turn's call and pass are done.
        AtTheTurnsEnd,
        // Once the call that showed the run has returned.
        AfterTheRun,
    };
    struct Row
    {
        const char* what;
        // Made before the run begins; otherwise inside it, in its first turn.
        bool older;
        // Let go inside a call of the turn; otherwise by the turn's own engine code.
        bool inCall;
        Freed freed;
    };
    const Row rows[] = {
        {"made in the run, let go by a script", false, true, AtTheTurnsEnd},
        {"made in the run, let go by the engine between calls", false, false, AtOnce},
        {"older, let go by a script of the run", true, true, AfterTheRun},
        {"older, let go by the engine of the run", true, false, AfterTheRun},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ASSERT_TRUE(CReleaseGate::IsIdle());
        int freed = 0;
        NodePtr node;
        if (row.older)
            node.reset(new Node(freed));
        {
            // The script that shows a window modally, and the run's loop.
            const Call showing;
            const zu::misc::CReleaseRun run;
            {
                // A turn: a pass that holds releases, with a script's call inside.
                const zu::misc::CReleaseHold turn;
                if (!row.older)
                    node.reset(new Node(freed));
                const Node* const seen = node.get();
                if (row.inCall) {
                    const Call script;
                    node.reset();
                    EXPECT_TRUE(seen->Ended()) << "a script is refused it at once";
                } else {
                    node.reset();
                }
                EXPECT_EQ(freed, row.freed == AtOnce ? 1 : 0) << "while the turn goes on";
            }
            EXPECT_EQ(freed, row.freed == AfterTheRun ? 0 : 1) << "at the end of the turn";
            EXPECT_EQ(CReleaseGate::CountWaiting(), row.freed == AfterTheRun ? 1u : 0u);
        }
        EXPECT_EQ(freed, 1) << "once the call that showed the run has returned";
        EXPECT_TRUE(CReleaseGate::IsIdle());
    }
}

TEST(ReleaseGate, EachObjectWaitsForTheRunItWasMadeIn)
{
    int freed = 0;
    NodePtr older(new Node(freed));
    NodePtr outer;
    {
        const Call showing;
        const zu::misc::CReleaseRun outerRun;
        outer.reset(new Node(freed));
        // The outer run's node holds the older one, which goes when it goes.
        outer->held = older;
        older.reset();
        {
            const Call showingInside;
            const zu::misc::CReleaseRun innerRun;
            NodePtr inner(new Node(freed));
            {
                const Call script;
                inner.reset();
                outer.reset();
            }
            EXPECT_EQ(freed, 1) << "the inner run's own node, at the end of its turn";
        }
        EXPECT_EQ(freed, 2) << "the outer run's node, once the call that showed the inner run has returned";
        EXPECT_EQ(CReleaseGate::CountWaiting(), 1u) << "the older node it held waits for the outer run";
    }
    EXPECT_EQ(freed, 3);
    EXPECT_TRUE(CReleaseGate::IsIdle());

    // What the run's node lets go with its memory is older: it waits.
    older.reset(new Node(freed));
    {
        const Call showing;
        const zu::misc::CReleaseRun run;
        {
            NodePtr made(new Node(freed));
            made->held = older;
            older.reset();
            const Call script;
            made.reset();
        }
        EXPECT_EQ(freed, 4) << "the run's node is freed; the older one it held waits";
        EXPECT_EQ(CReleaseGate::CountWaiting(), 1u);
    }
    EXPECT_EQ(freed, 5);
    EXPECT_TRUE(CReleaseGate::IsIdle());
}

TEST(ReleaseGate, KeptNodesAndStatesWaitForTheirOwnRun)
{
    struct Row
    {
        const char* what;
        bool older;
        bool freedAtTurnEnd;
    };
    const Row rows[] = {
        {"made in the run", false, true},
        {"older than the run", true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        int freed = 0;
        int destroyed = 0;
        NodePtr node;
        uint32_t born = CReleaseGate::BirthMark();
        if (row.older)
            node.reset(new Node(freed));
        {
            const Call showing;
            const zu::misc::CReleaseRun run;
            {
                // A turn's engine code, outside any call of its own: a list
                // hands over the node it lets go, a state is let go.
                const zu::misc::CReleaseHold turn;
                if (!row.older) {
                    node.reset(new Node(freed));
                    born = CReleaseGate::BirthMark();
                }
                CReleaseGate::KeepWhileBusy(node);
                node.reset();
                CReleaseGate::DestroyWhenOpen(&destroyed, [](void* count) { ++*static_cast<int*>(count); }, born);
            }
            EXPECT_EQ(freed + destroyed, row.freedAtTurnEnd ? 2 : 0);
        }
        EXPECT_EQ(freed, 1);
        EXPECT_EQ(destroyed, 1);
        EXPECT_TRUE(CReleaseGate::IsIdle());
    }
}

} // namespace
