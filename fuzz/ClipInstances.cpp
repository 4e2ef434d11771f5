// Feeds arbitrary bytes as properties/clips.xml and runs every clip they
// declare as the game would: built by id (nested clips, paths and all),
// copied, played across a few frames of a hand-stepped clock, and driven
// through the clock operations with awkward times. Key points start their
// sounds through a player that only counts them.
//
// Checks: nothing reads or writes out of bounds, no arithmetic overflows,
// every walk ends, and a copy has as many objects as its source.
#include "../tests/support/ManualTimeClock.h"
#include "FuzzWorkFolder.h"
#include "zu/core/TimeManager.h"
#include "zu/diag/Message.h"
#include "zu/misc/animation/Clip.h"
#include "zu/misc/animation/ClipObject.h"
#include "zu/misc/animation/ClipSoundPlayer.h"
#include "zu/misc/animation/ClipsLoader.h"

#include <climits>
#include <cstdint>
#include <cstdio>

namespace {

using namespace zu::fuzz;
using zu::misc::anim::CClip;
using zu::misc::anim::CClipsLoader;

// Every type plays, 300 ms long; sounds die when the frame count says so.
class CountingPlayer : public zu::misc::anim::IClipSoundPlayer
{
public:
    int GetRepeatCount(const char*) const override { return 1; }
    double GetLength(const char*) const override { return 300; }
    uint32_t Play(const char*) override { return ++m_Next; }
    double GetLength(uint32_t) const override { return 300; }
    bool Stop(uint32_t, float) override { return true; }
    bool SetPosition(uint32_t, float seconds) override { return seconds >= 0 && seconds <= 0.3f; }
    bool IsSound(uint32_t sound) const override { return sound + 8 > m_Next; }
    bool SetVolume(uint32_t, float, float, float) override { return true; }
    float GetMaxVolume(uint32_t) const override { return 100; }
    bool Pause(uint32_t, bool) override { return true; }

private:
    uint32_t m_Next = 0;
};

zu::test::ManualTimeClock g_Clock;
CountingPlayer g_Player;

const int kAwkwardTimes[] = {0, -1, 1, 499, 1000, -100000, INT_MAX, INT_MIN};

void Frames(CClip& clip, int count, double ms)
{
    for (int i = 0; i < count; ++i) {
        g_Clock.Advance(ms);
        zu::core::g_TimeManager::Instance().Update();
        clip.Update();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    SetUpPropertiesWorkFolder(argc, argv, "clip_instances");
    zu::diag::message::Supress(true);
    zu::core::g_TimeManager::Instance().SetClock(&g_Clock);
    zu::misc::anim::SetClipSoundPlayer(&g_Player);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    InWorkFolder inside;
    WriteFile("properties/clips.xml", data, size);
    CClipsLoader& loader = *zu::misc::anim::g_ClipsLoader::Instance();
    loader.LoadClips();
    const auto* block = static_cast<const uint8_t*>(loader.GetStorage());
    if (!block)
        return 0;
    const auto& head = *reinterpret_cast<const CClipsLoader::SingleStorageHead*>(block);
    CClip::ShouldLoadHiddenObjects(size % 2 == 0);
    for (uint32_t i = 0; i < head.count && i < 16; ++i) {
        CClip clip;
        if (!clip.Load(head.GetTags()[i].id, true))
            continue;
        Frames(clip, 3, 40);
        CClip copy(clip);
        Require(copy.GetObjectsCount() == clip.GetObjectsCount());
        for (int time : kAwkwardTimes) {
            copy.SetTime(time);
            Frames(copy, 1, 16);
            copy.MoveTime(time / 1024);
        }
        copy.Pause();
        Frames(copy, 2, 150);
        copy.Play();
        copy.DisableSounds(true);
        Frames(copy, 2, 30);
        copy.Stop();
        Frames(copy, 1, 30);
        clip = copy;
    }
    return 0;
}
