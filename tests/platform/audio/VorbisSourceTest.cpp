// Ogg Vorbis files, on tests/data/audio/sine-441-882.ogg (made by
// MakeVorbisFixture.cpp beside it): half a second of 44.1 kHz stereo, 441 Hz
// on the left and 882 Hz on the right, at amplitude 0.5; and on
// no-samples.ogg, a stream of the same format without any sample.
#include "AudioTestSupport.h"

#include <algorithm>
#include <cmath>

namespace zu::test::audio {
namespace {

// 22050 frames, the fixture's half second at the output rate. At this rate nothing is resampled,
// so one frame pulled is one frame of the file.
constexpr uint32_t kFixtureFrames = kRate / 2;

class VorbisSourceTest : public AudioTest
{
protected:
    // Read anew for every test, as the test framework builds a fresh fixture each time. The bytes
    // stay in place for as long as the test's streams use them.
    const std::string m_File = ReadTestData("audio/sine-441-882.ogg");
};

// The largest distance from zero, or zero for no values.
float Peak(const std::vector<float>& values)
{
    float peak = 0.0f;
    for (const float value : values)
        peak = std::max(peak, std::fabs(value));
    return peak;
}

TEST_F(VorbisSourceTest, SampleDecodesBothSides)
{
    ASSERT_FALSE(m_File.empty());
    const ZA_Handle sample = LoadSample(m_File);
    ZA_SampleInfo info{};
    ASSERT_EQ(1, za.SampleGetInfo(sample, &info));
    EXPECT_EQ(kRate, info.frequency);
    EXPECT_EQ(2u, info.channels);
    // Four bytes a frame: the sample counts its length in 16-bit stereo, 88200 bytes in all.
    EXPECT_EQ(int64_t(kFixtureFrames) * 4, info.length);
    EXPECT_DOUBLE_EQ(0.5, za.ChannelBytesToSeconds(sample, za.ChannelGetLength(sample, ZA_POSITION_BYTE)));

    const ZA_Handle channel = Play(sample);
    const std::vector<float> out = Pull(kFixtureFrames);
    // Half a second holds half of each side's crossings. The two sides' different tones would show
    // them swapped.
    EXPECT_NEAR(441 / 2, CountRisingCrossings(out, 0), 1);
    EXPECT_NEAR(882 / 2, CountRisingCrossings(out, 1), 1);
    // The codec is lossy, so the peak may lie a little off the amplitude the tone was made with.
    EXPECT_NEAR(0.5f, Peak(Side(out, 0)), 0.05f);
    EXPECT_NEAR(0.5f, Peak(Side(out, 1)), 0.05f);
    // The pull before took exactly the file's frames. One more frame makes the mixer meet the end
    // and stop the channel.
    Pull(1);
    EXPECT_EQ(ZA_ACTIVE_STOPPED, za.ChannelIsActive(channel));
}

TEST_F(VorbisSourceTest, StreamPlaysWhatTheSampleHolds)
{
    const ZA_Handle channel = Play(LoadSample(m_File, 1));
    const std::vector<float> decoded = Pull(kFixtureFrames);
    // Leaves the stream alone in the mix, so that its output can be compared directly.
    za.ChannelStop(channel);

    const ZA_Handle stream = za.StreamCreateMemory(m_File.data(), uint32_t(m_File.size()), 0);
    ASSERT_NE(0u, stream) << za.ErrorGetCode();
    ZA_ChannelInfo info{};
    ASSERT_EQ(1, za.ChannelGetInfo(stream, &info));
    EXPECT_EQ(kRate, info.frequency);
    EXPECT_EQ(2u, info.channels);
    EXPECT_EQ(int64_t(kFixtureFrames) * 4, za.ChannelGetLength(stream, ZA_POSITION_BYTE));
    ASSERT_EQ(1, za.ChannelPlay(stream, 1));
    // Played from the start, the stream must match the sample bit for bit.
    EXPECT_EQ(decoded, Pull(kFixtureFrames));
    Pull(1);
    EXPECT_EQ(ZA_ACTIVE_STOPPED, za.ChannelIsActive(stream));

    // A seek lands on the same frames.
    ASSERT_EQ(1, za.ChannelSetPosition(stream, za.ChannelSecondsToBytes(stream, 0.3), ZA_POSITION_BYTE));
    // Zero keeps the place just sought, although the stream had ended. A restart would go back to
    // the first frame.
    ASSERT_EQ(1, za.ChannelPlay(stream, 0));
    const std::vector<float> sought = Pull(1000);
    // 0.3 seconds is frame 13230. Doubled, it is the index of that frame's left side.
    const size_t from = size_t(0.3 * kRate) * 2;
    for (size_t i = 0; i < sought.size(); ++i)
        ASSERT_NEAR(decoded[from + i], sought[i], 1e-4) << i;
}

TEST_F(VorbisSourceTest, LoopingStreamStartsOverAtItsEnd)
{
    const ZA_Handle stream = za.StreamCreateMemory(m_File.data(), uint32_t(m_File.size()), ZA_FLAG_LOOP);
    ASSERT_EQ(1, za.ChannelPlay(stream, 1));
    const std::vector<float> first = Pull(kFixtureFrames);
    // One pull is exactly one turn of the file, so the second must repeat the first without a gap
    // or an extra frame at the seam.
    EXPECT_EQ(first, Pull(kFixtureFrames));
    EXPECT_EQ(ZA_ACTIVE_PLAYING, za.ChannelIsActive(stream));
    // After two full turns the position has wrapped to the start instead of resting at the file's
    // length.
    EXPECT_EQ(0, za.ChannelGetPosition(stream, ZA_POSITION_BYTE));
}

TEST_F(VorbisSourceTest, DamagedFilesAreRefusedOrCutShort)
{
    // Headers cut: refused.
    const std::string headers = m_File.substr(0, 200);
    EXPECT_EQ(0u, za.SampleLoad(headers.data(), uint32_t(headers.size()), 1, 0));
    EXPECT_EQ(ZA_ERROR_FORMAT, za.ErrorGetCode());
    EXPECT_EQ(0u, za.StreamCreateMemory(headers.data(), uint32_t(headers.size()), 0));
    EXPECT_EQ(ZA_ERROR_FORMAT, za.ErrorGetCode());

    // Audio pages cut or overwritten: whatever decodes plays, nothing reads past the bytes.
    const size_t half = m_File.size() / 2;
    std::string scrambled = m_File;
    // Overwrites up to 300 bytes from the middle on, with values that depend only on the position,
    // so each run damages the file in the same way.
    for (size_t i = half; i < half + 300 && i < scrambled.size(); ++i)
        scrambled[i] = char(i * 7);
    for (const std::string& damaged : {m_File.substr(0, half), scrambled}) {
        // A string keeps a terminator after its last byte. In a vector a read past the end leaves
        // the elements at once, where a memory checker can notice it.
        const std::vector<char> bytes(damaged.begin(), damaged.end());
        const ZA_Handle sample = za.SampleLoad(bytes.data(), uint32_t(bytes.size()), 1, 0);
        // Both outcomes are allowed: a sample that plays to its end, or a refusal with the format
        // error.
        if (sample != 0) {
            const ZA_Handle channel = Play(sample);
            Pull(kFixtureFrames + 10);
            // Damage must not make the sample longer than the whole file would be, give or take
            // ten frames.
            EXPECT_EQ(ZA_ACTIVE_STOPPED, za.ChannelIsActive(channel));
            za.SampleFree(sample);
        } else {
            EXPECT_EQ(ZA_ERROR_FORMAT, za.ErrorGetCode());
        }
        const ZA_Handle stream = za.StreamCreateMemory(bytes.data(), uint32_t(bytes.size()), ZA_FLAG_LOOP);
        if (stream != 0) {
            ASSERT_EQ(1, za.ChannelPlay(stream, 1));
            // Enough for three turns of the whole file, so the loop meets the damage again and
            // again. The output is not checked, only that the pull returns.
            Pull(3 * kFixtureFrames);
            za.StreamFree(stream);
        }
    }
}

// Exact zeros are asked for, so even a very faint sound fails.
bool IsSilent(const std::vector<float>& values)
{
    return std::all_of(values.begin(), values.end(), [](float value) { return value == 0.0f; });
}

// A stream without samples plays as silence that ends at once, as a sample
// and as a stream (played from its start, looped, sought to its start):
// whole, as an encoder given no sample writes it (the headers, then an
// empty last page), and cut after its headers.
TEST_F(VorbisSourceTest, AStreamWithoutSamplesPlaysAsSilence)
{
    const std::string whole = ReadTestData("audio/no-samples.ogg");
    ASSERT_FALSE(whole.empty());
    // Every Ogg page opens with the letters OggS. Cutting at the last place they occur removes the
    // whole final page and leaves the pages before it intact.
    const struct
    {
        const char* name;
        std::string bytes;
    } rows[] = {
        {"an empty last page", whole},
        {"the headers alone", whole.substr(0, whole.rfind("OggS"))},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::vector<char> bytes(row.bytes.begin(), row.bytes.end());
        const ZA_Handle sample = LoadSample(row.bytes);
        ZA_SampleInfo info{};
        ASSERT_EQ(1, za.SampleGetInfo(sample, &info));
        EXPECT_EQ(0, info.length);
        const ZA_Handle channel = Play(sample);
        EXPECT_TRUE(IsSilent(Pull(100)));
        EXPECT_EQ(ZA_ACTIVE_STOPPED, za.ChannelIsActive(channel));
        za.SampleFree(sample);

        // The looped stream has to stop as well: with no frame to play, going back to the start
        // would never bring the mix any further.
        for (const uint32_t flags : {0u, uint32_t(ZA_FLAG_LOOP)}) {
            const ZA_Handle stream = za.StreamCreateMemory(bytes.data(), uint32_t(bytes.size()), flags);
            ASSERT_NE(0u, stream) << za.ErrorGetCode();
            EXPECT_EQ(0, za.ChannelGetLength(stream, ZA_POSITION_BYTE));
            ASSERT_EQ(1, za.ChannelPlay(stream, 1)) << za.ErrorGetCode();
            EXPECT_TRUE(IsSilent(Pull(100)));
            EXPECT_EQ(ZA_ACTIVE_STOPPED, za.ChannelIsActive(stream));
            // Seeking to the start must succeed even though the start is also the end, and playing
            // on from there gives silence once more.
            EXPECT_EQ(1, za.ChannelSetPosition(stream, 0, ZA_POSITION_BYTE)) << za.ErrorGetCode();
            EXPECT_EQ(1, za.ChannelPlay(stream, 0)) << za.ErrorGetCode();
            EXPECT_TRUE(IsSilent(Pull(100)));
            za.StreamFree(stream);
        }
    }
}

} // namespace
} // namespace zu::test::audio
