/*
 * Feeds one stereo stream known sample values and checks the mixed output after each control call.
 * The steps build on each other: pulls made while the stream plays use up queued frames, so later
 * expected values depend on how many were pulled before.
 */
#include "zu/sound/UserStream.h"

#include "support/SoundFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using zu::test::Peak;
using zu::test::audio::kRate;

using UserStreamTest = zu::test::SoundFixture;

TEST_F(UserStreamTest, FramesPushedArePlayedAtTheirVolume)
{
    const int stream = zu::sound::UserStreamCreate(kRate, 2);
    ASSERT_NE(0, stream);
    // Stereo frames: left counts up, right stays at -0.5.
    std::vector<float> frames;
    for (int i = 0; i < 1000; ++i) {
        frames.push_back(float(i) / 2000.0f);
        frames.push_back(-0.5f);
    }
    const int bytes = int(frames.size() * sizeof(float));
    EXPECT_EQ(bytes, zu::sound::UserStreamPutData(stream, frames.data(), bytes));
    EXPECT_EQ(-1, zu::sound::UserStreamPutData(stream, frames.data(), -4));
    zu::sound::UserStreamPlay(stream, true);
    std::vector<float> mixed = Pull(500);
    EXPECT_FLOAT_EQ(frames[2 * 499], mixed[2 * 499]);
    EXPECT_FLOAT_EQ(-0.5f, mixed[1]);
    EXPECT_NEAR(500.0f / kRate, zu::sound::UserStreamGetPosition(stream), 1e-6f);

    zu::sound::UserStreamSetVolume(stream, 50);
    mixed = Pull(10);
    // The first pull used frames 0 to 499, so this one starts at frame 500, whose left value 0.25
    // becomes 0.125 at half volume.
    EXPECT_FLOAT_EQ(frames[2 * 500] / 2, mixed[0]);
    EXPECT_FLOAT_EQ(-0.25f, mixed[1]);

    zu::sound::UserStreamPause(stream);
    // Only 510 of the 1000 frames are used up here, so the silence comes from the pause and not
    // from an empty queue.
    EXPECT_EQ(0.0f, Peak(Pull(10), 1));
    // Setting the position drops what is queued and counts on from there.
    zu::sound::UserStreamSetPosition(stream, 2.0f);
    EXPECT_FLOAT_EQ(2.0f, zu::sound::UserStreamGetPosition(stream));
    zu::sound::UserStreamPlay(stream, false);
    EXPECT_EQ(0.0f, Peak(Pull(10), 1));
    zu::sound::UserStreamDestroy(stream);
    // A destroyed stream has no position left.
    EXPECT_LT(zu::sound::UserStreamGetPosition(stream), 0.0f);
}

} // namespace
