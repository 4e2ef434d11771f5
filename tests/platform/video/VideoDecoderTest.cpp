// The video kit's reader of Ogg files: refusals, pictures in both output
// modes, the picture rectangle and chroma, the length, seeking to a frame
// past key frames, the sound with its silent tail, and damaged data.
#include "VideoTestSupport.h"
#include "platform/video/VideoDecoder.h"
#include "support/GeneratedAudio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace zu::platform::video {
namespace {

using zu::test::video::FrameOfLuma;
using zu::test::video::MakeVideo;
using zu::test::video::MemoryDataSource;
using zu::test::video::Spec;
using zu::test::video::SteppedVideo;
using zu::test::video::StepLuma;
using zu::test::video::Yuv;

constexpr int kRate = 44100;

// An opened decoder over the bytes (the source lives with it).
struct Opened
{
    explicit Opened(std::string bytes) : source(std::move(bytes)), decoder(source) { ok = decoder.Open(error); }
    MemoryDataSource source;
    CVideoDecoder decoder;
    std::string error;
    bool ok = false;
};

// The luma of the first pixel of each frame left, in packed Y, U, V.
std::vector<int> DecodeAllLuma(CVideoDecoder& decoder)
{
    std::vector<uint8_t> frame(size_t(decoder.GetWidth()) * decoder.GetHeight() * 3);
    std::vector<int> luma;
    unsigned number = 0;
    while (decoder.DecodeFrame(OutputPackedYuv, frame.data(), number))
        luma.push_back(frame[0]);
    return luma;
}

// A bar of bright columns that grows by four columns a frame: each frame
// differs a little from the last, so the encoder codes most of them against it.
Spec GrowingBar(int frames, int keyframeInterval)
{
    Spec spec;
    spec.frames = frames;
    spec.keyframeInterval = keyframeInterval;
    spec.pixel = [](int frame, int x, int) {
        Yuv colour;
        colour.y = x < 2 + 2 * frame ? 200 : 40;
        return colour;
    };
    return spec;
}

// Columns of the bar in a packed row: the index of the first dark pixel.
int BarLength(const std::vector<uint8_t>& frame, int width)
{
    for (int x = 0; x < width; ++x)
        if (frame[size_t(x) * 3] < 120)
            return x;
    return width;
}

TEST(VideoDecoderTest, RefusesWhatIsNoTheoraVideo)
{
    const std::string video = MakeVideo(SteppedVideo(3));
    const std::string sound = zu::test::video::MakeVorbisOnly(1, kRate, std::vector<float>(4410, 0.25f));
    const struct
    {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"text", std::string(5000, 'x')},
        {"sound only", sound},
        {"first page only", video.substr(0, 100)},
        {"headers cut", video.substr(0, zu::test::video::PageStart(video, 1) + 100)},
    };
    for (const auto& c : cases) {
        Opened opened(c.bytes);
        EXPECT_FALSE(opened.ok) << c.name;
        EXPECT_FALSE(opened.error.empty()) << c.name;
    }
}

TEST(VideoDecoderTest, DecodesEveryFrameInOrderWithItsLength)
{
    Opened opened(MakeVideo(SteppedVideo(7)));
    ASSERT_TRUE(opened.ok) << opened.error;
    CVideoDecoder& decoder = opened.decoder;
    EXPECT_EQ(32, decoder.GetWidth());
    EXPECT_EQ(32, decoder.GetHeight());
    EXPECT_EQ(7u, decoder.GetFrameCount());
    EXPECT_NEAR(0.7, decoder.GetDuration(), 1e-9);
    EXPECT_FALSE(decoder.HasAudio());
    EXPECT_TRUE(decoder.AudioEnded());

    std::vector<uint8_t> frame(32 * 32 * 3);
    for (unsigned i = 0; i < 7; ++i) {
        unsigned number = 99;
        ASSERT_TRUE(decoder.DecodeFrame(OutputPackedYuv, frame.data(), number));
        EXPECT_EQ(i, number);
        EXPECT_NEAR(StepLuma(int(i)), frame[0], 1);
        EXPECT_NEAR(StepLuma(int(i)), frame[frame.size() - 3], 1);
        EXPECT_NEAR(128, frame[1], 1);
    }
    unsigned number = 0;
    EXPECT_FALSE(decoder.DecodeFrame(OutputPackedYuv, frame.data(), number));
    EXPECT_TRUE(decoder.VideoEnded());
}

