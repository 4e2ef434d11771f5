// WAVE files: the PCM layouts the library reads, and files it must refuse
// or cut short without reading past their bytes.
#include "AudioTestSupport.h"

#include <cstring>

namespace zu::test::audio {
namespace {

using WavSourceTest = AudioTest;

// Overwrites `bytes` at `offset` of a file, little-endian.
std::string Patched(std::string file, size_t offset, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        file[offset + i] = char((value >> (8 * i)) & 0xFF);
    return file;
}

TEST_F(WavSourceTest, PcmLayoutsDecodeToTheirValues)
{
    const struct
    {
        uint16_t channels;
        uint16_t bits;
    } rows[] = {{1, 8}, {1, 16}, {2, 8}, {2, 16}};
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.channels << "x" << row.bits);
        // Left and right differ, so a swap or a mono mix-up shows.
        std::vector<float> values;
        for (int i = 0; i < 200; ++i) {
            values.push_back(float(i % 50) / 50.0f - 0.5f);
            if (row.channels == 2)
                values.push_back(0.5f - float(i % 20) / 20.0f);
        }
        const std::vector<float> decoded = Quantise(row.bits, values);
        const ZA_Handle channel = Play(LoadSample(MakeWav(row.channels, kRate, row.bits, values)));
        const std::vector<float> out = Pull(200);
        for (size_t i = 0; i < 200; ++i) {
            ASSERT_FLOAT_EQ(decoded[i * row.channels], out[2 * i]) << i;
            ASSERT_FLOAT_EQ(decoded[i * row.channels + row.channels - 1], out[2 * i + 1]) << i;
        }
        za.ChannelStop(channel);
    }
}

TEST_F(WavSourceTest, UnplayableFilesAreRefused)
{
    const std::string good = MakeWav(1, kRate, 16, Ramp(100));
    // Offsets of a plain 44-byte header: format tag 20, channels 22, rate 24, bits 34, data id 36.
    const struct
    {
        const char* what;
        std::string file;
    } rows[] = {
        {"not audio", "hello, this is not a sound file at all"},
        {"header only", good.substr(0, 12)},
        {"no data chunk", good.substr(0, 36)},
        {"float samples", Patched(good, 20, 3, 2)},
        {"three channels", Patched(good, 22, 3, 2)},
        {"no channels", Patched(good, 22, 0, 2)},
        {"rate zero", Patched(good, 24, 0, 4)},
        {"24 bits", Patched(good, 34, 24, 2)},
        {"RIFF but not WAVE", Patched(good, 8, 0x45564157 ^ 0x20, 4)},
        {"Ogg page marker and nothing else", std::string("OggS") + std::string(60, '\0')},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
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
        int64_t frames;
    } rows[] = {
        {"data size beyond the end", Patched(good, 40, 0xFFFFFFF0u, 4), 100},
        {"half a frame at the end", good.substr(0, good.size() - 1), 99},
        {"RIFF size beyond the end", Patched(good, 4, 0xFFFFFFFFu, 4), 100},
        {"unknown chunk before the data",
         good.substr(0, 36) + std::string("LIST\3\0\0\0abc\0", 12) + good.substr(36), 100},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // Copied out so that reading one byte past the file is caught.
        std::vector<char> bytes(row.file.begin(), row.file.end());
        const ZA_Handle sample = za.SampleLoad(bytes.data(), uint32_t(bytes.size()), 1, 0);
        ASSERT_NE(0u, sample) << za.ErrorGetCode();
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
    EXPECT_EQ(0u, za.StreamCreateMemory(good.data(), uint32_t(good.size()), ZA_FLAG_FLOAT));
    EXPECT_EQ(ZA_ERROR_PARAMETER, za.ErrorGetCode());
}

TEST_F(WavSourceTest, EmptyFilePlaysAndEndsAtOnce)
{
    for (const uint32_t flags : {0u, uint32_t(ZA_FLAG_LOOP)}) {
        const ZA_Handle channel = Play(LoadSample(MakeWav(1, kRate, 16, {}), 1, flags));
        EXPECT_EQ(std::vector<float>(20, 0.0f), Pull(10));
        EXPECT_EQ(ZA_ACTIVE_STOPPED, za.ChannelIsActive(channel));
    }
}

} // namespace
} // namespace zu::test::audio
