/*
 * Runs the engine's audio manager without an output device, so a test pulls mixed frames itself
 * and moves time by hand. The constructor writes the library settings before SetUp first asks for
 * the manager. The manager outlives each test, so TearDown stops and unloads the sounds and sets
 * the volume and loading mode again.
 */
#include "support/SoundFixture.h"

#include "zu/sound/SoundDeclarationsLoader.h"
#include "zu/sound/SoundSystem.h"

#include <algorithm>
#include <cmath>

namespace zu::test {

void UseAudioLibraryWithoutDevice()
{
    sound::AudioLibrarySettings& settings = sound::GetAudioLibrarySettings();
    settings.path = ZU_AUDIO_LIBRARY_PATH;
    settings.device = ZA_DEVICE_NONE;
}

SoundFixture::SoundFixture()
{
    UseAudioLibraryWithoutDevice();
}

void SoundFixture::SetUp()
{
    Audio();
    // A test before may have unloaded it.
    if (!sound::IsAudioLibraryLoaded())
        sound::InitBASS();
    ASSERT_TRUE(sound::IsAudioLibraryLoaded()) << "cannot load " << ZU_AUDIO_LIBRARY_PATH;
    Audio().SetAllOnDemand(false);
}

void SoundFixture::TearDown()
{
    zu::core::CAudioManager& audio = Audio();
    audio.StopAll(0.0f);
    audio.Update();
    audio.UnloadAll();
    audio.SetGlobalVolume(100.0f);
    audio.SetAllOnDemand(true);
    zu::core::SetAudioDebugLevelSource(nullptr);
}

void SoundFixture::AddSine(const std::string& name, double frequency, uint32_t frames, uint32_t rate) const
{
    AddFile(name, audio::MakeWav(1, rate, 16, audio::Sine(frequency, rate, frames, 0.5f)));
}

void SoundFixture::Declare(const std::string& body)
{
    AddFile("properties/sounds.xml", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<sounds>" + body + "</sounds>");
    sound::CSoundDeclarationsLoader loader;
    ASSERT_TRUE(loader.LoadData());
    Audio().CreateSounds(loader);
}

std::vector<float> SoundFixture::Pull(uint32_t frames)
{
    // Filled with a value far outside the usual -1 to 1 of samples, so that frames the mixer
    // leaves unwritten stand out.
    std::vector<float> out(size_t(frames) * 2, -99.0f);
    EXPECT_EQ(1, sound::g_BassDLL.MixFrames(out.data(), frames));
    return out;
}

void SoundFixture::Advance(int milliseconds, int frame)
{
    while (milliseconds > 0) {
        // The last step is cut to what remains: 50 ms at a frame of 20 runs as 20, 20, 10. A frame
        // of 0 would never finish.
        const int step = std::min(frame, milliseconds);
        RunFrames(m_Clock, step, step);
        Audio().Update();
        milliseconds -= step;
    }
}

float Peak(const std::vector<float>& stereo, int side)
{
    float peak = 0.0f;
    // Samples alternate left, right, so steps of 2 from `side` stay on one channel.
    for (size_t i = side; i < stereo.size(); i += 2)
        peak = std::max(peak, std::fabs(stereo[i]));
    return peak;
}

} // namespace zu::test
