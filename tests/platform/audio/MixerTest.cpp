// The mix: levels, panning, playback rate, loops and overlapping plays, read
// back frame by frame from the library's mixer.
#include "AudioTestSupport.h"

#include <cmath>

namespace zu::test::audio {
namespace {

using MixerTest = AudioTest;

// Each row sets a volume, reads back what the library kept, and then checks that the mix uses the
// kept value: 2.0 reads back and sounds as 1.0, -0.5 as 0.
TEST_F(MixerTest, LevelFollowsVolume)
{
    const std::vector<float> sine = Sine(441, kRate, 1000, 0.5f);
    // The file holds 16-bit values, so the expected output starts from the quantised sine and not
    // from the floats it was made of.
    const std::vector<float> decoded = Quantise(16, sine);
    const ZA_Handle sample = LoadSample(MakeWav(1, kRate, 16, sine));
    const struct
    {
        float set;
        float applied;
    } rows[] = {{1.0f, 1.0f}, {0.5f, 0.5f}, {0.25f, 0.25f}, {0.0f, 0.0f}, {2.0f, 1.0f}, {-0.5f, 0.0f}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.set);
        const ZA_Handle channel = Play(sample);
        ASSERT_EQ(1, za.ChannelSetAttribute(channel, ZA_ATTRIBUTE_VOLUME, row.set));
        float volume = -1.0f;
        ASSERT_EQ(1, za.ChannelGetAttribute(channel, ZA_ATTRIBUTE_VOLUME, &volume));
        EXPECT_EQ(row.applied, volume);
        const std::vector<float> out = Pull(1000);
        for (size_t i = 0; i < decoded.size(); ++i) {
            ASSERT_FLOAT_EQ(decoded[i] * row.applied, out[2 * i]) << i;
            ASSERT_FLOAT_EQ(decoded[i] * row.applied, out[2 * i + 1]) << i;
        }
        za.ChannelStop(channel);
    }
}

TEST_F(MixerTest, PanSplitsTheLevelBetweenSides)
{
    const std::vector<float> sine = Sine(441, kRate, 4410, 0.5f);
    const ZA_Handle mono = LoadSample(MakeWav(1, kRate, 16, sine));
    const ZA_Handle stereo = LoadSample(MakeWav(2, kRate, 16, Sine(441, kRate, 4410, 0.5f, 2)));
    const ZA_Handle centred = Play(mono);
    // The left side's energy at centre pan is the measure for every row below, for the stereo
    // sample as well, whose sine has the same level.
    const double full = Energy(Pull(4410), 0);
    za.ChannelStop(centred);
    // The side panned away from loses level in a straight line while the other stays at full: 0.5
    // leaves the left at 1 - 0.5 and the right at 1. A pan of 3 acts as 1.
    const struct
    {
        float pan;
        float left;
        float right;
    } rows[] = {{0.0f, 1.0f, 1.0f}, {-1.0f, 1.0f, 0.0f}, {1.0f, 0.0f, 1.0f},
                {0.5f, 0.5f, 1.0f}, {-0.25f, 1.0f, 0.75f}, {3.0f, 0.0f, 1.0f}};
    for (const ZA_Handle sample : {mono, stereo}) {
        for (const auto& row : rows) {
            SCOPED_TRACE(testing::Message() << "pan " << row.pan << (sample == mono ? " mono" : " stereo"));
            const ZA_Handle channel = Play(sample);
            ASSERT_EQ(1, za.ChannelSetAttribute(channel, ZA_ATTRIBUTE_PAN, row.pan));
            const std::vector<float> out = Pull(4410);
            // Energy goes with the square of each side's gain.
            EXPECT_NEAR(full * row.left * row.left, Energy(out, 0), full * 1e-5);
            EXPECT_NEAR(full * row.right * row.right, Energy(out, 1), full * 1e-5);
            za.ChannelStop(channel);
        }
    }
}

TEST_F(MixerTest, ZeroCrossingsFollowTheFrequency)
{
    // A hundred periods of a 441 Hz sine, looped seamlessly for a whole second of output.
    const struct
    {
        uint32_t fileRate;
        float frequency; // 0: leave the file's own rate
        // The sine's 441 Hz times frequency over file rate, with the fraction dropped: 66150 /
        // 44100 * 441 is 661.5, written as 661.
        int crossingsPerSecond;
    } rows[] = {{kRate, 0, 441}, {22050, 0, 441}, {kRate, 88200, 882}, {kRate, 22050, 220}, {22050, 44100, 882},
                {kRate, 66150, 661}};
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.fileRate << " Hz file at " << row.frequency);
        // The division is exact for both file rates (100 or 50 frames a period), so the loop holds
        // whole periods and its seam adds no crossing of its own.
        const ZA_Handle sample =
            LoadSample(MakeWav(1, row.fileRate, 16, Sine(441, row.fileRate, row.fileRate / 441 * 100, 0.5f)), 1,
                       ZA_FLAG_LOOP);
        const ZA_Handle channel = Play(sample);
        float frequency = 0;
        ASSERT_EQ(1, za.ChannelGetAttribute(channel, ZA_ATTRIBUTE_FREQUENCY, &frequency));
        EXPECT_EQ(float(row.fileRate), frequency);
        if (row.frequency != 0) {
            ASSERT_EQ(1, za.ChannelSetAttribute(channel, ZA_ATTRIBUTE_FREQUENCY, row.frequency));
        }
        const std::vector<float> out = Pull(kRate);
        // One crossing of slack covers the dropped halves and a crossing that falls on the edge of
        // the second.
        EXPECT_NEAR(row.crossingsPerSecond, CountRisingCrossings(out, 0), 1);
        // A looped channel does not end by itself and is not stopped here, so freeing the sample
        // must silence it, or it would sound on into the next row's count.
        za.SampleFree(sample);
    }
}

