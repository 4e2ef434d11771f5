/*
 * Binds the audio library once per program and opens and frees it around each test. Without a
 * device the mix advances by the frames a test pulls, so positions can be checked exactly. The
 * loading and playing helpers report a zero handle together with the library's error code, then
 * return it.
 */
#include "AudioTestSupport.h"

#include "support/TempDir.h"

#include <cmath>
#include <cstring>

namespace zu::test::audio {

namespace {

zu::platform::audio::AudioLibrary& Library()
{
    // Bound once and kept: the library's state lives as long as the program.
    static zu::platform::audio::AudioLibrary library;
    if (!library.IsLoaded())
        zu::platform::audio::LoadAudioLibrary(ZU_AUDIO_LIBRARY_PATH, library);
    return library;
}

} // namespace

// Bound during static initialisation, before any test runs. A failed binding shows up in SetUp.
const zu::platform::audio::AudioLibrary& AudioTest::za = Library();

std::string ReadTestData(const std::string& name) { return ReadFile(std::string(ZU_TEST_DATA_DIR) + "/" + name); }

void AudioTest::SetUp()
{
    ASSERT_TRUE(za.IsLoaded()) << "cannot bind " << ZU_AUDIO_LIBRARY_PATH;
    ASSERT_EQ(1, za.Init(ZA_DEVICE_NONE, kRate)) << "error " << za.ErrorGetCode();
}

void AudioTest::TearDown()
{
    // TearDown also runs after a failed SetUp, when the functions may not be bound.
    if (za.IsLoaded())
        za.Free();
}

std::vector<float> AudioTest::Pull(uint32_t frames)
{
    // The filler lies far outside the range of the mix, so a value left unwritten stands out.
    std::vector<float> out(size_t(frames) * 2, -99.0f);
    EXPECT_EQ(1, za.MixFrames(out.data(), frames));
    return out;
}

ZA_Handle AudioTest::LoadSample(const std::string& file, uint32_t maxPlays, uint32_t flags)
{
    const ZA_Handle sample = za.SampleLoad(file.data(), uint32_t(file.size()), maxPlays, flags);
    EXPECT_NE(0u, sample) << "error " << za.ErrorGetCode();
    return sample;
}

ZA_Handle AudioTest::Play(ZA_Handle sample)
{
    // Passing 0 lets a sample at its limit give up an older playback. Passing 1 would refuse
    // instead.
    const ZA_Handle channel = za.SampleGetChannel(sample, 0);
    EXPECT_NE(0u, channel) << "error " << za.ErrorGetCode();
    EXPECT_EQ(1, za.ChannelPlay(channel, 1));
    return channel;
}

} // namespace zu::test::audio