TEST(VideoDecoderTest, ShowsOnlyThePictureRectangleWithItsChroma)
{
    // 20 × 12 inside a 32 × 16 frame: luma by column, one chroma on the
    // left, another on the right, in each layout of the chroma planes.
    for (const tools::ogg::Chroma chroma :
         {tools::ogg::Chroma::Half, tools::ogg::Chroma::HalfWidth, tools::ogg::Chroma::Full}) {
        Spec spec;
        spec.width = 20;
        spec.height = 12;
        spec.frames = 1;
        spec.chroma = chroma;
        spec.pixel = [](int, int x, int) {
            Yuv colour;
            colour.y = uint8_t(40 + 8 * x);
            // Chroma changes on a block edge, where coding leaves it sharp.
            colour.u = x < 16 ? 200 : 60;
            colour.v = x < 16 ? 60 : 200;
            return colour;
        };
        Opened opened(MakeVideo(spec));
        ASSERT_TRUE(opened.ok) << opened.error;
        ASSERT_EQ(20, opened.decoder.GetWidth());
        ASSERT_EQ(12, opened.decoder.GetHeight());

        std::vector<uint8_t> yuv(20 * 12 * 3);
        unsigned number = 0;
        ASSERT_TRUE(opened.decoder.DecodeFrame(OutputPackedYuv, yuv.data(), number));
        for (const int x : {0, 7, 19}) {
            const uint8_t* pixel = &yuv[(size_t(11) * 20 + x) * 3]; // last row
            EXPECT_NEAR(40 + 8 * x, pixel[0], 3) << x << " chroma " << int(chroma);
            EXPECT_NEAR(x < 16 ? 200 : 60, pixel[1], 4) << x << " chroma " << int(chroma);
            EXPECT_NEAR(x < 16 ? 60 : 200, pixel[2], 4) << x << " chroma " << int(chroma);
        }
    }
}

TEST(VideoDecoderTest, ConvertsToRgbaWithStudioRange)
{
    Spec spec = SteppedVideo(2);
    spec.pixel = zu::test::video::FlatFrames({16, 235});
    Opened opened(MakeVideo(spec));
    ASSERT_TRUE(opened.ok) << opened.error;
    std::vector<uint8_t> rgba(32 * 32 * 4);
    unsigned number = 0;
    for (const uint8_t expected : {0, 255}) {
        ASSERT_TRUE(opened.decoder.DecodeFrame(OutputRgba, rgba.data(), number));
        for (const size_t at : {size_t(0), rgba.size() - 4}) {
            EXPECT_EQ(expected, rgba[at + 0]);
            EXPECT_EQ(expected, rgba[at + 1]);
            EXPECT_EQ(expected, rgba[at + 2]);
            EXPECT_EQ(255, rgba[at + 3]);
        }
    }
}

TEST(VideoDecoderTest, SeeksToAFrameBuiltOnTheFramesBeforeIt)
{
    const int width = 32;
    Opened opened(MakeVideo(GrowingBar(14, 6)));
    ASSERT_TRUE(opened.ok) << opened.error;
    CVideoDecoder& decoder = opened.decoder;
    std::vector<uint8_t> frame(size_t(width) * 32 * 3);
    PlanarAudio none;
    // Forwards past a key frame, backwards, and to the very first frame.
    for (const unsigned target : {9u, 4u, 0u, 13u}) {
        decoder.Seek(target, target * 0.1, none);
        unsigned number = 99;
        ASSERT_TRUE(decoder.DecodeFrame(OutputPackedYuv, frame.data(), number)) << target;
        EXPECT_EQ(target, number);
        EXPECT_EQ(2 + 2 * int(target), BarLength(frame, width)) << target;
    }
    decoder.Seek(20, 2.0, none);
    unsigned number = 0;
    EXPECT_FALSE(decoder.DecodeFrame(OutputPackedYuv, frame.data(), number));
    EXPECT_TRUE(decoder.VideoEnded());
    EXPECT_TRUE(none.empty());
}

