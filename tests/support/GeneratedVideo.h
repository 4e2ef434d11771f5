#pragma once
// Ogg Theora videos made for tests and benchmarks with libtheoraenc (and
// libvorbisenc for a sound track): tiny pictures of known colours, so that a
// test can tell which frame it sees from the values it reads back.
//
//     video::Spec spec;
//     spec.frames = 5;
//     spec.pixel = video::FlatFrames({16, 60, 110, 160, 235});
//     const std::string file = video::MakeVideo(spec);
#include "OggEncoder.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zu::test::video {

using tools::ogg::MakeVideo;
using tools::ogg::MakeVorbisOnly;
using tools::ogg::PixelFunction;
using tools::ogg::Spec;
using tools::ogg::Yuv;

// Frame i is all luma[i], with neutral chroma.
PixelFunction FlatFrames(const std::vector<uint8_t>& luma);
// Luma of frame i: a step of 20 per frame from 16, so that every frame of a
// short video has a value of its own.
uint8_t StepLuma(int frame);
// The RGB value a luma gives after the integer BT.601 conversion with neutral chroma.
uint8_t LumaToRgb(int luma);

} // namespace zu::test::video
