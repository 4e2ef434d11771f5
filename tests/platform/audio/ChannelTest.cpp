// Channels: positions and lengths in bytes and seconds, stopping, and how a
// sample hands out its limited number of playbacks.
#include "AudioTestSupport.h"

namespace zu::test::audio {
namespace {

using ChannelTest = AudioTest;

TEST_F(ChannelTest, PositionsAndLengthsAgreeInBytesAndSeconds)
{
    // Decoded files count 16-bit values whatever the file holds.
    const struct
    {
        uint16_t channels;
        uint16_t bits;
        uint32_t rate;
        // Always two bytes for each channel: the 8-bit stereo row has 4, the same as the 16-bit
        // stereo one.
        uint32_t bytesPerFrame;
    } rows[] = {{1, 16, kRate, 2}, {2, 16, kRate, 4}, {1, 8, kRate, 2}, {2, 8, 22050, 4}};
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.channels << "x" << row.bits << " at " << row.rate);
        const uint32_t frames = row.rate; // one second
        const ZA_Handle sample =
            LoadSample(MakeWav(row.channels, row.rate, row.bits, Sine(441, row.rate, frames, 0.5f, row.channels)));
        // The last row, for example, has 22050 frames of 4 bytes, so 88200 bytes make its one
        // second.
        const int64_t length = int64_t(frames) * row.bytesPerFrame;
        ZA_SampleInfo info{};
        ASSERT_EQ(1, za.SampleGetInfo(sample, &info));
        EXPECT_EQ(row.rate, info.frequency);
        EXPECT_EQ(row.channels, info.channels);
        EXPECT_EQ(length, info.length);
        EXPECT_EQ(8u, info.maxPlays);
        EXPECT_EQ(length, za.ChannelGetLength(sample, ZA_POSITION_BYTE));
        EXPECT_DOUBLE_EQ(1.0, za.ChannelBytesToSeconds(sample, length));

        const ZA_Handle channel = Play(sample);
        EXPECT_EQ(length, za.ChannelGetLength(channel, ZA_POSITION_BYTE));
        // 0.2 seconds is a fifth of the frames: 4410 × 4 = 17640 bytes in the last row.
        EXPECT_EQ(int64_t(frames / 5) * row.bytesPerFrame, za.ChannelSecondsToBytes(channel, 0.2));
        EXPECT_EQ(0, za.ChannelGetPosition(channel, ZA_POSITION_BYTE));
        // The position counts source frames, so a doubled rate moves it twice as fast.
        Pull(1000);
        // 1000 mixed frames use up 1000 × rate / kRate source frames. Multiplying before the
        // division keeps the whole-number result right for rates below kRate.
        EXPECT_EQ(int64_t(1000) * row.rate / kRate * row.bytesPerFrame, za.ChannelGetPosition(channel, ZA_POSITION_BYTE));
        ASSERT_EQ(1, za.ChannelSetAttribute(channel, ZA_ATTRIBUTE_FREQUENCY, 2.0f * row.rate));
        Pull(1000);
        // 1000 frames at the normal rate and 1000 at twice that rate make 3000 frames' worth of
        // source.
        EXPECT_EQ(int64_t(3000) * row.rate / kRate * row.bytesPerFrame, za.ChannelGetPosition(channel, ZA_POSITION_BYTE));

        // A time read from a position gives that position back.
        const int64_t position = za.ChannelGetPosition(channel, ZA_POSITION_BYTE);
        EXPECT_EQ(position, za.ChannelSecondsToBytes(channel, za.ChannelBytesToSeconds(channel, position)));
        // Freeing the sample also ends its channel, so the next row's mix contains only its own
        // sound.
        za.SampleFree(sample);
    }
}