TEST(VideoDecoderTest, DecodesSoundAndFillsSilenceUpToThePicturesEnd)
{
    // One second of picture, half a second of stereo sound.
    Spec spec = SteppedVideo(10);
    spec.audioChannels = 2;
    spec.audio = zu::test::audio::Sine(441, kRate, kRate / 2, 0.5f, 2);
    Opened opened(MakeVideo(spec));
    ASSERT_TRUE(opened.ok) << opened.error;
    CVideoDecoder& decoder = opened.decoder;
    ASSERT_TRUE(decoder.HasAudio());
    EXPECT_EQ(2, decoder.GetAudioChannels());
    EXPECT_EQ(kRate, decoder.GetAudioRate());

    PlanarAudio sound;
    decoder.DecodeAudio(0.25, sound);
    ASSERT_EQ(2u, sound.size());
    EXPECT_GE(sound[0].size(), size_t(kRate / 4));
    EXPECT_EQ(sound[0].size(), sound[1].size());
    EXPECT_NEAR(double(sound[0].size()) / kRate, decoder.GetAudioTime(), 1e-9);
    float peak = 0;
    for (float value : sound[0])
        peak = std::max(peak, std::fabs(value));
    EXPECT_NEAR(0.5f, peak, 0.05f);

    decoder.DecodeAudio(5.0, sound);
    EXPECT_EQ(size_t(kRate), sound[0].size());
    EXPECT_TRUE(decoder.AudioEnded());
    for (size_t i = size_t(kRate * 0.6); i < sound[1].size(); ++i)
        ASSERT_EQ(0.0f, sound[1][i]) << i;
}

TEST(VideoDecoderTest, SoundGoesOnFromTheSeekTarget)
{
    // A ramp, so that each sample tells when it was.
    Spec spec = SteppedVideo(10);
    spec.audioChannels = 1;
    for (int i = 0; i < kRate; ++i)
        spec.audio.push_back(0.8f * float(i) / kRate - 0.4f);
    Opened opened(MakeVideo(spec));
    ASSERT_TRUE(opened.ok) << opened.error;
    PlanarAudio sound;
    opened.decoder.Seek(5, 0.5, sound);
    EXPECT_NEAR(0.5, opened.decoder.GetAudioTime(), 0.05);
    sound.clear();
    opened.decoder.DecodeAudio(0.6, sound);
    ASSERT_EQ(1u, sound.size());
    ASSERT_FALSE(sound[0].empty());
    // The first sample is the ramp at 0.5 s.
    EXPECT_NEAR(0.0f, sound[0][0], 0.03f);
    std::vector<uint8_t> frame(32 * 32 * 3);
    unsigned number = 0;
    ASSERT_TRUE(opened.decoder.DecodeFrame(OutputPackedYuv, frame.data(), number));
    EXPECT_EQ(5u, number);
    EXPECT_EQ(5, FrameOfLuma(frame[0]));
}

TEST(VideoDecoderTest, DamagedOrTruncatedDataEndsEarlyWithoutHarm)
{
    Spec spec = GrowingBar(12, 4);
    spec.audioChannels = 1;
    spec.audio = zu::test::audio::Sine(300, kRate, kRate, 0.5f);
    const std::string video = MakeVideo(spec);
    const size_t dataStart = zu::test::video::DataStart(video);

    std::string damaged = video;
    for (size_t i = dataStart; i < damaged.size(); i += 7)
        damaged[i] = char(damaged[i] * 31 + 5);
    Opened broken(damaged);
    ASSERT_TRUE(broken.ok) << broken.error;
    EXPECT_LE(DecodeAllLuma(broken.decoder).size(), 12u);
    PlanarAudio sound;
    broken.decoder.DecodeAudio(3.0, sound);
    EXPECT_TRUE(broken.decoder.VideoEnded());

    Opened cut(video.substr(0, (dataStart + video.size()) / 2));
    ASSERT_TRUE(cut.ok) << cut.error;
    const size_t frames = DecodeAllLuma(cut.decoder).size();
    EXPECT_GT(frames, 0u);
    EXPECT_LT(frames, 12u);
}

} // namespace
} // namespace zu::platform::video
