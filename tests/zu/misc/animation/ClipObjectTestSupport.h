#pragma once
// Clips as the game runs them, for tests: the shared clip folder
// (support/ClipFolder.h) as the working directory, the global time manager
// on a hand-stepped clock, a sound player that records what key points
// start (support/RecordingSoundPlayer.h), and a clip object kind that keeps every value it is given.
#include "support/ClipFolder.h"
#include "support/LogCapture.h"
#include "support/ManualTimeClock.h"
#include "support/RecordingSoundPlayer.h"
#include "support/TempDir.h"
#include "support/WorkingDirectory.h"
#include "zu/misc/animation/Clip.h"
#include "zu/misc/animation/ClipObject.h"
#include "zu/misc/animation/ClipSoundPlayer.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace zu::test::clips {

using zu::test::ClipFolder;
using zu::test::RecordingSoundPlayer;
using zu::test::DeclareClips;
using zu::graphics::Color;
using zu::misc::Poly;
using zu::misc::anim::CClip;
using zu::misc::anim::CClipObject;
using zu::misc::anim::CPathObject;
using V = zu::misc::Vector<float>;

// A clip object kind that keeps every value it is given and lists the x of
// every position it was given, in order: the key points applied.
class RecordingObject : public CClipObject
{
public:
    RecordingObject() : CClipObject(nullptr) {}

    void Draw(zu::graphics::CRenderer*) const override {}
    V GetPos() const override { return m_Pos; }
    void SetPoly(const Poly<4>& poly) override { m_Poly = poly; }
    Poly<4> GetPoly() const override { return m_Poly; }
    void ResetPoly() override {}
    void SetAngle(float angle) override { m_Angle = angle; }
    float GetAngle() const override { return m_Angle; }
    void SetColor(const Color& color) override { m_Color = color; }
    Color GetColor() const override { return m_Color; }
    void SetAdditiveBlend(bool additive) override { m_Additive = additive; }
    bool IsAdditiveBlend() const override { return m_Additive; }
    int GetFlipFlags() const override { return m_Flips; }
    void SetFlipFlags(int flags) override { m_Flips = flags; }
    int GetCustomFlags() const override { return m_Custom; }
    void SetCustomFlags(int flags) override { m_Custom = flags; }
    const char* GetType() const override { return "recording"; }
    CClipObject* Clone() const override { return new RecordingObject(*this); }
    void DoSetPos(const V& position) override
    {
        m_Pos = position;
        m_Applied.push_back(position.x);
    }

    std::vector<float> m_Applied;
    V m_Pos;
    Poly<4> m_Poly;
    float m_Angle = 0;
    Color m_Color;
    bool m_Additive = false;
    int m_Flips = 0;
    int m_Custom = 0;
};

// Finds nothing: for objects loaded without a clip.
class NoPaths : public CClipObject::LoadPathHelper
{
public:
    CPathObject* GetPath(const CClipObject::Id&) const override { return nullptr; }
};

class ClipTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Clip elements as properties/clips.xml of the folder, loaded by the global loader.
    void Declare(const std::string& clips);
    // The first object record of a declared clip.
    static const CClipObject::ClipObjectBase* FirstRecord(const char* clipId);
    // A recording object loaded from the first record of the clip and played.
    void LoadRecording(RecordingObject& object, const char* clipId);
    // The clock and the time manager move on by ms in one step.
    void Frame(int ms);
    // The clock moves on by ms in frames of `frame` ms, with a time manager
    // update and a clip update after each.
    void Run(CClip& clip, int ms, int frame = 20);

    WorkingDirectory m_Here{ClipFolder().Path()};
    LogCapture m_Log;
    ManualTimeClock m_Clock;
    TimeClockGuard m_ClockGuard{m_Clock};
    RecordingSoundPlayer m_Sounds;
};

// A polygon as the loader's "py" text: the rectangle (x, y, width, height).
std::string RectPoly(float x, float y, float width, float height);

} // namespace zu::test::clips