// The ramp's value tells which frame was played, so one pulled frame is enough to prove the place.
// The file is 16-bit mono, so a frame is 2 bytes.
TEST_F(ChannelTest, SetPositionMovesPlaybackThere)
{
    const std::vector<float> decoded = Quantise(16, Ramp(kRate));
    const ZA_Handle channel = Play(LoadSample(MakeWav(1, kRate, 16, Ramp(kRate))));
    const int64_t quarter = za.ChannelSecondsToBytes(channel, 0.25);
    ASSERT_EQ(1, za.ChannelSetPosition(channel, quarter, ZA_POSITION_BYTE));
    EXPECT_EQ(quarter, za.ChannelGetPosition(channel, ZA_POSITION_BYTE));
    EXPECT_FLOAT_EQ(decoded[kRate / 4], Pull(1)[0]);
    // A byte inside a frame means that frame.
    ASSERT_EQ(1, za.ChannelSetPosition(channel, 2 * 100 + 1, ZA_POSITION_BYTE));
    EXPECT_FLOAT_EQ(decoded[100], Pull(1)[0]);
    // The end itself is a position (playing on ends at once), past it is not.
    const int64_t length = za.ChannelGetLength(channel, ZA_POSITION_BYTE);
    EXPECT_EQ(1, za.ChannelSetPosition(channel, length, ZA_POSITION_BYTE));
    // One whole frame past the end is refused, and so is a negative position.
    EXPECT_EQ(0, za.ChannelSetPosition(channel, length + 2, ZA_POSITION_BYTE));
    EXPECT_EQ(ZA_ERROR_POSITION, za.ErrorGetCode());
    EXPECT_EQ(0, za.ChannelSetPosition(channel, -2, ZA_POSITION_BYTE));
    EXPECT_EQ(ZA_ERROR_POSITION, za.ErrorGetCode());
}

// Stopping a sample's channel also ends its handle. ChannelIsActive answers "stopped" for a dead
// handle too, so the error code read right after it is what tells the two apart.
TEST_F(ChannelTest, StopFreesASampleChannel)
{
    // With a single playback allowed, the last check can only succeed if the stop gave that
    // playback back.
    const ZA_Handle sample = LoadSample(MakeWav(1, kRate, 16, Ramp(1000)), 1);
    const ZA_Handle channel = Play(sample);
    ASSERT_EQ(1, za.ChannelStop(channel));
    EXPECT_EQ(ZA_ACTIVE_STOPPED, za.ChannelIsActive(channel));
    EXPECT_EQ(ZA_ERROR_HANDLE, za.ErrorGetCode());
    EXPECT_EQ(0, za.ChannelPlay(channel, 1));
    EXPECT_EQ(ZA_ERROR_HANDLE, za.ErrorGetCode());
    EXPECT_EQ(std::vector<float>(200, 0.0f), Pull(100));
    // Its playback is free again, even for a caller that takes only new ones.
    EXPECT_NE(0u, za.SampleGetChannel(sample, 1));
}

// The limit is two playbacks. A caller asking only for a new one is refused, while Play takes over
// an existing one: an ended channel first, otherwise the playing one that started earliest. The
// channel that loses its playback also loses its handle.
TEST_F(ChannelTest, SampleHandsOutAtMostItsPlaybacks)
{
    const ZA_Handle sample = LoadSample(MakeWav(1, kRate, 16, Ramp(1000)), 2);
    const ZA_Handle first = Play(sample);
    const ZA_Handle second = Play(sample);
    EXPECT_EQ(0u, za.SampleGetChannel(sample, 1));
    EXPECT_EQ(ZA_ERROR_NO_CHANNEL, za.ErrorGetCode());

    // Both playing: the one started longest ago gives way.
    const ZA_Handle third = Play(sample);
    EXPECT_EQ(ZA_ACTIVE_STOPPED, za.ChannelIsActive(first));
    EXPECT_EQ(ZA_ERROR_HANDLE, za.ErrorGetCode());
    EXPECT_EQ(ZA_ACTIVE_PLAYING, za.ChannelIsActive(second));

    // A channel that ended gives way before any playing one.
    ASSERT_EQ(1, za.ChannelSetPosition(third, za.ChannelGetLength(third, ZA_POSITION_BYTE), ZA_POSITION_BYTE));
    Pull(1);
    ASSERT_EQ(ZA_ACTIVE_STOPPED, za.ChannelIsActive(third));
    ASSERT_EQ(ZA_OK, za.ErrorGetCode());
    // The second channel started before the third, so going by age alone would end it. It plays on
    // because the third has already ended and is taken first.
    Play(sample);
    EXPECT_EQ(ZA_ACTIVE_PLAYING, za.ChannelIsActive(second));
    // Called for the error code it leaves, which shows that the handle is gone.
    za.ChannelIsActive(third);
    EXPECT_EQ(ZA_ERROR_HANDLE, za.ErrorGetCode());
}

