// WAVE files: the PCM layouts the library reads, and files it must refuse
// or cut short without reading past their bytes.
#include "AudioTestSupport.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace zu::test::audio {
namespace {

using WavSourceTest = AudioTest;

// Overwrites `bytes` at `offset` of a file, little-endian.
std::string Patched(std::string file, size_t offset, uint32_t value, int bytes)
{
    // The lowest byte goes first, so Patched(good, 20, 3, 2) writes 03 00 at offsets 20 and 21.
    // The file comes in by value, which leaves the caller's string as it was and lets calls be
    // nested. `offset + bytes` must lie inside the file, and `bytes` must not pass 4, since
    // shifting a 32-bit value by 32 or more is undefined.
    for (int i = 0; i < bytes; ++i)
        file[offset + i] = char((value >> (8 * i)) & 0xFF);
    return file;
}

TEST_F(WavSourceTest, PcmLayoutsDecodeToTheirValues)
{
    const auto form = [](uint16_t channels, uint16_t bits, bool isFloat = false, bool extensible = false) {
        WavForm out;
        out.channels = channels;
        out.bits = bits;
        out.isFloat = isFloat;
        out.extensible = extensible;
        // In a WAVE channel mask 0x4 is front centre and 0x3 is front left plus front right, so
        // mono and stereo rows name their usual speakers.
        out.channelMask = channels == 1 ? 0x4 : 0x3;
        return out;
    };
    const WavForm rows[] = {
        form(1, 8),  form(1, 16), form(2, 8),  form(2, 16), form(1, 24), form(2, 24),
        form(1, 32), form(2, 32), form(1, 32, true), form(2, 32, true),
        form(2, 8, false, true), form(2, 16, false, true), form(1, 24, false, true), form(2, 24, false, true),
        form(2, 32, false, true), form(1, 32, true, true), form(2, 32, true, true),
    };
    for (const WavForm& row : rows) {
        SCOPED_TRACE(testing::Message() << row.channels << "x" << row.bits << (row.isFloat ? " float" : "")
                                        << (row.extensible ? " extensible" : ""));
        // Left and right differ, so a swap or a mono mix-up shows.
        std::vector<float> values;
        // Left climbs from -0.5 to 0.48 every 50 frames, and right falls from 0.5 to -0.45 every
        // 20. The differing periods also show a shift by some frames. A mono row gets the left
        // values alone.
        for (int i = 0; i < 200; ++i) {
            values.push_back(float(i % 50) / 50.0f - 0.5f);
            if (row.channels == 2)
                values.push_back(0.5f - float(i % 20) / 20.0f);
        }
        // The expectation is rounded to the row's own format, because 8 or 16 bits cannot hold a
        // value such as -0.48 exactly.
        const std::vector<float> decoded = Quantise(row, values);
        const ZA_Handle sample = LoadSample(MakeWav(row, values));
        ZA_SampleInfo info{};
        ASSERT_EQ(1, za.SampleGetInfo(sample, &info));
        EXPECT_EQ(row.channels, info.channels);
        // The length counts two bytes for each value whatever the file stores: a stereo row
        // reports 800 and a mono row 400, for 8-bit and float files alike.
        EXPECT_EQ(200 * row.channels * 2, info.length);
        const ZA_Handle channel = Play(sample);
        const std::vector<float> out = Pull(200);
        for (size_t i = 0; i < 200; ++i) {
            // With one channel both indices come to `i`, so the two output sides are checked
            // against the same mono value. With two channels they are 2i and 2i + 1.
            ASSERT_FLOAT_EQ(decoded[i * row.channels], out[2 * i]) << i;
            ASSERT_FLOAT_EQ(decoded[i * row.channels + row.channels - 1], out[2 * i + 1]) << i;
        }
        // The channel has to be gone before the next row, or what it still plays would be summed
        // into that row's output.
        za.ChannelStop(channel);
        za.SampleFree(sample);
    }
}

TEST_F(WavSourceTest, FloatSamplesPastAnyRealLevelAreBounded)
{
    // Headroom above full scale is kept; what no real file holds cannot turn
    // the mix it is summed into to infinity or NaN.
    const float inf = std::numeric_limits<float>::infinity();
    // Finite values and infinities are held within -16 to 16, and NaN becomes silence. The rows at
    // 1.5 and -2 show that nothing is clipped at full scale.
    const struct
    {
        float stored;
        float played;
    } rows[] = {{1.5f, 1.5f},   {-2.0f, -2.0f},  {std::nanf(""), 0.0f}, {inf, 16.0f},
                {-inf, -16.0f}, {1e30f, 16.0f}, {-1e30f, -16.0f},       {0.25f, 0.25f}};
    WavForm form;
    form.isFloat = true;
    std::vector<float> values;
    for (const auto& row : rows)
        values.push_back(row.stored);
    Play(LoadSample(MakeWav(form, values)));
    // The file holds one value per frame, so frame `i` of the left side belongs to row `i`.
    const std::vector<float> left = Side(Pull(uint32_t(values.size())), 0);
    // An exact comparison works here because 0.25, 1.5, 2 and 16 have exact float forms.
    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ(rows[i].played, left[i]) << i;
}

TEST_F(WavSourceTest, MoreChannelsMixDownToStereo)
{
    // Each channel holds one value; the frames played are the same throughout.
    // Speakers to one side reach it 3 dB down, centre ones both sides 3 dB
    // down, the low-frequency channel neither; the sum is scaled down so
    // that full scale everywhere stays within full scale.
    const float k = 0.70710678f;
    // In the 5.1 row the left side is (0.4 + 0.2121 + 0.0707) / 2.4142 = 0.2828; the fourth
    // channel, 0.9, is the low-frequency one and adds nothing. Each divisor is the sum of the
    // weights that reach one side. With no positions all three channels weigh k, so k cancels out:
    // 0.6k / 3k = 0.2.
    const struct
    {
        const char* what;
        bool extensible;
        // Channels beyond the positions named in the mask count as centre ones. With mask 0x3 and
        // four channels, the last two give 0.2 + 0.4 = 0.6 to both sides, weighted by k.
        uint32_t mask;
        std::vector<float> channels;
        float left;
        float right;
    } rows[] = {
        {"5.1", true, 0x3F, {0.4f, -0.2f, 0.3f, 0.9f, 0.1f, 0.2f},
         (0.4f + k * 0.3f + k * 0.1f) / (1 + 2 * k), (-0.2f + k * 0.3f + k * 0.2f) / (1 + 2 * k)},
        {"quad", true, 0x33, {0.5f, 0.1f, 0.2f, -0.3f}, (0.5f + k * 0.2f) / (1 + k), (0.1f - k * 0.3f) / (1 + k)},
        {"plain header: front left, right, centre", false, 0, {0.5f, -0.5f, 0.2f},
         (0.5f + k * 0.2f) / (1 + k), (-0.5f + k * 0.2f) / (1 + k)},
        {"no positions: all in the centre", true, 0, {0.3f, 0.6f, -0.3f}, 0.2f, 0.2f},
        {"fewer positions than channels", true, 0x3, {0.5f, 0.1f, 0.2f, 0.4f},
         (0.5f + k * 0.6f) / (1 + 2 * k), (0.1f + k * 0.6f) / (1 + 2 * k)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        WavForm form;
        form.channels = uint16_t(row.channels.size());
        form.isFloat = true;
        form.extensible = row.extensible;
        form.channelMask = row.mask;
        std::vector<float> values;
        // Repeating one frame 100 times makes every output frame comparable with the same pair of
        // numbers.
        for (int i = 0; i < 100; ++i)
            values.insert(values.end(), row.channels.begin(), row.channels.end());
        const ZA_Handle sample = LoadSample(MakeWav(form, values));
        ZA_SampleInfo info{};
        ASSERT_EQ(1, za.SampleGetInfo(sample, &info));
        // The sample describes itself as it is after the mix-down: two channels, and 100 frames of
        // 4 bytes, however many channels the file had.
        EXPECT_EQ(2u, info.channels);
        EXPECT_EQ(100 * 4, info.length);
        const ZA_Handle channel = Play(sample);
        const std::vector<float> out = Pull(100);
        for (size_t i = 0; i < 100; ++i) {
            // The weights and sums are rounded floats, so a tiny difference from the expected
            // expression is allowed.
            ASSERT_NEAR(row.left, out[2 * i], 1e-6f) << i;
            ASSERT_NEAR(row.right, out[2 * i + 1], 1e-6f) << i;
        }
        za.ChannelStop(channel);
        za.SampleFree(sample);
    }
}

TEST_F(WavSourceTest, ManyChannelsMixDownInOrder)
{
    // Forty channels of one ramp: positions left and right balance, so both
    // sides play the ramp itself, frame after frame across every read.
    constexpr uint32_t kFrames = 3000;
    constexpr uint16_t kChannels = 40;
    WavForm form;
    form.channels = kChannels;
    form.bits = 24;
    std::vector<float> values;
    for (const float value : Ramp(kFrames))
        values.insert(values.end(), kChannels, value);
    // One frame takes 40 * 3 = 120 bytes, so the data comes to 360,000 bytes. The string is a
    // named local, so its bytes outlive the stream that is freed at the end.
    const std::string file = MakeWav(form, values);
    const std::vector<float> ramp = Quantise(form, Ramp(kFrames));

    const ZA_Handle stream = za.StreamCreateMemory(file.data(), uint32_t(file.size()), 0);
    ASSERT_NE(0u, stream) << za.ErrorGetCode();
    // The length is told in mixed-down stereo frames of 4 bytes, 12,000 in all, not in the bytes
    // of the file.
    EXPECT_EQ(int64_t(kFrames) * 4, za.ChannelGetLength(stream, ZA_POSITION_BYTE));
    ASSERT_EQ(1, za.ChannelPlay(stream, 1));
    const std::vector<float> out = Pull(kFrames);
    for (size_t i = 0; i < kFrames; ++i) {
        // The tolerance is wider than in the test above because forty scaled values add up their
        // rounding.
        ASSERT_NEAR(ramp[i], out[2 * i], 1e-5f) << i;
        ASSERT_NEAR(ramp[i], out[2 * i + 1], 1e-5f) << i;
    }
    za.StreamFree(stream);
}

TEST_F(WavSourceTest, UnplayableFilesAreRefused)
{
    const std::string good = MakeWav(1, kRate, 16, Ramp(100));
    WavForm extensibleForm;
    extensibleForm.extensible = true;
    const std::string extensible = MakeWav(extensibleForm, Ramp(100));
    // Offsets of a plain 44-byte header: format tag 20, channels 22, rate 24, bits 34, data id 36;
    // the extensible header's sub-format starts at 44 (tag, then the rest of its GUID).
    const struct
    {
        const char* what;
        // Most rows spoil one thing in a file that is otherwise whole, so the refusal can be put
        // down to that field. The "RIFF but not WAVE" value is the text WAVE with one bit flipped
        // in its first byte, 0x57 to 0x77, which gives "wAVE". The patch at offset 50 leaves the
        // sub-format tag at 44 alone and changes only the GUID behind it.
        std::string file;
    } rows[] = {
        {"not audio", "hello, this is not a sound file at all"},
        {"header only", good.substr(0, 12)},
        {"no data chunk", good.substr(0, 36)},
        {"float samples", Patched(good, 20, 3, 2)},
        {"64-bit float samples", Patched(Patched(good, 20, 3, 2), 34, 64, 2)},
        {"no channels", Patched(good, 22, 0, 2)},
        {"rate zero", Patched(good, 24, 0, 4)},
        {"20 bits", Patched(good, 34, 20, 2)},
        {"extensible tag on a plain header", Patched(good, 20, 0xFFFE, 2)},
        {"extensible sub-format of another kind", Patched(extensible, 50, 0x0721, 2)},
        {"extensible float of 16 bits", Patched(extensible, 44, 3, 2)},
        {"RIFF but not WAVE", Patched(good, 8, 0x45564157 ^ 0x20, 4)},
        {"Ogg page marker and nothing else", std::string("OggS") + std::string(60, '\0')},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // The play count and flags are valid ones, so the bytes are the only reason to refuse.
        // Loading as a sample and opening as a stream must agree on every row.
        EXPECT_EQ(0u, za.SampleLoad(row.file.data(), uint32_t(row.file.size()), 8, 0));
        EXPECT_EQ(ZA_ERROR_FORMAT, za.ErrorGetCode());
        EXPECT_EQ(0u, za.StreamCreateMemory(row.file.data(), uint32_t(row.file.size()), 0));
        EXPECT_EQ(ZA_ERROR_FORMAT, za.ErrorGetCode());
    }
}

TEST_F(WavSourceTest, ChunksClaimingMoreThanTheFileHoldsAreCut)
{
    const std::string good = MakeWav(1, kRate, 16, Ramp(100));
    const struct
    {
        const char* what;
        std::string file;
        // The good file is a 44-byte header and 200 bytes of data. One byte less leaves 199, which
        // is 99 whole frames. A data size of 0xFFFFFFF0 added to 44 would wrap round to 28 in 32
        // bits, so a plain end-of-chunk sum would look as if it fitted. The LIST chunk has an odd
        // size of 3 and a padding byte that must be skipped to find the data. The explicit string
        // lengths keep the zero bytes inside the literals.
        int64_t frames;
    } rows[] = {
        {"data size beyond the end", Patched(good, 40, 0xFFFFFFF0u, 4), 100},
        {"half a frame at the end", good.substr(0, good.size() - 1), 99},
        {"RIFF size beyond the end", Patched(good, 4, 0xFFFFFFFFu, 4), 100},
        {"unknown chunk before the data",
         good.substr(0, 36) + std::string("LIST\3\0\0\0abc\0", 12) + good.substr(36), 100},
        {"unknown chunks before the format and after the data",
         good.substr(0, 12) + std::string("JUNK\4\0\0\0\0\0\0\0", 12) + good.substr(12)
             + std::string("id3 \1\0\0\0x", 9), 100},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // Copied out so that reading one byte past the file is caught.
        std::vector<char> bytes(row.file.begin(), row.file.end());
        const ZA_Handle sample = za.SampleLoad(bytes.data(), uint32_t(bytes.size()), 1, 0);
        ASSERT_NE(0u, sample) << za.ErrorGetCode();
        // Mono frames take 2 bytes, so 99 frames must give 198.
        EXPECT_EQ(row.frames * 2, za.ChannelGetLength(sample, ZA_POSITION_BYTE));
        za.SampleFree(sample);
    }
}

TEST_F(WavSourceTest, BadArgumentsAreRefused)
{
    const std::string good = MakeWav(1, kRate, 16, Ramp(100));
    const struct
    {
        const void* data;
        uint32_t length;
        // Each row has one bad argument next to good ones. Play counts of 0 and 70000 both fall
        // outside the accepted range.
        uint32_t maxPlays;
        uint32_t flags;
    } rows[] = {{nullptr, 100, 1, 0},
                {good.data(), 0, 1, 0},
                {good.data(), uint32_t(good.size()), 0, 0},
                {good.data(), uint32_t(good.size()), 70000, 0},
                {good.data(), uint32_t(good.size()), 1, ZA_FLAG_FLOAT}};
    for (const auto& row : rows) {
        EXPECT_EQ(0u, za.SampleLoad(row.data, row.length, row.maxPlays, row.flags));
        EXPECT_EQ(ZA_ERROR_PARAMETER, za.ErrorGetCode());
    }
    EXPECT_EQ(0u, za.StreamCreateMemory(nullptr, 10, 0));
    EXPECT_EQ(ZA_ERROR_PARAMETER, za.ErrorGetCode());
    // The float flag is refused for files in memory, although StreamCreate takes it in the tests
    // of the whole library.
    EXPECT_EQ(0u, za.StreamCreateMemory(good.data(), uint32_t(good.size()), ZA_FLAG_FLOAT));
    EXPECT_EQ(ZA_ERROR_PARAMETER, za.ErrorGetCode());
}

TEST_F(WavSourceTest, EmptyFilePlaysAndEndsAtOnce)
{
    // A loop over no frames never moves forward, so the looped case must end like the plain one
    // instead of repeating for ever.
    for (const uint32_t flags : {0u, uint32_t(ZA_FLAG_LOOP)}) {
        const ZA_Handle channel = Play(LoadSample(MakeWav(1, kRate, 16, {}), 1, flags));
        // Ten frames are twenty floats, all silent. The channel is stopped only once the mix has
        // been pulled, so the state is read after it.
        EXPECT_EQ(std::vector<float>(20, 0.0f), Pull(10));
        EXPECT_EQ(ZA_ACTIVE_STOPPED, za.ChannelIsActive(channel));
    }
}

} // namespace
} // namespace zu::test::audio
