/*
 * Puts declared clips on a hand-stepped clock. Declare comes first, since loading looks records up
 * by clip id; Frame then moves the clock before the time manager reads it. Frame updates no
 * objects, so its callers do that afterwards, as Run does for a clip.
 */
#include "ClipObjectTestSupport.h"

#include "zu/core/TimeManager.h"

#include <algorithm>
#include <sstream>

namespace zu::test::clips {

void ClipTest::SetUp()
{
    // The switch is static and outlives a test, so it is reset on both sides.
    CClip::ShouldLoadHiddenObjects(false);
}

void ClipTest::TearDown()
{
    CClip::ShouldLoadHiddenObjects(false);
}

void ClipTest::Declare(const std::string& clips)
{
    DeclareClips(clips);
}

const CClipObject::ClipObjectBase* ClipTest::FirstRecord(const char* clipId)
{
    const auto* clip = zu::misc::anim::g_ClipsLoader::Instance()->FindById(CClip::Id(clipId));
    EXPECT_NE(clip, nullptr) << clipId;
    return clip ? clip->GetFirstObject() : nullptr;
}

void ClipTest::LoadRecording(RecordingObject& object, const char* clipId)
{
    object.Load(FirstRecord(clipId), NoPaths());
    object.Play();
    // Drops positions given during loading, so the list starts with the test's own steps.
    object.m_Applied.clear();
}

void ClipTest::Frame(int ms)
{
    m_Clock.Advance(ms);
    zu::core::g_TimeManager::Instance().Update();
}

void ClipTest::Run(CClip& clip, int ms, int frame)
{
    for (int done = 0; done < ms; done += frame) {
        Frame(std::min(frame, ms - done));
        clip.Update();
    }
}

std::string RectPoly(float x, float y, float width, float height)
{
    std::ostringstream text;
    // Corners run around the rectangle, which puts the one opposite (x, y) at index 2.
    text << x << ' ' << y << ' ' << x + width << ' ' << y << ' ' << x + width << ' ' << y + height << ' ' << x
         << ' ' << y + height;
    return text.str();
}

} // namespace zu::test::clips
