#pragma once
// Ogg Theora videos made for tests and benchmarks with libtheoraenc (and
// libvorbisenc for a sound track): tiny pictures of known colours, so that a
// test can tell which frame it sees from the values it reads back.
//
//     video::Spec spec;
//     spec.frames = 5;
//     spec.pixel = video::FlatFrames({16, 60, 110, 160, 235});
//     const std::string file = video::MakeVideo(spec);
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zu::test::video {

struct Yuv
{
    uint8_t y = 16;
    uint8_t u = 128;
    uint8_t v = 128;
};

// The colour of pixel (x, y) of a frame; chroma is taken at even positions.
typedef std::function<Yuv(int frame, int x, int y)> PixelFunction;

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

// Frame i is all luma[i], with neutral chroma.
PixelFunction FlatFrames(const std::vector<uint8_t>& luma);
// Luma of frame i: a step of 20 per frame from 16, so that every frame of a
// short video has a value of its own.
uint8_t StepLuma(int frame);
// The RGB value a luma gives after the integer BT.601 conversion with neutral chroma.
uint8_t LumaToRgb(int luma);

// An Ogg Vorbis file alone (no picture), for "not a Theora file" cases.
std::string MakeVorbisOnly(int channels, int rate, const std::vector<float>& interleaved);

} // namespace zu::test::video