TEST_F(MixerTest, ChangedFrequencyTakesEffectMidPlay)
{
    const ZA_Handle sample = LoadSample(MakeWav(1, kRate, 16, Sine(441, kRate, 10000, 0.5f)), 1, ZA_FLAG_LOOP);
    const ZA_Handle channel = Play(sample);
    // Half a second at the file's own rate holds about 220 crossings. After the rate is doubled,
    // the next half second holds as many as a whole one did.
    EXPECT_NEAR(441 / 2, CountRisingCrossings(Pull(kRate / 2), 0), 1);
    ASSERT_EQ(1, za.ChannelSetAttribute(channel, ZA_ATTRIBUTE_FREQUENCY, 2.0f * kRate));
    EXPECT_NEAR(441, CountRisingCrossings(Pull(kRate / 2), 0), 1);
}

TEST_F(MixerTest, ResamplingReadsBetweenSourceFrames)
{
    // A ramp tells which source frame (and how far between two) each output frame comes from.
    // Long enough for the resampler to refill its window several times.
    const std::vector<float> ramp = Quantise(16, Ramp(20000));
    const ZA_Handle sample = LoadSample(MakeWav(1, kRate, 16, Ramp(20000)));
    const struct
    {
        float frequency;
        double step;
    } rows[] = {{2.0f * kRate, 2.0}, {kRate / 2.0f, 0.5}, {kRate * 0.75f, 0.75}, {kRate * 3.5f, 3.5}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.frequency);
        const ZA_Handle channel = Play(sample);
        ASSERT_EQ(1, za.ChannelSetAttribute(channel, ZA_ATTRIBUTE_FREQUENCY, row.frequency));
        const std::vector<float> out = Side(Pull(4000), 0);
        for (size_t j = 0; j < out.size(); ++j) {
            // At step 0.75, output frame 3 lies at 2.25: a quarter of the way from source frame 2
            // to frame 3. The fastest row ends at 3999 * 3.5 = 13996.5, so reading i + 1 stays
            // inside the ramp.
            const double at = j * row.step;
            const size_t i = size_t(at);
            const float expected = ramp[i] + (ramp[i + 1] - ramp[i]) * float(at - i);
            ASSERT_NEAR(expected, out[j], 1e-6) << j;
        }
        // The slower rows leave much of the ramp unplayed. Without the stop, the rest would be
        // added to the next row's output.
        za.ChannelStop(channel);
    }
}

// Stereo frames whose left side rises and right side falls at unrelated
// slopes, so that a swapped side or a frame read from the wrong place shows.
std::vector<float> TwoRamps(uint32_t frames)
{
    std::vector<float> values;
    for (uint32_t i = 0; i < frames; ++i) {
        values.push_back(-0.9f + 1.8f * float(i) / float(frames));
        // The right side falls seven times for each rise of the left and jumps back up in between.
        // Of 1500 frames, frame 214 is near the bottom of a fall and frame 215 near the top again.
        values.push_back(0.8f - 1.6f * float((i * 7) % frames) / float(frames));
    }
    return values;
}

