// What a quest node's end does beyond its own memory, when a call into a
// script ends it and the engine goes on: the node ends at once, its memory
// goes once the call is over. Each act of such a node on state outside it
// is done when the node ends, or touches only what is the node's own; a
// newer node that uses the same state inside the same call is not disturbed
// when the old memory goes.
#include "QuestTestSupport.h"
#include "qe/ClipObject.h"
#include "qe/Level.h"
#include "qe/ObjectEffects.h"
#include "qe/Scene.h"
#include "support/CollectorSteps.h"
#include "support/LuaHarness.h"
#include "support/ManualTimeClock.h"
#include "support/MessageRecorder.h"
#include "support/RecordingSoundPlayer.h"
#include "zu/misc/ReleaseGate.h"

#include <gtest/gtest.h>

#include <boost/intrusive_ptr.hpp>

#include <string>
#include <vector>

namespace qe {
namespace {

// "ring": a one-shot walk of 100 ms whose last key point rings "bell".
const char* const kClips = "<Clip id=\"ring\" w=\"40\" h=\"20\">"
                           "<image id=\"once\" i_id=\"red\" vis=\"true\"><kp t=\"0\" p=\"0 10\" itpl=\"true\"/>"
                           "<kp t=\"100\" p=\"30 10\"/><sd k=\"100\" id=\"bell\"/></image></Clip>";

class EndedNodes : public qe::test::TexturedTest
{
protected:
    void SetUp() override
    {
        qe::test::TexturedTest::SetUp();
        ASSERT_TRUE(qe::test::DeclareClips(kClips));
        m_Sounds.Declare("bell", 1000);
    }
    void TearDown() override { g_EffectsList::Instance().Clear(); }

public:
    // What one row works with: the node the call ends, and the objects
    // whose state the row reads (the old node's and the newer one's).
    struct World
    {
        boost::intrusive_ptr<CTreeNode> old;
        boost::intrusive_ptr<CTreeNode> newer;
        boost::intrusive_ptr<CBaseSceneObject> oldObject;
        boost::intrusive_ptr<CBaseSceneObject> newerObject;
        uint32_t oldSound = 0;
        uint32_t newerSound = 0;
    };

    struct Row
    {
        const char* act;
        // The old node begins its act and is held by the world alone.
        void (*start)(EndedNodes& test, World& world);
        // Right after the call has ended the old node.
        void (*ended)(EndedNodes& test, World& world);
        // A newer node takes up the same state, inside the same call.
        void (*follow)(EndedNodes& test, World& world);
        // Once the old memory has gone.
        void (*freed)(EndedNodes& test, World& world);
    };

    // The clock moves on by ms in frames of 20 ms; the clip objects and the
    // fades are updated after each.
    void Run(World& world, int ms)
    {
        for (int done = 0; done < ms; done += 20) {
            zu::test::RunFrames(m_Clock, 20, 20);
            for (CBaseSceneObject* const object : {world.oldObject.get(), world.newerObject.get()})
                if (object && !object->HasEnded())
                    object->Update();
            g_EffectsList::Instance().Update();
        }
    }

    // A level of one scene with one object, which fades out over a second.
    static boost::intrusive_ptr<CLevel> FadingLevel(boost::intrusive_ptr<CBaseSceneObject>& object)
    {
        const boost::intrusive_ptr<CLevel> level(new CLevel());
        const boost::intrusive_ptr<CScene> scene(new CScene());
        scene->SetId("hall");
        level->InsertScene(scene, nullptr);
        object = new CClipObject();
        object->SetId("lamp");
        scene->InsertObject(object, nullptr);
        g_EffectsList::Instance().AddEffect(new CAlphaEffect(object, false, false, 1000, nullptr));
        return level;
    }

    // A clip object whose bell rings; the bell's handle.
    uint32_t Ringing(World& world, boost::intrusive_ptr<CBaseSceneObject>& object)
    {
        const boost::intrusive_ptr<CClipObject> clip(new CClipObject());
        clip->SetClipId("ring");
        clip->Stop();
        clip->Play();
        object = clip;
        m_Sounds.ClearCalls();
        Run(world, 100);
        const std::vector<zu::test::RecordingSoundPlayer::Call> plays = m_Sounds.Calls("Play");
        EXPECT_EQ(plays.size(), 1u);
        return plays.empty() ? 0 : plays.front().sound;
    }

    zu::test::ManualTimeClock m_Clock;
    zu::test::TimeClockGuard m_Guard{m_Clock};
    zu::test::RecordingSoundPlayer m_Sounds;
    zu::test::MessageRecorder m_Boxes;
    zu::test::RecordingLua m_Lua{"ends"};
};

TEST_F(EndedNodes, WhatANodeDoesBeyondItsMemoryIsDoneWhenItEnds)
{
    const Row rows[] = {
        {"a level finishes the fades of its own objects only",
         [](EndedNodes& test, World& world) {
             world.old = FadingLevel(world.oldObject);
             test.Run(world, 100);
             ASSERT_FLOAT_EQ(world.oldObject->GetTransparency(), 0.9f);
         },
         [](EndedNodes&, World&) {},
         [](EndedNodes&, World& world) { world.newer = FadingLevel(world.newerObject); },
         [](EndedNodes& test, World& world) {
             EXPECT_EQ(world.oldObject->GetTransparency(), CBaseSceneObject::kNoTransparency)
                 << "the old level's object is not left faint";
             test.Run(world, 300);
             EXPECT_FLOAT_EQ(world.newerObject->GetTransparency(), 0.7f) << "the newer level's fade runs";
         }},
        {"a clip object's sounds stop when it ends",
         [](EndedNodes& test, World& world) {
             world.oldSound = test.Ringing(world, world.oldObject);
             world.old = world.oldObject;
             world.oldObject.reset();
             ASSERT_TRUE(test.m_Sounds.IsSound(world.oldSound));
         },
         [](EndedNodes& test, World& world) {
             EXPECT_FALSE(test.m_Sounds.IsSound(world.oldSound)) << "an ended object is heard no more";
         },
         [](EndedNodes& test, World& world) {
             world.newerSound = test.Ringing(world, world.newerObject);
             world.newer = world.newerObject;
         },
         [](EndedNodes& test, World& world) {
             EXPECT_TRUE(test.m_Sounds.IsSound(world.newerSound)) << "the newer object's bell rings on";
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.act);
        World world;
        row.start(*this, world);
        if (HasFatalFailure())
            return;
        zu::misc::CLifeTokenLink life(world.old->GetLifeToken());
        zu::test::CollectorSteps(m_Lua, m_Boxes).Call([&] {
            world.old.reset();
            EXPECT_FALSE(life.IsAlive()) << "the node has ended";
            EXPECT_FALSE(zu::misc::CReleaseGate::IsIdle()) << "its memory waits for the call to end";
            row.ended(*this, world);
            row.follow(*this, world);
        });
        EXPECT_TRUE(zu::misc::CReleaseGate::IsIdle());
        row.freed(*this, world);
        world.newer.reset();
        g_EffectsList::Instance().Clear();
    }
}

} // namespace
} // namespace qe
