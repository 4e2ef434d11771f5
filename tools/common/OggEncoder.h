#pragma once
// Ogg Theora videos (with an optional Vorbis sound track) and Ogg Vorbis
// sounds encoded from generated values, for the tests and the demo's media
// generator.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tools::ogg {

struct Yuv
{
    uint8_t y = 16;
    uint8_t u = 128;
    uint8_t v = 128;
};

// The colour of pixel (x, y) of a frame; chroma is taken at the first
// position of each chroma sample (even columns and rows in 4:2:0).
typedef std::function<Yuv(int frame, int x, int y)> PixelFunction;

// How the chroma planes are subsampled against the luma plane.
enum class Chroma
{
    Half,      // 4:2:0: half as wide and half as high
    HalfWidth, // 4:2:2: half as wide, as high
    Full,      // 4:4:4: the same size
};

struct Spec
{
    // The picture; the encoded frame is padded to multiples of 16 and the
    // picture placed at its top left.
    int width = 32;
    int height = 32;
    int fpsNumerator = 10;
    int fpsDenominator = 1;
    int frames = 10;
    // A key frame at least this often.
    int keyframeInterval = 64;
    // The encoder's quality, 0..63: the highest keeps flat colours exact.
    int quality = 63;
    Chroma chroma = Chroma::Half;
    PixelFunction pixel;
    // Interleaved sound; no track when audioChannels is 0.
    int audioChannels = 0;
    int audioRate = 44100;
    std::vector<float> audio;
    // Serial numbers of the logical streams.
    int videoSerial = 1;
    int audioSerial = 2;
};

// The file's bytes: the headers of both streams first, then pages in time order.
std::string MakeVideo(const Spec& spec);

// An Ogg Vorbis file alone (no picture), of interleaved values in -1..1.
std::string MakeVorbisOnly(int channels, int rate, const std::vector<float>& interleaved);

} // namespace tools::ogg