// Output frame j of a looping source of `frames` (interleaved, 1 or 2
// channels) played at `frequency` into the test's output rate, at the gains:
// the playback place in the same 32.32 steps the mixer takes.
float Expected(const std::vector<float>& source, uint32_t channels, float frequency, uint64_t j, uint32_t side,
               float gain)
{
    const uint64_t frames = source.size() / channels;
    // Rounded once, to a whole number of 1/2^32 frames. Multiplying it by j then gives exactly
    // what adding it j times would, so no drift between test and mixer builds up over a long play.
    const uint64_t step = uint64_t(std::llround(double(frequency) / kRate * 4294967296.0));
    const uint64_t place = j * step;
    // The high half is the source frame, the low half the way to the next one. At half rate the
    // step is 0x80000000, so j = 3 gives frame 1 and fraction 0.5.
    const uint64_t index = place >> 32;
    const double fraction = double(uint32_t(place)) / 4294967296.0;
    const uint32_t channel = channels == 1 ? 0 : side;
    const double first = source[(index % frames) * channels + channel];
    // The remainder is taken after adding one, so the loop's last frame leads into its first: in
    // 1500 frames, 1499 is followed by 0.
    const double second = source[((index + 1) % frames) * channels + channel];
    return float((first + (second - first) * fraction) * gain);
}

TEST_F(MixerTest, ResampledStereoKeepsBothSidesAtTheirGains)
{
    const std::vector<float> decoded = Quantise(16, TwoRamps(1500));
    const ZA_Handle sample = LoadSample(MakeWav(2, kRate, 16, TwoRamps(1500)), 1, ZA_FLAG_LOOP);
    // At an output rate of 44100 these are steps of 1.1, 0.7, 2.5, 0.3 and 100/7, so source frames
    // are repeated in some runs and skipped in others.
    for (const float frequency : {48510.0f, 30870.0f, 110250.0f, 13230.0f, 4410000.0f / 7}) {
        SCOPED_TRACE(frequency);
        const ZA_Handle channel = Play(sample);
        ASSERT_EQ(1, za.ChannelSetAttribute(channel, ZA_ATTRIBUTE_FREQUENCY, frequency));
        ASSERT_EQ(1, za.ChannelSetAttribute(channel, ZA_ATTRIBUTE_VOLUME, 0.8f));
        ASSERT_EQ(1, za.ChannelSetAttribute(channel, ZA_ATTRIBUTE_PAN, 0.5f));
        // Pulls of uneven sizes, across the loop's seam more than once.
        uint64_t j = 0;
        // The pulls add up to 10439 frames. Even at step 0.3 that is over 3100 source frames, two
        // full turns of the loop. As j runs on through all pulls, a place lost between two of them
        // shows in every later frame.
        for (const uint32_t pull : {1u, 7u, 1000u, 333u, 2u, 4096u, 5000u}) {
            const std::vector<float> out = Pull(pull);
            for (uint32_t k = 0; k < pull; ++k, ++j) {
                // Volume 0.8 at pan 0.5 gives the left 0.8 * 0.5 = 0.4 and leaves the right at
                // 0.8.
                ASSERT_NEAR(Expected(decoded, 2, frequency, j, 0, 0.4f), out[2 * k], 1e-6) << j;
                ASSERT_NEAR(Expected(decoded, 2, frequency, j, 1, 0.8f), out[2 * k + 1], 1e-6) << j;
            }
        }
        za.ChannelStop(channel);
    }
}

