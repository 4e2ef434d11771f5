// The library as a whole: start and end, the output device, and the error
// codes that every entry point leaves for bad handles and arguments.
#include "AudioTestSupport.h"
#include "support/ScopedEnvironment.h"
#include "support/TempDir.h"

#include <cmath>
#include <functional>
#include <string>

namespace zu::test::audio {
namespace {

using ZuAudioTest = AudioTest;

TEST_F(ZuAudioTest, InitOnlyOnceAndNothingWorksAfterFree)
{
    // The fixture has initialised the library already, which is why this first call in the test is
    // refused.
    EXPECT_EQ(0, za.Init(ZA_DEVICE_NONE, kRate));
    EXPECT_EQ(ZA_ERROR_ALREADY, za.ErrorGetCode());
    const std::string file = MakeWav(1, kRate, 16, Ramp(10));
    const ZA_Handle sample = LoadSample(file);
    ASSERT_EQ(1, za.Free());

    float frame[2];
    EXPECT_EQ(0, za.MixFrames(frame, 1));
    EXPECT_EQ(ZA_ERROR_NOT_INITIALISED, za.ErrorGetCode());
    EXPECT_EQ(0u, za.SampleLoad(file.data(), uint32_t(file.size()), 1, 0));
    EXPECT_EQ(ZA_ERROR_NOT_INITIALISED, za.ErrorGetCode());
    // The handle was good before Free, yet the code is the not-initialised one: that check comes
    // ahead of looking up the handle. The same call after the new Init gives the handle error
    // instead.
    EXPECT_EQ(0u, za.SampleGetChannel(sample, 0));
    EXPECT_EQ(ZA_ERROR_NOT_INITIALISED, za.ErrorGetCode());
    EXPECT_EQ(0, za.Stop());
    EXPECT_EQ(0, za.Free());
    EXPECT_EQ(ZA_ERROR_NOT_INITIALISED, za.ErrorGetCode());

    // Started again, the old handles stay invalid.
    ASSERT_EQ(1, za.Init(ZA_DEVICE_NONE, kRate));
    EXPECT_EQ(0u, za.SampleGetChannel(sample, 0));
    EXPECT_EQ(ZA_ERROR_HANDLE, za.ErrorGetCode());
}

TEST_F(ZuAudioTest, InitRefusesUnknownDevicesAndRates)
{
    // Without this each Init below would be refused as a second one, and the rows would not reach
    // their own errors.
    ASSERT_EQ(1, za.Free());
    const struct
    {
        int32_t device;
        uint32_t frequency;
        // Rows with a bad device carry a good rate and the other way round, so only one error can
        // apply. The rate 7999 lies just below the lowest accepted one.
        int32_t error;
    } rows[] = {{2, kRate, ZA_ERROR_DEVICE},
                {-1, kRate, ZA_ERROR_DEVICE},
                {ZA_DEVICE_NONE, 0, ZA_ERROR_PARAMETER},
                {ZA_DEVICE_NONE, 7999, ZA_ERROR_PARAMETER},
                {ZA_DEVICE_NONE, 192001, ZA_ERROR_PARAMETER}};
    for (const auto& row : rows) {
        // A refused Init must leave the library uninitialised, or the next row would get
        // ZA_ERROR_ALREADY.
        EXPECT_EQ(0, za.Init(row.device, row.frequency));
        EXPECT_EQ(row.error, za.ErrorGetCode());
    }
    // The lower bound itself is accepted, and the success shows that the refusals before it left
    // nothing behind.
    EXPECT_EQ(1, za.Init(ZA_DEVICE_NONE, 8000));
}

// Tests run on SDL's dummy driver; a driver that cannot open stands for a
// machine without a sound card, where the library falls back to the dummy
// one. Either way the mix plays into silence, which the library tells; SDL's
// disk driver stands for a sound device (it writes the mix to a file).
TEST_F(ZuAudioTest, DefaultDeviceOpensEvenWhereNoDriverWorksAndTellsWhetherItIsHeard)
{
    EXPECT_EQ(0, za.HasSoundDevice()) << "the caller pulls the mix";
    ASSERT_EQ(1, za.Free());
    EXPECT_EQ(0, za.HasSoundDevice()) << "not initialised";
    const zu::test::TempDir folder;
    const struct
    {
        const char* driver;
        // Opening succeeds in all three rows; only this answer differs. The caller can therefore
        // tell a silent fallback from a real output, which the result of Init does not show.
        int32_t soundDevice;
    } rows[] = {{"dummy", 0}, {"no-such-driver", 0}, {"disk", 1}};
    {
        // The environment object lives only in this block and is gone before the last Init of the
        // test. The folder is declared outside it, so it outlasts the disk driver's file.
        zu::test::ScopedEnvironment environment;
        environment.Set("SDL_DISKAUDIOFILE", folder.File("mix.raw"));
        for (const auto& row : rows) {
            SCOPED_TRACE(row.driver);
            // SDL picks its driver when audio starts, so the variable has to be set before Init.
            environment.Set("SDL_AUDIODRIVER", row.driver);
            ASSERT_EQ(1, za.Init(ZA_DEVICE_DEFAULT, kRate)) << za.ErrorGetCode();
            EXPECT_EQ(row.soundDevice, za.HasSoundDevice());
            // The device's thread mixes meanwhile; calls from here must not race it.
            const ZA_Handle sample =
                LoadSample(MakeWav(1, kRate, 16, Sine(441, kRate, 4410, 0.5f)), 4, ZA_FLAG_LOOP);
            // Looping channels do not end by themselves and the sample allows four at once, so 200
            // starts keep running into that limit while the device mixes. The results of the
            // attribute and position calls are not checked: the loop is there to make calls from
            // two threads overlap.
            for (int i = 0; i < 200; ++i) {
                const ZA_Handle channel = Play(sample);
                za.ChannelSetAttribute(channel, ZA_ATTRIBUTE_FREQUENCY, float(kRate + i));
                za.ChannelGetPosition(channel, ZA_POSITION_BYTE);
            }
            // Channels are still looping at this point, so Free has to shut down a device that is
            // busy mixing.
            ASSERT_EQ(1, za.Free());
            EXPECT_EQ(0, za.HasSoundDevice()) << "closed";
        }
    }
    // The test ends with the library initialised and without a device, the state it began in.
    ASSERT_EQ(1, za.Init(ZA_DEVICE_NONE, kRate));
}

TEST_F(ZuAudioTest, BadHandlesAreRefusedEverywhere)
{
    const ZA_Handle sample = LoadSample(MakeWav(1, kRate, 16, Ramp(10)));
    const ZA_Handle channel = za.SampleGetChannel(sample, 0);
    const ZA_Handle stream = za.StreamCreate(kRate, 2, ZA_FLAG_FLOAT);
    // This handle was valid once, which tests more than a made-up number: a stale handle must not
    // find a stream that is still alive.
    const ZA_Handle freed = za.StreamCreate(kRate, 2, ZA_FLAG_FLOAT);
    ASSERT_EQ(1, za.StreamFree(freed));
    float value = 0;
    ZA_SampleInfo sampleInfo{};
    ZA_ChannelInfo channelInfo{};

    // Every handle that does not name a channel.
    for (const ZA_Handle bad : {ZA_Handle(0), freed, ZA_Handle(0xDEADBEEF), sample}) {
        const struct
        {
            const char* call;
            // The value that means failure differs by call: 0, -1 or ZA_FLAGS_ERROR.
            // ChannelIsActive answers ZA_ACTIVE_STOPPED, which is also a normal answer, so there
            // only the error code tells a bad handle from a stopped channel. The lambdas capture
            // `bad` by reference and are run within the same turn of the loop.
            std::function<bool()> fails;
        } rows[] = {
            {"ChannelGetInfo", [&] { return za.ChannelGetInfo(bad, &channelInfo) == 0; }},
            {"ChannelStop", [&] { return za.ChannelStop(bad) == 0; }},
            {"ChannelGetAttribute", [&] { return za.ChannelGetAttribute(bad, ZA_ATTRIBUTE_VOLUME, &value) == 0; }},
            {"ChannelSetAttribute", [&] { return za.ChannelSetAttribute(bad, ZA_ATTRIBUTE_VOLUME, 1) == 0; }},
            {"ChannelPlay", [&] { return za.ChannelPlay(bad, 1) == 0; }},
            {"ChannelPause", [&] { return za.ChannelPause(bad) == 0; }},
            {"ChannelIsActive", [&] { return za.ChannelIsActive(bad) == ZA_ACTIVE_STOPPED; }},
            {"ChannelGetPosition", [&] { return za.ChannelGetPosition(bad, ZA_POSITION_BYTE) == -1; }},
            {"ChannelSetPosition", [&] { return za.ChannelSetPosition(bad, 0, ZA_POSITION_BYTE) == 0; }},
            {"ChannelFlags", [&] { return za.ChannelFlags(bad, 0, 0) == ZA_FLAGS_ERROR; }},
            {"StreamFree", [&] { return za.StreamFree(bad) == 0; }},
            {"StreamPutData", [&] { return za.StreamPutData(bad, &value, 4) == -1; }},
        };
        for (const auto& row : rows) {
            SCOPED_TRACE(testing::Message() << row.call << " on " << bad);
            EXPECT_TRUE(row.fails());
            EXPECT_EQ(ZA_ERROR_HANDLE, za.ErrorGetCode());
        }
    }
    // Every handle that does not name a sample, and those that name nothing at all.
    for (const ZA_Handle bad : {ZA_Handle(0), freed, channel, stream}) {
        // The channel and the stream are alive here; they are refused for being of the wrong kind.
        SCOPED_TRACE(bad);
        EXPECT_EQ(0, za.SampleFree(bad));
        EXPECT_EQ(ZA_ERROR_HANDLE, za.ErrorGetCode());
        EXPECT_EQ(0, za.SampleGetInfo(bad, &sampleInfo));
        EXPECT_EQ(ZA_ERROR_HANDLE, za.ErrorGetCode());
        EXPECT_EQ(0u, za.SampleGetChannel(bad, 0));
        EXPECT_EQ(ZA_ERROR_HANDLE, za.ErrorGetCode());
    }
    for (const ZA_Handle bad : {ZA_Handle(0), freed}) {
        // A sample handle is not among the bad ones here because ChannelGetLength takes samples
        // too, as the WAVE tests do to measure a loaded file.
        EXPECT_EQ(-1, za.ChannelGetLength(bad, ZA_POSITION_BYTE));
        EXPECT_EQ(ZA_ERROR_HANDLE, za.ErrorGetCode());
        EXPECT_EQ(-1.0, za.ChannelBytesToSeconds(bad, 4));
        EXPECT_EQ(ZA_ERROR_HANDLE, za.ErrorGetCode());
        EXPECT_EQ(-1, za.ChannelSecondsToBytes(bad, 1.0));
        EXPECT_EQ(ZA_ERROR_HANDLE, za.ErrorGetCode());
    }
    // A sample's channel is no stream.
    EXPECT_EQ(0, za.StreamFree(channel));
    EXPECT_EQ(ZA_ERROR_HANDLE, za.ErrorGetCode());
}

TEST_F(ZuAudioTest, BadArgumentsAreRefused)
{
    // The channel is valid throughout, so each row can fail only through its argument.
    const ZA_Handle channel = Play(LoadSample(MakeWav(1, kRate, 16, Ramp(10))));
    float value = 0;
    const struct
    {
        const char* call;
        // NaN is refused and not clamped: it compares false with both ends of a range, so clamping
        // could let it through to the mix.
        std::function<bool()> fails;
    } rows[] = {
        {"unknown attribute", [&] { return za.ChannelSetAttribute(channel, 4, 1) == 0; }},
        {"unknown attribute read", [&] { return za.ChannelGetAttribute(channel, 0, &value) == 0; }},
        {"no place to read into", [&] { return za.ChannelGetAttribute(channel, ZA_ATTRIBUTE_PAN, nullptr) == 0; }},
        {"volume NaN", [&] { return za.ChannelSetAttribute(channel, ZA_ATTRIBUTE_VOLUME, std::nanf("")) == 0; }},
        {"frequency NaN", [&] { return za.ChannelSetAttribute(channel, ZA_ATTRIBUTE_FREQUENCY, std::nanf("")) == 0; }},
        {"position mode", [&] { return za.ChannelGetPosition(channel, 1) == -1; }},
        {"set position mode", [&] { return za.ChannelSetPosition(channel, 0, 1) == 0; }},
        {"length mode", [&] { return za.ChannelGetLength(channel, 1) == -1; }},
        {"negative bytes", [&] { return za.ChannelBytesToSeconds(channel, -2) == -1.0; }},
        {"negative seconds", [&] { return za.ChannelSecondsToBytes(channel, -0.5) == -1; }},
        {"NaN seconds", [&] { return za.ChannelSecondsToBytes(channel, std::nan("")) == -1; }},
        {"endless seconds", [&] { return za.ChannelSecondsToBytes(channel, INFINITY) == -1; }},
        {"no info", [&] { return za.ChannelGetInfo(channel, nullptr) == 0; }},
        {"no frames", [&] { return za.MixFrames(nullptr, 4) == 0; }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.call);
        EXPECT_TRUE(row.fails());
        EXPECT_EQ(ZA_ERROR_PARAMETER, za.ErrorGetCode());
        // Without a good call in between, a row that set no code at all would still read
        // ZA_ERROR_PARAMETER from the row before.
        za.ChannelIsActive(channel); // a good call clears the code
        EXPECT_EQ(ZA_OK, za.ErrorGetCode());
    }
    // Attributes out of range are clamped, not refused.
    EXPECT_EQ(1, za.ChannelSetAttribute(channel, ZA_ATTRIBUTE_FREQUENCY, 1e9f));
    za.ChannelGetAttribute(channel, ZA_ATTRIBUTE_FREQUENCY, &value);
    // The request of 1e9 is cut to the upper limit of 1,000,000, and -5 below is raised to 0. Both
    // calls report success, so a caller learns the value in force only by reading it back.
    EXPECT_EQ(1000000.0f, value);
    EXPECT_EQ(1, za.ChannelSetAttribute(channel, ZA_ATTRIBUTE_FREQUENCY, -5.0f));
    za.ChannelGetAttribute(channel, ZA_ATTRIBUTE_FREQUENCY, &value);
    EXPECT_EQ(0.0f, value);
    // Pausing needs something playing.
    ASSERT_EQ(1, za.ChannelSetAttribute(channel, ZA_ATTRIBUTE_FREQUENCY, float(kRate)));
    ASSERT_EQ(1, za.ChannelPlay(channel, 1));
    // The sample has 10 frames, so pulling 20 runs past its end and the channel stops by itself
    // before the pause.
    Pull(20);
    EXPECT_EQ(0, za.ChannelPause(channel));
    EXPECT_EQ(ZA_ERROR_NOT_PLAYING, za.ErrorGetCode());
}

} // namespace
} // namespace zu::test::audio
