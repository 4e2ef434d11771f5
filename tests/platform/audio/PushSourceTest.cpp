// Push streams: float frames queued by the caller come out of the mix as they
// went in, and the stream's position counts what has been played.
#include "AudioTestSupport.h"

#include <algorithm>
#include <cmath>

namespace zu::test::audio {
namespace {

using PushSourceTest = AudioTest;

// Values rise by 1/1024 each, so a float that is lost, repeated or out of order changes the
// comparison. The 600 values from -0.3 end near 0.285, well within full scale.
std::vector<float> Numbered(size_t values, float from)
{
    std::vector<float> out;
    for (size_t i = 0; i < values; ++i)
        out.push_back(from + float(i) / 1024.0f);
    return out;
}

// The library takes the length in bytes, not in floats or frames.
int64_t PushFloats(const zu::platform::audio::AudioLibrary& za, ZA_Handle stream, const std::vector<float>& values)
{
    return za.StreamPutData(stream, values.data(), uint32_t(values.size() * sizeof(float)));
}

TEST_F(PushSourceTest, PushedFloatsComeOutAsPushed)
{
    const ZA_Handle stream = za.StreamCreate(kRate, 2, ZA_FLAG_FLOAT);
    ASSERT_NE(0u, stream);
    ASSERT_EQ(1, za.ChannelPlay(stream, 1));
    const std::vector<float> first = Numbered(2 * 300, -0.3f);
    EXPECT_EQ(300 * 8, PushFloats(za, stream, first));
    // At the output's own rate and full volume nothing is rounded, so the floats must come back
    // unchanged.
    EXPECT_EQ(first, Pull(300));
    EXPECT_EQ(300 * 8, za.ChannelGetPosition(stream, ZA_POSITION_BYTE));

    // Running dry plays silence and holds the place; it is still playing.
    EXPECT_EQ(std::vector<float>(2 * 50, 0.0f), Pull(50));
    EXPECT_EQ(ZA_ACTIVE_PLAYING, za.ChannelIsActive(stream));
    EXPECT_EQ(300 * 8, za.ChannelGetPosition(stream, ZA_POSITION_BYTE));

    // What comes later continues where the last left off, across several pushes.
    const std::vector<float> second = Numbered(2 * 100, 0.1f);
    const std::vector<float> third = Numbered(2 * 100, 0.4f);
    PushFloats(za, stream, second);
    // The result counts everything waiting in the queue, not this push alone: 100 frames from the
    // push before plus these 100, at eight bytes a frame.
    EXPECT_EQ(200 * 8, PushFloats(za, stream, third));
    std::vector<float> both = second;
    both.insert(both.end(), third.begin(), third.end());
    EXPECT_EQ(both, Pull(200));
    // 550 frames have been pulled, but the 50 silent ones do not count: 300 + 200 are played.
    EXPECT_EQ(500 * 8, za.ChannelGetPosition(stream, ZA_POSITION_BYTE));
    EXPECT_DOUBLE_EQ(500.0 / kRate, za.ChannelBytesToSeconds(stream, za.ChannelGetPosition(stream, ZA_POSITION_BYTE)));
}

TEST_F(PushSourceTest, MonoPushStreamFeedsBothSidesAtItsVolume)
{
    const ZA_Handle stream = za.StreamCreate(kRate, 1, ZA_FLAG_FLOAT);
    ASSERT_NE(0u, stream);
    ASSERT_EQ(1, za.ChannelSetAttribute(stream, ZA_ATTRIBUTE_VOLUME, 0.5f));
    ASSERT_EQ(1, za.ChannelPlay(stream, 1));
    const std::vector<float> values = Numbered(64, 0.0f);
    PushFloats(za, stream, values);
    const std::vector<float> out = Pull(64);
    for (size_t i = 0; i < values.size(); ++i) {
        // Halving a float of this size is exact, so equality can be asked for without a tolerance.
        ASSERT_EQ(values[i] * 0.5f, out[2 * i]);
        ASSERT_EQ(values[i] * 0.5f, out[2 * i + 1]);
    }
}

TEST_F(PushSourceTest, PushStreamAtAnotherRateIsResampled)
{
    const ZA_Handle stream = za.StreamCreate(22050, 2, ZA_FLAG_FLOAT);
    ASSERT_NE(0u, stream);
    ASSERT_EQ(1, za.ChannelPlay(stream, 1));
    PushFloats(za, stream, Sine(441, 22050, 22050, 0.5f, 2));
    // One second of source at half the output rate, so the mixer takes half a source frame per
    // output frame.
    const std::vector<float> out = Pull(kRate);
    EXPECT_NEAR(441, CountRisingCrossings(out, 0), 1);
    EXPECT_EQ(22050 * 8 - 8, za.ChannelGetPosition(stream, ZA_POSITION_BYTE))
        << "the last frame waits for its successor to interpolate towards";
}

TEST_F(PushSourceTest, PushStreamFedInPiecesResamplesSeamlessly)
{
    // 48 kHz frames pushed a few at a time, always ahead of the mix, come out
    // as if the whole stream had been there: every piece's last frame waits
    // for the next piece's first.
    const ZA_Handle stream = za.StreamCreate(48000, 2, ZA_FLAG_FLOAT);
    ASSERT_EQ(1, za.ChannelPlay(stream, 1));
    const std::vector<float> values = Sine(1000, 48000, 9000, 0.6f, 2);
    // The same 32.32 step the mixer takes, here about 1.088 source frames per output frame.
    const uint64_t step = uint64_t(std::llround(48000.0 / kRate * 4294967296.0));
    size_t pushed = 0;
    uint64_t j = 0;
    while (pushed < values.size()) {
        // Each round adds 37 frames and uses up about 31.6 (29 * 1.088), so the queue grows and
        // never runs dry in between. The last piece is only the 9 frames that are left.
        const size_t piece = std::min<size_t>(2 * 37, values.size() - pushed);
        za.StreamPutData(stream, values.data() + pushed, uint32_t(piece * sizeof(float)));
        pushed += piece;
        const std::vector<float> out = Pull(29);
        for (uint32_t k = 0; k < 29; ++k, ++j) {
            const uint64_t place = j * step;
            const size_t index = size_t(place >> 32);
            const double fraction = double(uint32_t(place)) / 4294967296.0;
            for (size_t side = 0; side < 2; ++side) {
                const double first = values[2 * index + side];
                // The last output frame lies near source frame 7701 of 9000, so the successor is
                // always inside the values.
                const double second = values[2 * index + 2 + side];
                ASSERT_NEAR(first + (second - first) * fraction, out[2 * k + side], 1e-6) << j;
            }
        }
    }
}

TEST_F(PushSourceTest, PausedPushStreamKeepsItsQueue)
{
    const ZA_Handle stream = za.StreamCreate(kRate, 2, ZA_FLAG_FLOAT);
    ASSERT_EQ(1, za.ChannelPlay(stream, 1));
    const std::vector<float> values = Numbered(2 * 40, 0.2f);
    PushFloats(za, stream, values);
    ASSERT_EQ(1, za.ChannelPause(stream));
    // The pause gives silence while the queue is full, and must not take frames from it.
    EXPECT_EQ(std::vector<float>(2 * 40, 0.0f), Pull(40));
    ASSERT_EQ(1, za.ChannelPlay(stream, 1)); // a restart does not drop the queue
    EXPECT_EQ(values, Pull(40));
}

TEST_F(PushSourceTest, SetPositionDropsTheQueueAndCountsOnFromThere)
{
    const ZA_Handle stream = za.StreamCreate(kRate, 2, ZA_FLAG_FLOAT);
    ASSERT_EQ(1, za.ChannelPlay(stream, 1));
    PushFloats(za, stream, Numbered(2 * 100, 0.0f));
    Pull(10);
    const int64_t twoSeconds = za.ChannelSecondsToBytes(stream, 2.0);
    // Two seconds of stereo float frames, each two floats or eight bytes.
    EXPECT_EQ(2 * kRate * 8, twoSeconds);
    ASSERT_EQ(1, za.ChannelSetPosition(stream, twoSeconds, ZA_POSITION_BYTE));
    // 90 pushed frames were still waiting here. Silence shows that setting the position threw them
    // away.
    EXPECT_EQ(std::vector<float>(2 * 10, 0.0f), Pull(10));
    const std::vector<float> fresh = Numbered(2 * 10, 0.5f);
    PushFloats(za, stream, fresh);
    EXPECT_EQ(fresh, Pull(10));
    // Counted from the position set, with the ten fresh frames added. The ten silent frames before
    // them are not counted.
    EXPECT_DOUBLE_EQ(2.0 + 10.0 / kRate,
                     za.ChannelBytesToSeconds(stream, za.ChannelGetPosition(stream, ZA_POSITION_BYTE)));
}

TEST_F(PushSourceTest, BadPushesAreRefused)
{
    const ZA_Handle stream = za.StreamCreate(kRate, 2, ZA_FLAG_FLOAT);
    const float values[3] = {0.1f, 0.2f, 0.3f};
    EXPECT_EQ(-1, za.StreamPutData(stream, values, sizeof values)); // one and a half frames
    EXPECT_EQ(ZA_ERROR_PARAMETER, za.ErrorGetCode());
    EXPECT_EQ(-1, za.StreamPutData(stream, nullptr, 8));
    EXPECT_EQ(ZA_ERROR_PARAMETER, za.ErrorGetCode());
    // An empty push is no error even without data. It reports the queue's size, which is zero
    // since the refused pushes left nothing behind.
    EXPECT_EQ(0, za.StreamPutData(stream, nullptr, 0));
    // A handle that no stream has been given.
    EXPECT_EQ(-1, za.StreamPutData(stream + 1000, values, 8));
    EXPECT_EQ(ZA_ERROR_HANDLE, za.ErrorGetCode());
    // Only push streams take data.
    const std::string file = MakeWav(1, kRate, 16, Ramp(10));
    const ZA_Handle fileStream = za.StreamCreateMemory(file.data(), uint32_t(file.size()), 0);
    EXPECT_EQ(-1, za.StreamPutData(fileStream, values, 4));
    EXPECT_EQ(ZA_ERROR_HANDLE, za.ErrorGetCode());

    // A push stream has no length to report, as its data arrives while it plays.
    EXPECT_EQ(-1, za.ChannelGetLength(stream, ZA_POSITION_BYTE));
    EXPECT_EQ(ZA_ERROR_NOT_AVAILABLE, za.ErrorGetCode());

    // Each row spoils one argument of a call that otherwise succeeds: the float flag missing, too
    // many channels, none, a rate of zero, and looping, which a push stream does not take.
    const struct
    {
        uint32_t frequency;
        uint32_t channels;
        uint32_t flags;
        int32_t error;
    } rows[] = {{kRate, 2, 0, ZA_ERROR_FORMAT},
                {kRate, 3, ZA_FLAG_FLOAT, ZA_ERROR_PARAMETER},
                {kRate, 0, ZA_FLAG_FLOAT, ZA_ERROR_PARAMETER},
                {0, 2, ZA_FLAG_FLOAT, ZA_ERROR_PARAMETER},
                {kRate, 2, ZA_FLAG_FLOAT | ZA_FLAG_LOOP, ZA_ERROR_PARAMETER}};
    for (const auto& row : rows) {
        EXPECT_EQ(0u, za.StreamCreate(row.frequency, row.channels, row.flags));
        EXPECT_EQ(row.error, za.ErrorGetCode());
    }
}

} // namespace
} // namespace zu::test::audio