TEST_F(MixerTest, ResampledStreamPlaysExactlyLikeTheSampleOfTheSameFile)
{
    // The stream's decoder hands frames out in chunks, the sample all at once;
    // the frames a chunk's end leaves are carried into the next chunk's.
    for (const uint32_t channels : {1u, 2u}) {
        const std::vector<float> values = channels == 2 ? TwoRamps(5000) : Sine(300, kRate, 5000, 0.7f);
        const std::string file = MakeWav(channels, kRate, 16, values);
        for (const float frequency : {48510.0f, 20000.0f, 145530.0f, 1000000.0f}) {
            SCOPED_TRACE(testing::Message() << channels << " channels at " << frequency);
            const ZA_Handle stream = za.StreamCreateMemory(file.data(), uint32_t(file.size()), ZA_FLAG_LOOP);
            ASSERT_NE(0u, stream);
            ASSERT_EQ(1, za.ChannelSetAttribute(stream, ZA_ATTRIBUTE_FREQUENCY, frequency));
            ASSERT_EQ(1, za.ChannelPlay(stream, 1));
            // Long enough to pass the loop's seam at every rate: the slowest, 20000, still reads
            // about 5440 of the 5000-frame source.
            const std::vector<float> streamed = Pull(12000);
            // The stream has to be gone before the sample starts, since a looping stream would be
            // mixed into the second pull.
            ASSERT_EQ(1, za.StreamFree(stream));
            const ZA_Handle sample = LoadSample(file, 1, ZA_FLAG_LOOP);
            const ZA_Handle channel = Play(sample);
            ASSERT_EQ(1, za.ChannelSetAttribute(channel, ZA_ATTRIBUTE_FREQUENCY, frequency));
            // Exact equality, because the way frames are cut into chunks must not change even the
            // rounding.
            EXPECT_EQ(Pull(12000), streamed);
            za.SampleFree(sample);
        }
    }
}

TEST_F(MixerTest, FrequencyZeroHoldsTheChannel)
{
    const std::vector<float> decoded = Quantise(16, Ramp(100));
    const ZA_Handle channel = Play(LoadSample(MakeWav(1, kRate, 16, Ramp(100))));
    ASSERT_EQ(1, za.ChannelSetAttribute(channel, ZA_ATTRIBUTE_FREQUENCY, 0.0f));
    // Ten frames of two sides. A held channel adds nothing at all, rather than repeating the frame
    // it stands on.
    EXPECT_EQ(std::vector<float>(20, 0.0f), Pull(10));
    ASSERT_EQ(1, za.ChannelSetAttribute(channel, ZA_ATTRIBUTE_FREQUENCY, float(kRate)));
    // The first frame was not used up while the channel was held.
    EXPECT_FLOAT_EQ(decoded[0], Pull(1)[0]);
}

TEST_F(MixerTest, SamplePlayedTwiceAtOnceSums)
{
    // Two plays at amplitude 0.25 reach 0.5 together, so the sum stays well within full scale.
    const std::vector<float> decoded = Quantise(16, Sine(441, kRate, 500, 0.25f));
    const ZA_Handle sample = LoadSample(MakeWav(1, kRate, 16, Sine(441, kRate, 500, 0.25f)));
    const ZA_Handle first = Play(sample);
    const ZA_Handle second = Play(sample);
    EXPECT_NE(first, second);
    const std::vector<float> out = Pull(500);
    for (size_t i = 0; i < decoded.size(); ++i)
        ASSERT_FLOAT_EQ(2.0f * decoded[i], out[2 * i]) << i;
}

TEST_F(MixerTest, SampleEndsInSilenceUnlessLooped)
{
    const std::vector<float> decoded = Quantise(16, Ramp(300));
    for (const bool looped : {false, true}) {
        for (const float frequency : {float(kRate), kRate * 0.5f}) {
            SCOPED_TRACE(testing::Message() << (looped ? "looped" : "once") << " at " << frequency);
            const ZA_Handle sample = LoadSample(MakeWav(1, kRate, 16, Ramp(300)), 1);
            const ZA_Handle channel = Play(sample);
            ASSERT_EQ(1, za.ChannelSetAttribute(channel, ZA_ATTRIBUTE_FREQUENCY, frequency));
            if (looped) {
                // The second argument holds the new values and the third says which flags to
                // change. The call returns the flags as they are afterwards.
                ASSERT_EQ(uint32_t(ZA_FLAG_LOOP), za.ChannelFlags(channel, ZA_FLAG_LOOP, ZA_FLAG_LOOP));
            }
            const double step = frequency / kRate;
            // Two and a half times through the sample: 750 output frames at its own rate, 1500 at
            // half rate.
            const uint32_t frames = uint32_t(2.5 * 300 / step);
            const std::vector<float> out = Side(Pull(frames), 0);
            for (uint32_t j = 0; j < frames; ++j) {
                const double at = j * step;
                const size_t i = size_t(at);
                float expected = 0.0f;
                if (looped) {
                    const float next = decoded[(i + 1) % 300];
                    expected = decoded[i % 300] + (next - decoded[i % 300]) * float(at - i);
                } else if (i < 300) {
                    // A sample played once glides from its last frame to zero. At half rate,
                    // output frame 599 lies at 299.5 and has half the last frame's value.
                    const float next = i + 1 < 300 ? decoded[i + 1] : 0.0f;
                    expected = decoded[i] + (next - decoded[i]) * float(at - i);
                }
                ASSERT_NEAR(expected, out[j], 1e-6) << j;
            }
            EXPECT_EQ(looped ? ZA_ACTIVE_PLAYING : ZA_ACTIVE_STOPPED, za.ChannelIsActive(channel));
            // A mono 16-bit frame takes two bytes. After two and a half turns the looped channel
            // stands at frame 150, while the ended one rests at its full length of 300.
            EXPECT_EQ(looped ? 150 * 2 : 300 * 2, za.ChannelGetPosition(channel, ZA_POSITION_BYTE));
            za.SampleFree(sample);
        }
    }
}

