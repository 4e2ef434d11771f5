// Decoding speed of the engine's PNG and JPEG decoders against the plainest
// use of libpng and libjpeg on the same 1024 x 768 files. Rates are MB/s of
// decoded pixels counted at 4 bytes each for every variant, so the pairs
// compare directly; the engine's should be close to the library's.
#include "zu/misc/imagelib.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <png.h>

namespace {

using namespace zu::misc::imagelib;

constexpr unsigned kWidth = 1024;
constexpr unsigned kHeight = 768;
// Widening the first factor makes the whole product 64-bit: 1024 * 768 * 4 = 3,145,728 bytes per
// decoded image.
constexpr int64_t kPixelBytes = int64_t(kWidth) * kHeight * 4;

// Smooth shading with a little noise, like a painted scene, half translucent.
std::vector<unsigned char> SceneRGBA()
{
    std::vector<unsigned char> rgba(size_t(kWidth) * kHeight * 4);
    unsigned seed = 12345;
    for (unsigned y = 0; y < kHeight; ++y)
        for (unsigned x = 0; x < kWidth; ++x) {
            // Unsigned overflow wraps, so this generator is well defined and, from its fixed seed,
            // gives the same scene on each run.
            seed = seed * 1103515245u + 12345u;
            // The top four bits give 0 to 15, shifted here to -8 to 7. The low bits of such a
            // generator repeat after short periods, so they would make visible patterns.
            const int noise = int(seed >> 28) - 8;
            unsigned char* p = &rgba[(size_t(y) * kWidth + x) * 4];
            p[0] = static_cast<unsigned char>(std::clamp(int(128 + 100 * std::sin(x / 70.0)) + noise, 0, 255));
            p[1] = static_cast<unsigned char>(std::clamp(int(128 + 100 * std::cos(y / 50.0)) + noise, 0, 255));
            // x + y reaches 1790, so the ramp runs from 0 to 223. Noise can pull its dark end down
            // to -8, which the clamp lifts to 0 instead of letting it wrap to 248.
            p[2] = static_cast<unsigned char>(std::clamp(int((x + y) / 8 % 256) + noise, 0, 255));
            // The left half is opaque and the right half cycles through all alpha values: x = 600,
            // y = 10 gives 610 % 256 = 98.
            p[3] = static_cast<unsigned char>(x < kWidth / 2 ? 255 : (x + y) % 256);
        }
    return rgba;
}

// Encodes the scene on the first call and returns the same bytes afterwards. The benchmarks call
// it before their loops, so encoding is not timed.
const std::string& PNGFile()
{
    static const std::string file = [] {
        const std::vector<unsigned char> rgba = SceneRGBA();
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        image.width = kWidth;
        image.height = kHeight;
        image.format = PNG_FORMAT_RGBA;
        png_alloc_size_t size = 0;
        // With a null buffer libpng only reports the size needed; the second call writes the file
        // and sets size to the bytes used, to which the string is then trimmed. The zero stride
        // means tightly packed rows.
        png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr);
        std::string bytes(size, '\0');
        png_image_write_to_memory(&image, bytes.data(), &size, 0, rgba.data(), 0, nullptr);
        bytes.resize(size);
        return bytes;
    }();
    return file;
}