TEST_F(ChannelTest, FreeingASampleFreesItsChannels)
{
    const ZA_Handle sample = LoadSample(MakeWav(1, kRate, 16, Ramp(1000)));
    const ZA_Handle channel = Play(sample);
    // The channel is still playing here. Freeing the sample must silence it and end its handle,
    // and a second free of the same sample fails.
    ASSERT_EQ(1, za.SampleFree(sample));
    za.ChannelIsActive(channel);
    EXPECT_EQ(ZA_ERROR_HANDLE, za.ErrorGetCode());
    EXPECT_EQ(std::vector<float>(20, 0.0f), Pull(10));
    EXPECT_EQ(0, za.SampleFree(sample));
    EXPECT_EQ(ZA_ERROR_HANDLE, za.ErrorGetCode());
}

// A stream is a channel without a sample, so its info names sample 0. Unlike a sample's channel it
// survives ChannelStop and remains valid until StreamFree.
TEST_F(ChannelTest, StoppedStreamKeepsItsHandleAndPlace)
{
    const std::vector<float> decoded = Quantise(16, Ramp(2000));
    const std::string file = MakeWav(1, kRate, 16, Ramp(2000));
    const ZA_Handle stream = za.StreamCreateMemory(file.data(), uint32_t(file.size()), 0);
    ASSERT_NE(0u, stream);
    ZA_ChannelInfo info{};
    ASSERT_EQ(1, za.ChannelGetInfo(stream, &info));
    EXPECT_EQ(kRate, info.frequency);
    EXPECT_EQ(1u, info.channels);
    EXPECT_EQ(0u, info.sample);
    EXPECT_EQ(2000 * 2, za.ChannelGetLength(stream, ZA_POSITION_BYTE));

    ASSERT_EQ(1, za.ChannelPlay(stream, 1));
    Pull(1500); // past the decoder's first chunk
    ASSERT_EQ(1, za.ChannelStop(stream));
    EXPECT_EQ(ZA_ACTIVE_STOPPED, za.ChannelIsActive(stream));
    EXPECT_EQ(ZA_OK, za.ErrorGetCode());
    EXPECT_EQ(1500 * 2, za.ChannelGetPosition(stream, ZA_POSITION_BYTE));
    // A second argument of 0 goes on from the kept place, frame 1500. With 1, as below, playback
    // starts over at frame 0.
    ASSERT_EQ(1, za.ChannelPlay(stream, 0));
    EXPECT_FLOAT_EQ(decoded[1500], Pull(1)[0]);
    ASSERT_EQ(1, za.ChannelPlay(stream, 1));
    EXPECT_FLOAT_EQ(decoded[0], Pull(1)[0]);
    ASSERT_EQ(1, za.StreamFree(stream));
    EXPECT_EQ(0, za.StreamFree(stream));
}

// 12000 frames of a looped 5000-frame file cross the loop point twice and end 2000 frames into the
// third pass, so the joins are compared as well. The values must match exactly, not just nearly.
TEST_F(ChannelTest, WavStreamPlaysLikeTheSampleOfTheSameFile)
{
    const std::string file = MakeWav(2, kRate, 16, Sine(300, kRate, 5000, 0.7f, 2));
    const ZA_Handle stream = za.StreamCreateMemory(file.data(), uint32_t(file.size()), ZA_FLAG_LOOP);
    ASSERT_NE(0u, stream);
    ASSERT_EQ(1, za.ChannelPlay(stream, 1));
    const std::vector<float> streamed = Pull(12000);
    // The stream has to be silent before the sample is pulled, or the second mix would hold both.
    za.ChannelStop(stream);
    const ZA_Handle channel = Play(LoadSample(file, 1, ZA_FLAG_LOOP));
    EXPECT_EQ(Pull(12000), streamed);
    za.ChannelStop(channel);
}

// The global stop treats each kind as ChannelStop does: the sample's channel loses its handle,
// while the stream is merely stopped and keeps its own.
TEST_F(ChannelTest, StopEndsEveryChannel)
{
    const std::string file = MakeWav(1, kRate, 16, Ramp(1000));
    const ZA_Handle channel = Play(LoadSample(file));
    const ZA_Handle stream = za.StreamCreateMemory(file.data(), uint32_t(file.size()), 0);
    ASSERT_EQ(1, za.ChannelPlay(stream, 1));
    ASSERT_EQ(1, za.Stop());
    EXPECT_EQ(std::vector<float>(20, 0.0f), Pull(10));
    za.ChannelIsActive(channel);
    EXPECT_EQ(ZA_ERROR_HANDLE, za.ErrorGetCode());
    EXPECT_EQ(ZA_ACTIVE_STOPPED, za.ChannelIsActive(stream));
    EXPECT_EQ(ZA_OK, za.ErrorGetCode());
}

} // namespace
} // namespace zu::test::audio