TEST_F(MixerTest, SampleLoadedWithLoopFlagLoops)
{
    const ZA_Handle sample = LoadSample(MakeWav(1, kRate, 16, Ramp(100)), 1, ZA_FLAG_LOOP);
    const ZA_Handle channel = Play(sample);
    // With no flag selected for change, the call only reads.
    EXPECT_EQ(uint32_t(ZA_FLAG_LOOP), za.ChannelFlags(channel, 0, 0));
    const std::vector<float> out = Side(Pull(250), 0);
    // Frames 10, 110 and 210 are the same source frame in three turns of the 100-frame loop.
    EXPECT_EQ(out[10], out[110]);
    EXPECT_EQ(out[10], out[210]);
    EXPECT_EQ(ZA_ACTIVE_PLAYING, za.ChannelIsActive(channel));
    // Clearing the flag lets it run out at its next end.
    EXPECT_EQ(0u, za.ChannelFlags(channel, 0, ZA_FLAG_LOOP));
    // 250 frames left the channel at frame 50, so this pull covers the remaining 50 and runs past
    // the end.
    Pull(100);
    EXPECT_EQ(ZA_ACTIVE_STOPPED, za.ChannelIsActive(channel));
}

TEST_F(MixerTest, PauseGivesSilenceAndPlayResumesWhereItWas)
{
    const std::vector<float> decoded = Quantise(16, Ramp(1000));
    const ZA_Handle channel = Play(LoadSample(MakeWav(1, kRate, 16, Ramp(1000))));
    Pull(100);
    ASSERT_EQ(1, za.ChannelPause(channel));
    EXPECT_EQ(ZA_ACTIVE_PAUSED, za.ChannelIsActive(channel));
    EXPECT_EQ(1, za.ChannelPause(channel)); // pausing again changes nothing
    EXPECT_EQ(std::vector<float>(200, 0.0f), Pull(100));
    // The silence pulled during the pause does not count as played, so the place is still frame
    // 100, at two bytes a frame.
    EXPECT_EQ(100 * 2, za.ChannelGetPosition(channel, ZA_POSITION_BYTE));
    // Zero resumes from the place held. One, used below, starts over.
    ASSERT_EQ(1, za.ChannelPlay(channel, 0));
    EXPECT_EQ(ZA_ACTIVE_PLAYING, za.ChannelIsActive(channel));
    EXPECT_FLOAT_EQ(decoded[100], Pull(1)[0]);
    // A restart goes back to the first frame.
    ASSERT_EQ(1, za.ChannelPause(channel));
    ASSERT_EQ(1, za.ChannelPlay(channel, 1));
    EXPECT_FLOAT_EQ(decoded[0], Pull(1)[0]);
}

TEST_F(MixerTest, EndedChannelPlaysAgainFromTheStart)
{
    const std::vector<float> decoded = Quantise(16, Ramp(50));
    const ZA_Handle channel = Play(LoadSample(MakeWav(1, kRate, 16, Ramp(50))));
    Pull(60);
    ASSERT_EQ(ZA_ACTIVE_STOPPED, za.ChannelIsActive(channel));
    // Once a channel has ended there is no place to resume, so both values of restart must begin
    // at the first frame.
    for (const int32_t restart : {0, 1}) {
        ASSERT_EQ(1, za.ChannelPlay(channel, restart));
        // Index 2 is the left side of the second frame, which shows that the channel started at
        // the beginning and moved on.
        EXPECT_FLOAT_EQ(decoded[1], Pull(2)[2]);
        // Plays past the end again, so that the next turn also begins with an ended channel.
        Pull(60);
    }
}

} // namespace
} // namespace zu::test::audio