// Written by the engine's own writer, as a game's tools would.
const std::string& JPEGFile()
{
    // The result is an empty string if the temporary folder cannot be created or the writer
    // reports failure.
    static const std::string file = [] {
        const std::vector<unsigned char> rgba = SceneRGBA();
        std::vector<unsigned int> pixels(size_t(kWidth) * kHeight);
        // Packs each pixel as 0xAARRGGBB with alpha forced to opaque: red 0x12, green 0x34 and
        // blue 0x56 become 0xFF123456.
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = 0xFF000000u | rgba[i * 4] << 16 | rgba[i * 4 + 1] << 8 | rgba[i * 4 + 2];
        std::string folder = (std::filesystem::temp_directory_path() / "imagebench-XXXXXX").string();
        if (!mkdtemp(folder.data()))
            return std::string();
        const std::string path = folder + "/scene.jpg";
        std::string bytes;
        // Widening the path one char at a time keeps an ASCII path intact. The stream closes at
        // the end of this block, before the folder is removed.
        if (WriteJPEGImage(std::wstring(path.begin(), path.end()), pixels.data(), kWidth, kHeight, 90)) {
            std::ifstream in(path, std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        std::filesystem::remove_all(folder);
        return bytes;
    }();
    return file;
}

// Throughput counts decoded pixels, not compressed input, so the file's size does not affect the
// rate; file_KiB shows that size separately.
void Report(benchmark::State& state, const std::string& file)
{
    state.SetBytesProcessed(int64_t(state.iterations()) * kPixelBytes);
    state.counters["file_KiB"] = double(file.size()) / 1024;
}

void EnginePNG(benchmark::State& state)
{
    // A private copy gives GetImage a writable buffer while the shared string stays untouched.
    std::string file = PNGFile();
    for (auto _ : state) {
        // The image is constructed and destroyed within each iteration, so both are part of the
        // measured time, whereas LibpngPNG reuses one pixel buffer.
        Image image;
        if (!CPNGDecoder().GetImage(file.data(), file.size(), image))
            state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(image.pixels);
    }
    Report(state, file);
}

// libpng's simplified API: the least code that gives the same pixels.
void LibpngPNG(benchmark::State& state)
{
    const std::string& file = PNGFile();
    std::vector<unsigned int> pixels(size_t(kWidth) * kHeight);
    for (auto _ : state) {
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        png_image_begin_read_from_memory(&image, file.data(), file.size());
        // This must come after the begin call, which fills in the file's own format, and before
        // the finish call, which converts to the format set here.
        image.format = PNG_FORMAT_BGRA;
        if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr))
            state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(pixels.data());
    }
    Report(state, file);
}

void EngineJPEG(benchmark::State& state)
{
    std::string file = JPEGFile();
    for (auto _ : state) {
        Image image;
        if (!CJPEGDecoder().GetImage(file.data(), file.size(), image))
            state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(image.pixels);
    }
    Report(state, file);
}

// libjpeg with its own memory source, decoding to RGB rows.
void LibjpegJPEG(benchmark::State& state)
{
    const std::string& file = JPEGFile();
    std::vector<JSAMPLE> rgb(size_t(kWidth) * kHeight * 3);
    for (auto _ : state) {
        jpeg_decompress_struct info{};
        jpeg_error_mgr error{};
        // The error manager has to be in place before jpeg_create_decompress, which can already
        // report errors. The standard one ends the process on a fatal error, so this loop has no
        // failure branch.
        info.err = jpeg_std_error(&error);
        jpeg_create_decompress(&info);
        jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(file.data()), file.size());
        jpeg_read_header(&info, TRUE);
        jpeg_start_decompress(&info);
        // jpeg_read_scanlines advances output_scanline, which serves as both loop counter and row
        // index: row 2 starts at byte 2 * 1024 * 3 = 6144. All rows must be read before
        // jpeg_finish_decompress.
        while (info.output_scanline < info.output_height) {
            JSAMPROW rows[1] = {&rgb[size_t(info.output_scanline) * kWidth * 3]};
            jpeg_read_scanlines(&info, rows, 1);
        }
        jpeg_finish_decompress(&info);
        jpeg_destroy_decompress(&info);
        benchmark::DoNotOptimize(rgb.data());
    }
    Report(state, file);
}

BENCHMARK(EnginePNG)->Unit(benchmark::kMillisecond);
BENCHMARK(LibpngPNG)->Unit(benchmark::kMillisecond);
BENCHMARK(EngineJPEG)->Unit(benchmark::kMillisecond);
BENCHMARK(LibjpegJPEG)->Unit(benchmark::kMillisecond);

} // namespace
